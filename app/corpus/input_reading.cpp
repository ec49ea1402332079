// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/input_reading.h"

#include <unistd.h>

#include <cstring>

#include "app/corpus/memory_check.h"
#include "input/byte_source.h"
#include "text/normalization.h"
#include "text/utf8.h"

namespace veldane {

// Turns a named input into text ready for analysis, or into a result whose status tells why not,
// and words the messages about it. Reading comes first, then normalisation in place, then the
// memory check; the first step that fails ends the read. The messages build on one another: a
// folder given without recursion borrows the wording of a failed read, which takes the system's
// reason from SystemErrorText.
CReadResult ReadInput(std::string_view path, const CInputReadOptions& options)
{
    CReadResult result;
    if (path == "-") {
        CFdByteSource source(STDIN_FILENO);
        result = ReadText(source, options.read);
    } else {
        result = ReadTextFile(std::string(path), options.read);
    }
    if (result.status != ReadStatus::Ok) return result;
    if (Normalize(result.text, options.normalization) != NormalizeStatus::Ok)
        return ReadFailure(ReadStatus::TooLong);
    // Counted after normalisation, which can change the length; texts below the threshold skip the
    // memory query.
    if (result.text.size() >= options.memoryCheckUnits &&
        !EnoughMemoryToAnalyze(result.text.size()))
        return ReadFailure(ReadStatus::OutOfMemory);
    return result;
}

CReadResult ReadFileText(const std::string& path, const CReadOptions& options)
{
    return ReadTextFile(path, options);
}

std::string InputName(std::string_view path)
{
    return path == "-" ? "standard input" : std::string(path);
}

std::string SystemErrorText(int error)
{
    // The text is copied at once, as a later strerror call may overwrite it; ENOENT gives " (No
    // such file or directory)".
    return std::string(" (") + std::strerror(error) + ")";
}

std::string ReadFailureMessage(std::string_view inputName, const CReadResult& result)
{
    std::string message(inputName);
    message += ": ";
    if (!result.detail.empty()) {
        message += result.detail;
    } else {
        AppendUtf8(message, ReadStatusMessage(result.status));
    }
    // Error 0 stands for no system reason, so nothing is appended.
    if (result.error != 0) message += SystemErrorText(result.error);
    return message;
}

std::string ReadNote(std::string_view path, Encoding encoding, bool detected)
{
    return InputName(path) + ": read as " + std::string(EncodingName(encoding)) +
           (detected ? " (detected)" : "");
}

std::string FileListIssueMessage(const CFileListIssue& issue)
{
    switch (issue.problem) {
        case FileListProblem::FolderNotRecursive:
            return ReadFailureMessage(issue.path, ReadFailure(ReadStatus::CannotOpen)) +
                   " (Is a directory; use -r to read the files in a folder)";
        case FileListProblem::CannotList:
            return issue.path + ": cannot read the folder" + SystemErrorText(issue.error);
        case FileListProblem::FolderLoop:
            return issue.path +
                   ": the folder was reached before (a loop through a mount); its files are left "
                   "out";
    }
    // Reached only by a value outside the cases above.
    return issue.path;
}

}  // namespace veldane
