// SPDX-License-Identifier: GPL-3.0-or-later
// Texts cut into documents by line or paragraph (CutText). The pieces must come in order of
// their lines, none empty or blank, and each must be the text at its place: with Line, the
// line it names; with Paragraph, the run of non-blank lines from the line it names to the next
// blank line or the end, joined with LF, after a blank line or at the start. Together they must
// be every non-blank line of a literal reading (lines cut at LF, CR LF or CR; a line end at the
// very end opens no line), so no line is lost or counted twice.
//
// Input: one byte choosing Line (even) or Paragraph (odd), then the text as UTF-16LE code
// units (a last odd byte is dropped).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/corpus/documents.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace veldane;

std::vector<std::u16string> LiteralLines(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    std::u16string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Blank: empty, or only the spaces that a line of a text may hold and still say nothing.
bool Blank(std::u16string_view line)
{
    for (const char16_t c : line) {
        if (c != u' ' && c != u'\t' && c != u'\f' && c != u'\v' && c != u'\u3000' &&
            c != u'\u00A0' && c != u'\uFEFF')
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const DocumentUnit by = data[0] % 2 == 0 ? DocumentUnit::Line : DocumentUnit::Paragraph;
    std::u16string text;
    for (std::size_t i = 1; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

    const std::vector<CTextPiece> pieces = CutText(text, by);
    const std::vector<std::u16string> lines = LiteralLines(text);
    std::vector<std::u16string> expected;  // the pieces of the literal reading, in order
    std::vector<std::uint32_t> starts;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (Blank(lines[l])) continue;
        if (by == DocumentUnit::Paragraph && l > 0 && !Blank(lines[l - 1])) {
            expected.back() += u'\n';
            expected.back() += lines[l];
            continue;
        }
        expected.push_back(lines[l]);
        starts.push_back(static_cast<std::uint32_t>(l + 1));
    }

    FUZZ_CHECK(pieces.size() == expected.size());
    std::uint32_t previous = 0;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const CTextPiece& piece = pieces[p];
        FUZZ_CHECK(piece.line > previous);
        FUZZ_CHECK(piece.line >= 1 && piece.line <= lines.size());
        FUZZ_CHECK(!piece.text.empty() && !Blank(piece.text));
        FUZZ_CHECK(piece.line == starts[p]);
        FUZZ_CHECK(piece.text == expected[p]);
        // A line piece is the line at its place in the text itself, as a substring.
        if (by == DocumentUnit::Line) FUZZ_CHECK(piece.text == lines[piece.line - 1]);
        previous = piece.line;
    }
    return 0;
}
