// qvtool dash grid, dash grid-set: an object's property-grid entries as text, and changing them as the
// layout editor's property window does. Both run the toolkit, so they need a display.
#include <cstdio>
#include <string>

#include "../quorvi/grid_test_util.h"
#include "cmd_dash.h"
#include "toolkit.h"

namespace qvtool {
namespace dash {
namespace {

const char kNoDisplay[] = "cannot start the toolkit (no display?)";

// Loads IN and finds ID; prints the failure and gives the exit status otherwise.
YmbraObject* LoadAndFind(const std::string& path, const std::string& id, std::unique_ptr<Ymbraboard>& board,
                         int& status) {
    board = LoadBoardOrFail(path, status);
    if (!board) return nullptr;
    YmbraObject* object = FindObjectArg(board.get(), id);
    if (!object) status = Fail("no object with the id " + id);
    return object;
}

int GridCommand(int argc, char** argv) {
    if (argc != 2) return Usage("dash grid IN ID");
    Toolkit toolkit(Toolkit::Display::Any);
    if (!toolkit.Started()) return Fail(kNoDisplay);
    int status = 0;
    std::unique_ptr<Ymbraboard> board;
    YmbraObject* object = LoadAndFind(argv[0], argv[1], board, status);
    if (!object) return status;
    grid_test::Grid grid;
    object->AddProperties(grid.get());
    for (const std::string& line : grid_test::Lines(grid.get())) std::printf("%s\n", line.c_str());
    return std::fflush(stdout) == 0 ? 0 : Fail("cannot write the entries");
}

int GridSetCommand(int argc, char** argv) {
    if (argc < 3) return Usage("dash grid-set IN ID NAME=VALUE... OUT");
    Toolkit toolkit(Toolkit::Display::Any);
    if (!toolkit.Started()) return Fail(kNoDisplay);
    int status = 0;
    std::unique_ptr<Ymbraboard> board;
    YmbraObject* object = LoadAndFind(argv[0], argv[1], board, status);
    if (!object) return status;
    grid_test::Grid grid;
    object->AddProperties(grid.get());
    for (int i = 2; i < argc - 1; ++i) {
        const std::string assignment = argv[i];
        const size_t eq = assignment.find('=');
        if (eq == std::string::npos) return Usage("not NAME=VALUE: " + assignment);
        const std::string name = assignment.substr(0, eq);
        if (!grid->GetPropertyByName(wxString::FromUTF8(name))) return Fail("no entry " + name);
        // A text the entry cannot read changes nothing, as in the grid.
        if (!grid_test::Type(grid.get(), name, assignment.substr(eq + 1))) continue;
        // As the property window does after each change.
        object->OnPropertiesChanged(grid.get());
        object->SetDirty(true);
    }
    return SaveBoardOrFail(argv[argc - 1], board.get());
}

}  // namespace
}  // namespace dash
}  // namespace qvtool

QV_DASH_SUBCOMMAND("grid", qvtool::dash::GridCommand,
                   "grid IN ID (needs a display): the property-grid entries of the object with the id (- the "
                   "dashboard), name|label|value a line, categories as [label]");
QV_DASH_SUBCOMMAND("grid-set", qvtool::dash::GridSetCommand,
                   "grid-set IN ID NAME=VALUE... OUT (needs a display): types the values into the entries, reads "
                   "them back into the object and saves");
