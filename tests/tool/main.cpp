/*
 * Collects the commands that other files register and runs the one named by the first argument,
 * passing it the arguments after its name. Each Registrar constructor adds an entry to a
 * function-local map during static initialisation, before main looks it up. SubcommandTable
 * repeats that name-to-function dispatch one level down. The other functions are shared helpers
 * for commands: error lines with an exit status, strict integer parsing, whole-file and stdin
 * reads, and a non-blocking reader of stdin lines.
 */
#include "qvtool.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace qvtool {
namespace {
struct Entry {
    CommandFn fn;
    const char* usage;
};
// A function-local static is built on first use, so registrations from other files' static
// initialisers find it whatever order those files initialise in.
std::map<std::string, Entry>& Commands() {
    static std::map<std::string, Entry> commands;
    return commands;
}
}  // namespace

Registrar::Registrar(const char* name, CommandFn fn, const char* usage) {
    // A second registration under the same name replaces the first.
    Commands()[name] = Entry{fn, usage};
}

int Fail(const std::string& message, int status) {
    std::fprintf(stderr, "qvtool: %s\n", message.c_str());
    return status;
}

int Usage(const std::string& message) { return Fail(message, 2); }

bool ParseInt(std::string_view text, long long& out) {
    const char* end = text.data() + text.size();
    auto res = std::from_chars(text.data(), end, out);
    // "12a" fails because ptr stops before the end, and a value too large fails with
    // result_out_of_range.
    return res.ec == std::errc() && res.ptr == end && !text.empty();
}

bool ReadFile(const std::string& path, std::string& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    // fread returns 0 at both end of file and error, and only ferror tells them apart.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool WriteFile(const std::string& path, const std::string& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose is checked because buffered data can fail to write only when it is flushed at close.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

bool ReadStdin(std::string& out) {
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) out.append(buf, n);
    return !std::ferror(stdin);
}

StdinLines::StdinLines() {
    const int flags = fcntl(STDIN_FILENO, F_GETFL);
    // If F_GETFL fails, input stays blocking.
    if (flags >= 0) fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK);
}

void StdinLines::ReadAvailable() {
    char buffer[4096];
    while (!m_eof) {
        // A negative n, such as when nothing is waiting yet, ends the loop without setting m_eof,
        // so a later call reads again.
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0) {
            m_pending.append(buffer, size_t(n));
            continue;
        }
        if (n == 0) m_eof = true;
        break;
    }
}

bool StdinLines::NextLine(std::string& line) {
    const size_t eol = m_pending.find('\n');
    if (eol == std::string::npos) return false;
    line = m_pending.substr(0, eol);
    m_pending.erase(0, eol + 1);
    // A line sent as "ab\r\n" comes out as "ab".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void SubcommandTable::Add(const char* name, CommandFn fn, const char* usage) {
    m_entries[name] = Entry{fn, usage};
}

std::string SubcommandTable::UsageText() const {
    std::string text = m_header;
    // The usage lines come out in name order, because m_entries is a std::map.
    for (auto& s : m_entries) text += std::string(m_itemPrefix) + s.second.usage;
    return text;
}

int SubcommandTable::Dispatch(int argc, char** argv) const {
    if (argc < 1) return Usage(UsageText());
    auto it = m_entries.find(argv[0]);
    if (it == m_entries.end()) return Usage(std::string("unknown ") + m_command + " subcommand: " + argv[0]);
    return it->second.fn(argc - 1, argv + 1);
}

}  // namespace qvtool

int main(int argc, char** argv) {
    // As the GUI toolkit does at start-up: the library must not depend on the process locale.
    std::setlocale(LC_ALL, "");
    auto& commands = qvtool::Commands();
    // With no command, usage goes to stderr with status 2, and with --help it goes to stdout with
    // status 0.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(argc < 2 ? stderr : stdout, "usage: qvtool COMMAND ARG...\n");
        for (auto& c : commands) std::fprintf(argc < 2 ? stderr : stdout, "  %s\n", c.second.usage);
        return argc < 2 ? 2 : 0;
    }
    auto it = commands.find(argv[1]);
    if (it == commands.end()) return qvtool::Usage(std::string("unknown command: ") + argv[1]);
    // For "qvtool skin NAME A", the skin command receives argc 2 with argv {"NAME", "A"}.
    return it->second.fn(argc - 2, argv + 2);
}
