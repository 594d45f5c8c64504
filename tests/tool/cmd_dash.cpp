// qvtool dash NAME ARG...: dispatches to the subcommands registered with QV_DASH_SUBCOMMAND.
#include "cmd_dash.h"

#include <cstring>
#include <map>
#include <string>

namespace qvtool {
namespace dash {
namespace {

struct Entry {
    CommandFn fn;
    const char* usage;
};

std::map<std::string, Entry>& Subcommands() {
    static std::map<std::string, Entry> subcommands;
    return subcommands;
}

std::string UsageText() {
    std::string text = "dash SUBCOMMAND ARG...; SUBCOMMAND:";
    for (auto& s : Subcommands()) text += std::string(" | ") + s.second.usage;
    return text;
}

int DashCommand(int argc, char** argv) {
    if (argc < 1) return Usage(UsageText());
    auto it = Subcommands().find(argv[0]);
    if (it == Subcommands().end()) return Usage(std::string("unknown dash subcommand: ") + argv[0]);
    return it->second.fn(argc - 1, argv + 1);
}

}  // namespace

SubRegistrar::SubRegistrar(const char* name, CommandFn fn, const char* usage) {
    Subcommands()[name] = Entry{fn, usage};
}

}  // namespace dash
}  // namespace qvtool

QV_TOOL_COMMAND("dash", qvtool::dash::DashCommand, "dash SUBCOMMAND ARG... (without SUBCOMMAND: the list)");
