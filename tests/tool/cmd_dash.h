#pragma once
// qvtool dash ...: dashboard documents from outside. Each `dash` subcommand registers itself with
// QV_DASH_SUBCOMMAND (from any tests/tool/cmd_dash_*.cpp); `qvtool dash NAME ARG...` calls it with the
// arguments after NAME. The helpers below load, save and look up dashboards for every subcommand.
//
// The helpers are inline so that the driver only links the dashboard classes when a subcommand
// actually uses them.
#include <memory>
#include <string>

#include "base/pstring.h"
#include "qvtool.h"
#include "quorvi/yboard.h"
#include "quorvi/yobject.h"
#include "quorvi/yxmlfile.h"

namespace qvtool {
namespace dash {

struct SubRegistrar {
    SubRegistrar(const char* name, CommandFn fn, const char* usage);
};

// Loads a dashboard file (container or plain XML) without any password check. Returns the load
// code (0 on success); on failure the dashboard holds what was read.
inline int LoadBoard(const std::string& path, Ymbraboard* board) {
    YmbraXmlFile file;
    return file.Load(Utf8ToWide(path.c_str()), board, false, false);
}

// A new dashboard loaded from the path, or null after printing "cannot load PATH: code N" on stderr.
// `status` receives the exit status to return then.
inline std::unique_ptr<Ymbraboard> LoadBoardOrFail(const std::string& path, int& status) {
    std::unique_ptr<Ymbraboard> board(new Ymbraboard());
    const int code = LoadBoard(path, board.get());
    if (code != YMBRA_FILE_OK) {
        status = Fail("cannot load " + path + ": code " + std::to_string(code));
        return nullptr;
    }
    status = 0;
    return board;
}

// Saves the dashboard to the path; 0 on success, else the exit status after printing the failure.
inline int SaveBoardOrFail(const std::string& path, Ymbraboard* board) {
    YmbraXmlFile file;
    const int code = file.Save(Utf8ToWide(path.c_str()), board);
    if (code != YMBRA_FILE_OK) return Fail("cannot save " + path + ": code " + std::to_string(code));
    return 0;
}

// The object an ID argument names: "-" is the dashboard itself, anything else the first object
// with that id (as the dashboard's object-id index finds it); null when there is none.
inline YmbraObject* FindObjectArg(Ymbraboard* board, const std::string& id) {
    if (id == "-") return board;
    return board->FindObject(Utf8ToWide(id.c_str()));
}

}  // namespace dash
}  // namespace qvtool

#define QV_DASH_SUBCOMMAND(name, fn, usage) \
    static ::qvtool::dash::SubRegistrar QV_TOOL_CONCAT(qv_dash_reg_, __LINE__)(name, fn, usage)
