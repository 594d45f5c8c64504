#pragma once
// The qvtool test driver: each cmd_*.cpp registers its subcommands with QV_TOOL_COMMAND.
// A command gets the arguments after its own name and returns the exit status; on failure it
// prints one line on stderr (qvtool::Fail does both).
#include <string>

namespace qvtool {

using CommandFn = int (*)(int argc, char** argv);

struct Registrar {
    Registrar(const char* name, CommandFn fn, const char* usage);
};

// Prints "qvtool: <message>" on stderr and returns the exit status to use.
int Fail(const std::string& message, int status = 1);
// Usage error: prints the message and returns 2.
int Usage(const std::string& message);

bool ReadFile(const std::string& path, std::string& out);
bool WriteFile(const std::string& path, const std::string& data);
bool ReadStdin(std::string& out);

}  // namespace qvtool

#define QV_TOOL_CONCAT2(a, b) a##b
#define QV_TOOL_CONCAT(a, b) QV_TOOL_CONCAT2(a, b)
#define QV_TOOL_COMMAND(name, fn, usage) \
    static ::qvtool::Registrar QV_TOOL_CONCAT(qv_tool_reg_, __LINE__)(name, fn, usage)
