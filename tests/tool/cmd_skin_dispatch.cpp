// The one `skin` command of qvtool: dispatches to the subcommands registered with QV_SKIN_SUBCOMMAND.
#include <map>
#include <string>

#include "cmd_skin.h"

namespace qvtool {
namespace skin {
namespace {

struct Entry {
    CommandFn fn;
    const char* usage;
};

// Function-local, so registrations from other files' static initialisers find it constructed.
std::map<std::string, Entry>& Subcommands() {
    static std::map<std::string, Entry> subcommands;
    return subcommands;
}

std::string UsageText() {
    std::string text = "skin SUBCOMMAND ARG..., one of:";
    for (auto& s : Subcommands()) text += std::string("\n  skin ") + s.second.usage;
    return text;
}

int SkinCommand(int argc, char** argv) {
    if (argc < 1) return Usage(UsageText());
    auto it = Subcommands().find(argv[0]);
    if (it == Subcommands().end()) return Usage(std::string("unknown skin subcommand: ") + argv[0]);
    return it->second.fn(argc - 1, argv + 1);
}

}  // namespace

SubRegistrar::SubRegistrar(const char* name, CommandFn fn, const char* usage) {
    Subcommands()[name] = Entry{fn, usage};
}

}  // namespace skin
}  // namespace qvtool

QV_TOOL_COMMAND("skin", qvtool::skin::SkinCommand, "skin SUBCOMMAND ARG... (without SUBCOMMAND: the list)");
