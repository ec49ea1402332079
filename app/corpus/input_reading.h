// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/corpus/corpus_files.h"
#include "input/text_reader.h"
#include "text/normalization.h"

namespace veldane {

// Reading the inputs of a front end without a window as its options say, and the messages
// about them (in UTF-8, one line each, without the program's name). No Qt.

// How an input is read.
struct CInputReadOptions {
    CReadOptions read;  // encoding and invalid bytes
    Normalization normalization = Normalization::None;
    // Texts of at least this many code units are first checked to fit into the memory left
    // (EnoughMemoryToAnalyze); 0 checks every text.
    std::size_t memoryCheckUnits = 0;
};

// Reads the input `path` ("-" for standard input, descriptor 0) as `options` say: decodes it,
// normalises it to options.normalization (a normal form too long gives TooLong) and refuses a text
// that does not fit into the memory left (OutOfMemory). The result holds the text when its
// status is Ok.
CReadResult ReadInput(std::string_view path, const CInputReadOptions& options);

// Reads the file at `path` (a file of that name, also "-") as `options` say, decoded and no
// more: neither normalised nor checked against the memory left. The result holds the text when
// its status is Ok.
CReadResult ReadFileText(const std::string& path, const CReadOptions& options);

// The name of an input in messages: "standard input" for "-", else the path as it is.
std::string InputName(std::string_view path);

// " (<the system's text for errno value `error`>)".
std::string SystemErrorText(int error);

// A failed read of the input named `inputName`: "<name>: " then the decoder's description or
// the loader's message (ReadStatusMessage), then the system's reason when there is one.
std::string ReadFailureMessage(std::string_view inputName, const CReadResult& result);

// The note that the input `path` was read as `encoding`: "<name>: read as <encoding>", with
// " (detected)" when the encoding was not named.
std::string ReadNote(std::string_view path, Encoding encoding, bool detected);

// What went wrong while listing the files of a corpus, for its path.
std::string FileListIssueMessage(const CFileListIssue& issue);

}  // namespace veldane
