// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/window/file_loader.h"

#include "engine/keyword_analyzer.h"
#include "input/text_reader.h"

namespace veldane {

namespace {

// Ends the wait cursor however the loader is left.
class CWaitCursorScope {
public:
    explicit CWaitCursorScope(ILoadFeedback& feedback) : m_feedback(feedback)
    {
        m_feedback.BeginWaitCursor();
    }
    ~CWaitCursorScope() { m_feedback.EndWaitCursor(); }
    // A copy would end the wait cursor a second time.
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

private:
    ILoadFeedback& m_feedback;
};

}  // namespace

int LoadFile(CKeywordAnalyzer& analyzer, const std::string& path, ILoadFeedback& feedback,
             Normalization normalization, std::optional<Encoding> encoding)
{
    // Declared first, so it is destroyed last: at either return the cursor ends after ShowMessage
    // has come back.
    CWaitCursorScope waitCursor(feedback);
    CReadOptions options;
    options.encoding = encoding;
    // Makes the reader allow for the memory of the analysis to come, not just for the text.
    options.memoryPerUnit = kAnalysisBytesPerUnit;
    CReadResult result = ReadTextFile(path, options);
    // The text is normalized only when the read succeeded. A form that is refused is turned into a
    // failed read, so both kinds of failure go through the one message below.
    if (result.status == ReadStatus::Ok &&
        Normalize(result.text, normalization) != NormalizeStatus::Ok) {
        result = ReadFailure(ReadStatus::TooLong);
    }
    if (result.status != ReadStatus::Ok) {
        feedback.ShowMessage(ReadStatusMessage(result.status), kLoadFailureCaption);
        return 0;
    }
    // The only place that touches the analyzer, reached after every check has passed.
    analyzer.AdoptSourceText(std::move(result.text));
    return 1;
}

}  // namespace veldane
