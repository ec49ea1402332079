#include <csignal>
#include <string_view>
#include <vector>

#include "cli/cli_app.h"

int main(int argc, char** argv)
{
    using namespace veldane;
    // A closed pipe must give a write error that is reported, not a silent death by signal.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string_view> args;
    try {
        args.assign(argv + 1, argv + argc);
    } catch (...) {
        return kExitFailure;
    }
    return RunCli(args);
}
