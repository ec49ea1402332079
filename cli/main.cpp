// SPDX-License-Identifier: GPL-3.0-or-later

#include <csignal>
#include <string_view>
#include <vector>

#include "cli/cli_app.h"

int main(int argc, char** argv)
{
    using namespace veldane;
    // A pipe whose reader is gone ends the program quietly, as it ends other filters, even when
    // the parent left SIGPIPE ignored.
    std::signal(SIGPIPE, SIG_DFL);
    std::vector<std::string_view> args;
    try {
        args.assign(argv + 1, argv + argc);
    } catch (...) {
        return kExitFailure;
    }
    return RunCli(args);
}
