// The one `skin` command of qvtool: dispatches to the subcommands registered with QV_SKIN_SUBCOMMAND.
#include "cmd_skin.h"

namespace qvtool {
namespace skin {
namespace {

// Function-local, so registrations from other files' static initialisers find it constructed.
SubcommandTable& Subcommands() {
    static SubcommandTable subcommands("skin", "skin SUBCOMMAND ARG..., one of:", "\n  skin ");
    return subcommands;
}

int SkinCommand(int argc, char** argv) { return Subcommands().Dispatch(argc, argv); }

}  // namespace

SubRegistrar::SubRegistrar(const char* name, CommandFn fn, const char* usage) {
    Subcommands().Add(name, fn, usage);
}

}  // namespace skin
}  // namespace qvtool

QV_TOOL_COMMAND("skin", qvtool::skin::SkinCommand, "skin SUBCOMMAND ARG... (without SUBCOMMAND: the list)");
