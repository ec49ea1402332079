// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/encoding.h"
#include "text/normalization.h"

namespace veldane {

class CKeywordAnalyzer;

// What the loader needs from the program around it: a busy indication and a way to tell the
// user about a failure. The window shows message boxes; tests record the calls.
class ILoadFeedback {
public:
    virtual ~ILoadFeedback() = default;

    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // Shows `text` under `caption` with an OK button only and returns once it is dismissed.
    virtual void ShowMessage(std::u16string_view text, std::u16string_view caption) = 0;
};

// The caption of every message of the loader.
inline constexpr std::u16string_view kLoadFailureCaption = u"読み込み失敗";

// Reads the file at `path` (bytes, as the operating system takes them) into the analyzer's source
// text as ReadTextFile (input/text_reader.h) reads it in `encoding`, or with its encoding
// detected when that is empty: UTF-16LE with its byte-order mark straight into the text, any
// other encoding decoded; a file too large to analyse in the memory left is refused before it
// is read.
//
// Returns 1 when the file was read: the source text is then the file's text and nothing else of
// the analyzer changed. Returns 0 on any failure, after showing its message under
// kLoadFailureCaption; the analyzer is then unchanged. The wait cursor begins before the file is
// opened and ends after the message, if any, has been dismissed. Throws only what the feedback
// throws.
// The text is then put into the form `normalization` (text/normalization.h): positions refer to
// that text; a normal form too long to analyse fails as a text too long does.
int LoadFile(CKeywordAnalyzer& analyzer, const std::string& path, ILoadFeedback& feedback,
             Normalization normalization = Normalization::None,
             std::optional<Encoding> encoding = std::nullopt);

}  // namespace veldane
