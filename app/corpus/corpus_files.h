// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "input/text_reader.h"

namespace veldane {

// The files of a corpus, found from the paths given on a command line. No Qt.

// One input of a corpus, named as it was reached: the argument itself, or a folder argument
// joined with the file's path below it ("corpus/sub/a.txt"), without normalising.
struct CCorpusFile {
    std::string path;         // "-" for standard input
    long long size = -1;      // bytes, when known from listing; -1 otherwise
    bool fromFolder = false;  // found in a folder rather than named
    // A document read already (a line, a paragraph, a table's row; `path` is then its label):
    // its text decoded but not normalised, read in place of opening `path`; or, when its status
    // is not Ok, why its file could not be read. Empty: `path` is read.
    std::shared_ptr<const CReadResult> read = nullptr;
    // With `read` Ok: the document is the stretch of read->text that starts at readOffset and
    // is readLength units long, so that the lines of one file share its text instead of each
    // holding a copy; readLength npos: the whole text.
    std::size_t readOffset = 0;
    std::size_t readLength = std::u16string::npos;
};

// How folders are read.
struct CFileListOptions {
    bool recursive = false;                   // descend into folders; else a folder is refused
    std::vector<std::string> globs{"*.txt"};  // a file found in a folder must match one of these
    // Ask the system for the size of each file found in a folder (for a progress line); a
    // corpus of many small files lists faster without.
    bool sizes = true;
};

// What went wrong with one path while listing.
enum class FileListProblem {
    FolderNotRecursive,  // a folder named without `recursive`
    CannotList,          // a folder that cannot be opened or read; `error` holds the errno value
    FolderLoop,          // a folder that contains itself (through a mount)
};

struct CFileListIssue {
    FileListProblem problem = FileListProblem::CannotList;
    std::string path;
    int error = 0;
};

// The outcome of listing: every file found, in input order, and what could not be listed.
struct [[nodiscard]] CFileListResult {
    std::vector<CCorpusFile> files;
    std::vector<CFileListIssue> issues;
};

// Lists the files that `arguments` name, in input order: the arguments in order, and the files
// under a folder argument sorted by the byte order of their whole paths. Standard input ("-"),
// missing paths and other non-folders are listed as they are, for the reader to open or refuse.
// In folders, only regular files (or symbolic links to them) whose names match one of the globs
// (fnmatch, no flags) are taken, and folders are descended into; symbolic links to folders are
// not followed, so no link can make the walk loop. A folder named as an argument may itself be a
// symbolic link. An issue is recorded for each folder that cannot be read (its files are left
// out, the walk goes on) and, without `recursive`, for each folder argument. Keeps at most one
// folder open at a time.
CFileListResult ListCorpusFiles(std::span<const std::string> arguments,
                                const CFileListOptions& options);

}  // namespace veldane
