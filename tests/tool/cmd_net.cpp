// qvtool subcommands of the network library: http (one request through the client and its response
// file), dns (one look-up) and form (the body builders alone).
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/pfile.h"
#include "base/pstring.h"
#include "base/putil.h"
#include "net/pdnsasync.h"
#include "net/phttpclient.h"
#include "net/phttprequest.h"
#include "qvtool.h"

namespace {

// Narrow and Wide convert between the library's wide PString and UTF-8 std::string.
std::string Narrow(const PString& s) { return std::string(WideToUtf8(s.c_str()).c_str()); }
PString Wide(const std::string& s) { return Utf8ToWide(s.c_str()); }

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += (char)c;
            }
        }
    }
    return out + "\"";
}

// Only decimal is accepted. Null or empty text, trailing characters and overflow (errno) are
// rejected, and so is a leading '-', which strtoull would otherwise wrap to a huge value.
bool ParseNumber(const char* text, uint64_t* value) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || text[0] == '-') return false;
    *value = v;
    return true;
}

// The split is at the first separator, so "a=b=c" gives "a" and "b=c". Without a separator the
// outputs are left untouched.
bool SplitAt(const std::string& text, char sep, std::string& left, std::string& right) {
    size_t at = text.find(sep);
    if (at == std::string::npos) return false;
    left = text.substr(0, at);
    right = text.substr(at + 1);
    return true;
}

// The options configure the request and limits. The client is then stepped until it is idle with
// no data, and the body is read from the response file as it arrives. A single JSON line reports
// the final state, error, status, headers, body size, state history and longest step.
int CmdHttp(int argc, char** argv) {
    const char* usage = "usage: http URL [--post] [--field NAME=VALUE]... [--file NAME=FILENAME:PATH]... [--slice MS] "
                        "[--out FILE] [--abort-after-sent N] [--connect-timeout MS] [--header-timeout MS] "
                        "[--idle-timeout MS] [--body-cap BYTES]";
    if (argc < 1) return qvtool::Usage(usage);
    PHttpRequest request;
    request.SetUrl(Wide(argv[0]));
    PHttpLimits limits;
    // slice defaults to 200 and is passed to SetTimeout.
    uint64_t slice = 200;
    uint64_t abortAfter = 0;
    bool abortSet = false;
    std::string outPath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Every option except --post takes the following word as its value, and that word is
        // consumed here.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        uint64_t number = 0;
        if (arg == "--post") {
            request.SetMethod(PHTTP_METHOD_POST);
            continue;
        }
        if (!value) return qvtool::Usage(arg + " needs a value");
        ++i;
        std::string name, rest, fileName, path;
        if (arg == "--field") {
            if (!SplitAt(value, '=', name, rest)) return qvtool::Usage("--field wants NAME=VALUE");
            request.AddField(Wide(name), Wide(rest));
        } else if (arg == "--file") {
            // The split is at the first '=' and then the first ':' of the rest, so
            // "f=a.txt:/tmp/x" gives name f, file name a.txt and path /tmp/x. A PATH may contain
            // ':', but a FILENAME cannot.
            if (!SplitAt(value, '=', name, rest) || !SplitAt(rest, ':', fileName, path)) {
                return qvtool::Usage("--file wants NAME=FILENAME:PATH");
            }
            request.AddFile(Wide(name), Wide(fileName), Wide(path));
        } else if (arg == "--out") {
            outPath = value;
        } else if (!ParseNumber(value, &number) || number > 0xFFFFFFFFull) {
            return qvtool::Usage(arg + " wants a number");
        } else if (arg == "--slice") {
            slice = number;
        } else if (arg == "--abort-after-sent") {
            abortAfter = number;
            abortSet = true;
        } else if (arg == "--connect-timeout") {
            limits.connectTimeoutMs = (uint32_t)number;
        } else if (arg == "--header-timeout") {
            limits.headerTimeoutMs = (uint32_t)number;
        } else if (arg == "--idle-timeout") {
            limits.idleTimeoutMs = (uint32_t)number;
        } else if (arg == "--body-cap") {
            limits.maxBodyBytes = number;
        } else {
            return qvtool::Usage("unknown option " + arg);
        }
    }

    // The output file is created before the request starts, so an unwritable path fails before any
    // network traffic.
    FILE* out = nullptr;
    if (!outPath.empty()) {
        out = std::fopen(outPath.c_str(), "wb");
        if (!out) return qvtool::Fail("cannot create " + outPath);
    }

    PHttpClient client;
    client.SetLimits(limits);
    client.SetTimeout((uint32_t)slice);
    PHttpFile* file = nullptr;
    // One entry per state change, with the state text as its first step gave it (the speed of the
    // sending and reading states included).
    std::vector<std::string> states;
    int lastState = -1;
    // note records a state only when it differs from the last one recorded, so states holds
    // transitions rather than one entry per step.
    auto note = [&]() {
        if (client.GetState() == lastState) return;
        lastState = client.GetState();
        states.push_back(Narrow(client.GetStateText()));
    };
    // Start hands back the response file through file, which this function deletes at the end.
    client.Start(request, &file);
    note();
    uint64_t bodyBytes = 0;
    uint64_t maxProcessMs = 0;
    std::vector<char> buffer(4096);
    bool writeFailed = false;
    // The upload's loop: steps while the transfer runs, reads the response file once body bytes came.
    while (client.IsBusy() || client.HasData()) {
        // The time is taken around each single step, and maxProcessMs keeps the longest one.
        uint64_t t0 = GetMonotonicMs();
        bool last = false;
        // Buffered body data is drained before the client is stepped again, in chunks of up to
        // 4096 bytes.
        if (client.HasData() && file) {
            uint32_t got = 0;
            int status = file->Read(buffer.data(), (uint32_t)buffer.size(), &got);
            if (got > 0) {
                if (out && std::fwrite(buffer.data(), 1, got, out) != got) writeFailed = true;
                bodyBytes += got;
            }
            // A read status other than OK ends the loop, after that read's bytes have been
            // counted.
            last = status != PFILE_OK;
        } else {
            client.Process();
        }
        uint64_t spent = GetMonotonicMs() - t0;
        if (spent > maxProcessMs) maxProcessMs = spent;
        note();
        // The whole body may fit into the socket buffers within one step, so the request can be past
        // sending by the time the count is reached: abort whenever it is still under way.
        if (abortSet && client.IsBusy() && client.GetState() >= PHTTP_STATE_SENDING_DATA &&
            client.GetBytesSent() >= abortAfter) {
            client.Abort(false);
            note();
            break;
        }
        if (last || writeFailed) break;
    }
    // A failed write to the output file also aborts the client before the report is built.
    if (writeFailed) client.Abort(false);

    // The JSON is assembled by hand: strings go through JsonString, and numbers are written as
    // decimals.
    std::string json = "{";
    json += "\"state\": " + std::to_string(client.GetState());
    json += ", \"error\": " + std::to_string(client.GetError());
    json += ", \"status\": " + std::to_string(client.GetStatusCode());
    json += ", \"status_text\": " + JsonString(Narrow(GetHttpStatusText(client.GetStatusCode())));
    json += ", \"reason\": " + JsonString(Narrow(client.GetReasonPhrase()));
    json += ", \"version\": " + JsonString(Narrow(client.GetHttpVersion()));
    json += ", \"content_type\": " + JsonString(Narrow(client.GetContentType()));
    json += ", \"content_length\": " + std::to_string(client.GetContentLength());
    json += ", \"body_bytes\": " + std::to_string(bodyBytes);
    json += ", \"states\": [";
    for (size_t i = 0; i < states.size(); ++i) json += (i > 0 ? ", " : "") + JsonString(states[i]);
    json += "], \"max_process_ms\": " + std::to_string(maxProcessMs) + "}";
    std::printf("%s\n", json.c_str());
    delete file;
    // fclose is checked because buffered data is written when the file closes.
    if (out && std::fclose(out) != 0) return qvtool::Fail("cannot write " + outPath);
    if (writeFailed) return qvtool::Fail("cannot write " + outPath);
    return 0;
}

int CmdDns(int argc, char** argv) {
    if (argc < 1) return qvtool::Usage("usage: dns HOST [--timeout MS]");
    // The default overall deadline is 20000 ms, and --timeout replaces it.
    uint64_t timeout = 20000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc && ParseNumber(argv[i + 1], &timeout)) {
            ++i;
        } else {
            return qvtool::Usage("usage: dns HOST [--timeout MS]");
        }
    }
    PDnsAsync dns;
    // The resolver is given a timeout of 50, while the overall deadline is enforced by the loop
    // below.
    dns.SetTimeout(50);
    if (!dns.Start(Wide(argv[0]), PDNS_TYPE_A)) return qvtool::Fail("the resolver cannot be set up");
    uint64_t start = GetMonotonicMs();
    while (dns.IsBusy() && GetMonotonicMs() - start < timeout) dns.Poll();
    if (dns.IsBusy()) {
        // A look-up still running at the deadline is cancelled before the failure is reported.
        dns.Cancel();
        return qvtool::Fail("look-up timed out");
    }
    if (!dns.Succeeded()) return qvtool::Fail(std::string("cannot resolve ") + argv[0]);
    // The resolved addresses are printed one per line, in the order the resolver lists them.
    for (uint32_t i = 0; i < dns.GetAddresses().GetCount(); ++i) {
        std::printf("%s\n", Narrow(dns.GetAddresses().Item(i)).c_str());
    }
    return 0;
}

// Each NAME=VALUE word becomes a field. The URL-encoded or multipart body is built, written to
// --out, and then its content type and length are printed.
int CmdForm(int argc, char** argv) {
    const char* usage = "usage: form [--multipart] [--seed N] --out FILE FIELD...";
    bool multipart = false;
    std::string outPath;
    PHttpRequest request;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        uint64_t seed = 0;
        std::string name, value;
        if (arg == "--multipart") {
            multipart = true;
        } else if (arg == "--seed" && i + 1 < argc && ParseNumber(argv[i + 1], &seed)) {
            // N is passed to SeedBoundaryGenerator before the body is built.
            SeedBoundaryGenerator((unsigned int)seed);
            ++i;
        } else if (arg == "--out" && i + 1 < argc) {
            outPath = argv[++i];
        } else if (arg.rfind("--", 0) != 0 && SplitAt(arg, '=', name, value)) {
            request.AddField(Wide(name), Wide(value));
        } else {
            return qvtool::Usage(usage);
        }
    }
    // --out is required, and without it the usage is printed.
    if (outPath.empty()) return qvtool::Usage(usage);
    PStringA type;
    uint32_t length = 0;
    std::string body;
    if (multipart) {
        PFile* file = nullptr;
        if (!request.BuildMultipartBody(&file, type, &length)) return qvtool::Fail("the multipart body cannot be built");
        char buf[8192];
        // Each read's bytes are appended before its status is checked. The loop ends on a status
        // other than OK or on a read of zero bytes.
        for (;;) {
            uint32_t got = 0;
            int status = file->Read(buf, sizeof buf, &got);
            body.append(buf, got);
            if (status != PFILE_OK || got == 0) break;
        }
        delete file;
    } else {
        PStringA text;
        if (!request.BuildUrlEncodedBody(text, type, &length)) return qvtool::Fail("the body cannot be built");
        body.assign(text.c_str(), (size_t)text.Length());
    }
    if (!qvtool::WriteFile(outPath, body)) return qvtool::Fail("cannot write " + outPath);
    // The printed length is the one the builder reported, not the size of the body that was
    // written.
    std::printf("%s\n%u\n", type.c_str(), length);
    return 0;
}

}  // namespace

QV_TOOL_COMMAND("http", CmdHttp,
                "http URL [--post] [--field NAME=VALUE]... [--file NAME=FILENAME:PATH]... [--slice MS] [--out FILE] "
                "[--abort-after-sent N] [--connect-timeout MS] [--header-timeout MS] [--idle-timeout MS] "
                "[--body-cap BYTES]");
QV_TOOL_COMMAND("dns", CmdDns, "dns HOST [--timeout MS]");
QV_TOOL_COMMAND("form", CmdForm, "form [--multipart] [--seed N] --out FILE FIELD...");
