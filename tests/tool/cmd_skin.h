#pragma once
// qvtool skin ...: skin sets from outside. Each `skin` subcommand registers itself with
// QV_SKIN_SUBCOMMAND (from any tests/tool/cmd_skin_*.cpp); `qvtool skin NAME ARG...` calls it with the
// arguments after NAME.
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
