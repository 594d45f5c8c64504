#pragma once
// qvtool skin ...: skin sets from outside. There is one `skin` command (cmd_skin_dispatch.cpp); each
// of its subcommands registers itself from any tests/tool/cmd_skin_*.cpp with
//
//     QV_SKIN_SUBCOMMAND("play", Play, "play IN W H SCRIPT");
//
// where Play is an `int (int argc, char** argv)` like every qvtool command. `qvtool skin NAME ARG...`
// calls the subcommand NAME with the arguments after NAME (argv[0] is the first of them);
// `qvtool skin` alone lists the subcommands with their usage lines. Names are matched exactly.
#include "qvtool.h"

namespace qvtool {
namespace skin {

struct SubRegistrar {
    SubRegistrar(const char* name, CommandFn fn, const char* usage);
};

}  // namespace skin
}  // namespace qvtool

#define QV_SKIN_SUBCOMMAND(name, fn, usage) \
    static ::qvtool::skin::SubRegistrar QV_TOOL_CONCAT(qv_skin_reg_, __LINE__)(name, fn, usage)
