#pragma once
// The qvtool test driver: each cmd_*.cpp registers its subcommands with QV_TOOL_COMMAND.
// A command gets the arguments after its own name and returns the exit status; on failure it
// prints one line on stderr (qvtool::Fail does both).
#include <map>
#include <string>
#include <string_view>

namespace qvtool {

using CommandFn = int (*)(int argc, char** argv);

struct Registrar {
    Registrar(const char* name, CommandFn fn, const char* usage);
};

// Prints "qvtool: <message>" on stderr and returns the exit status to use.
int Fail(const std::string& message, int status = 1);
// Usage error: prints the message and returns 2.
int Usage(const std::string& message);

// The whole text as a decimal integer (an optional '-', digits, nothing else); false when it is not one
// or does not fit.
bool ParseInt(std::string_view text, long long& out);

bool ReadFile(const std::string& path, std::string& out);
bool WriteFile(const std::string& path, const std::string& data);
bool ReadStdin(std::string& out);

// Line commands from standard input for a subcommand that runs the toolkit's loop: the input is
// switched to non-blocking, and a timer of the caller's reads what has come (ReadAvailable) and takes
// the complete lines (NextLine, without the line end) without ever waiting.
class StdinLines {
public:
    StdinLines();
    // Reads what standard input holds now; at its end, AtEnd is true from then on.
    void ReadAvailable();
    // The next complete line (a trailing CR dropped); false when none has come in full.
    bool NextLine(std::string& line);
    bool AtEnd() const { return m_eof; }

private:
    std::string m_pending;
    bool m_eof = false;
};

// The subcommands of one command (`qvtool skin NAME ARG...`). Keep the table in a function-local
// static so registrations from other files' static initialisers find it constructed.
class SubcommandTable {
public:
    // command: the command's name, for the "unknown <command> subcommand" error; header starts the
    // usage text and itemPrefix comes before each subcommand's usage line.
    SubcommandTable(const char* command, const char* header, const char* itemPrefix)
        : m_command(command), m_header(header), m_itemPrefix(itemPrefix) {}
    void Add(const char* name, CommandFn fn, const char* usage);
    std::string UsageText() const;
    // Calls the subcommand argv[0] with the arguments after it; without one, the usage text.
    int Dispatch(int argc, char** argv) const;

private:
    struct Entry {
        CommandFn fn;
        const char* usage;
    };
    const char* m_command;
    const char* m_header;
    const char* m_itemPrefix;
    std::map<std::string, Entry> m_entries;
};

}  // namespace qvtool

#define QV_TOOL_CONCAT2(a, b) a##b
#define QV_TOOL_CONCAT(a, b) QV_TOOL_CONCAT2(a, b)
#define QV_TOOL_COMMAND(name, fn, usage) \
    static ::qvtool::Registrar QV_TOOL_CONCAT(qv_tool_reg_, __LINE__)(name, fn, usage)
