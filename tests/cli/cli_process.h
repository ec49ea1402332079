// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

namespace veldane {

// One test's files in a fresh directory, removed with them afterwards.
class CCliTest : public testing::Test {
protected:
    std::string Path(std::string_view name) const { return m_dir.Path(name); }
    std::string Write(std::string_view name, std::string_view bytes) const
    {
        return m_dir.Write(name, bytes);
    }
    std::string WriteUtf16(std::string_view name, std::u16string_view text) const
    {
        return m_dir.WriteUtf16(name, text);
    }

    static std::string ReadAll(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string, just as an empty file does.
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    struct CRun {
        int status = -1;  // the exit status; -1 when a signal ended the program
        int signal = 0;   // the signal that ended it, if one did
        std::string out;
        std::string err;
    };

    // Where the program's standard output goes.
    enum class Stdout { File, Closed, BrokenPipe, Full };

    // Runs veldane-cli with `args`, `input` as its standard input.
    CRun Run(const std::vector<std::string>& args, std::string_view input = {},
             Stdout target = Stdout::File, rlim_t addressSpace = RLIM_INFINITY,
             rlim_t openFiles = RLIM_INFINITY)
    {
        // The streams go through files under fixed names, so a second run in the same test
        // overwrites the first one's; CRun keeps its own copies of the text.
        const std::string inPath = Write("stdin.bin", input);
        const std::string outPath = Path("stdout.txt");
        const std::string errPath = Path("stderr.txt");
        // -1 stands for no pipe and is what the parent tests after the fork.
        int pipeFds[2] = {-1, -1};
        if (target == Stdout::BrokenPipe) {
            // The read end is closed before the fork, so neither process holds a reader and the
            // program's first write already meets a broken pipe.
            EXPECT_EQ(::pipe(pipeFds), 0);
            ::close(pipeFds[0]);
        }
        // execv wants writable, null-terminated strings, hence the copies of the const arguments.
        // The pointers lead into `program` and `copies`, which must not change or go away before
        // the exec.
        std::vector<char*> argv;
        std::string program = VELDANE_CLI_PATH;
        argv.push_back(program.data());
        std::vector<std::string> copies(args);
        for (std::string& arg : copies) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);

        const pid_t pid = ::fork();
        if (pid == 0) {
            // From here on a relative path is resolved from the new directory. The child leaves by
            // _exit, which neither flushes stdio buffers inherited from the test process nor runs
            // its exit handlers.
            if (!m_workingDirectory.empty() && ::chdir(m_workingDirectory.c_str()) != 0)
                ::_exit(126);
            // Set in the child alone, so the test process keeps its own limits; the program
            // inherits them through execv.
            const rlimit limit{addressSpace, addressSpace};
            if (addressSpace != RLIM_INFINITY) ::setrlimit(RLIMIT_AS, &limit);
            // The opens below already come under this limit, so it must leave them free descriptor
            // numbers.
            const rlimit files{openFiles, openFiles};
            if (openFiles != RLIM_INFINITY) ::setrlimit(RLIMIT_NOFILE, &files);
            const int in = ::open(inPath.c_str(), O_RDONLY);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(in, STDIN_FILENO);
            ::dup2(err, STDERR_FILENO);
            switch (target) {
                case Stdout::File:
                    ::dup2(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                           STDOUT_FILENO);
                    break;
                // Descriptor 1 is then the lowest free one, so the next file the program opens
                // gets that number.
                case Stdout::Closed:
                    ::close(STDOUT_FILENO);
                    break;
                case Stdout::BrokenPipe:
                    // Ignored by the parent, as some launchers leave it: the program must still
                    // end quietly.
                    std::signal(SIGPIPE, SIG_IGN);
                    ::dup2(pipeFds[1], STDOUT_FILENO);
                    break;
                // Opening this device works, but every write to it fails with ENOSPC, as on a full
                // disk.
                case Stdout::Full:
                    ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO);
                    break;
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (pipeFds[1] >= 0) {
            ::close(pipeFds[1]);
        }
        CRun run;
        int waitStatus = 0;
        // Waiting comes before reading the files, since their text is complete only once the
        // program has ended.
        EXPECT_EQ(::waitpid(pid, &waitStatus, 0), pid);
        // Only a pipe whose reader is gone may end the program, by SIGPIPE.
        const bool pipeSignal = target == Stdout::BrokenPipe && WIFSIGNALED(waitStatus) &&
                                WTERMSIG(waitStatus) == SIGPIPE;
        EXPECT_TRUE(WIFEXITED(waitStatus) || pipeSignal)
            << "the program did not exit normally: " << waitStatus;
        // 126 can also mean that the working directory could not be entered, and 127 that the
        // program could not be started.
        run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
        run.signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
        // Other targets never write stdout.txt, so reading it could return the output of an
        // earlier run.
        run.out = target == Stdout::File ? ReadAll(outPath) : "";
        run.err = ReadAll(errPath);
        return run;
    }

    CTempDir m_dir;
    std::string m_workingDirectory;  // where the program runs; empty: the test's own
};

}  // namespace veldane
