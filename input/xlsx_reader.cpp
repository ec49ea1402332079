// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/xlsx_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <expat.h>
#include <zip.h>

#include "input/text_reader.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// The largest uncompressed part read, so that a small zip cannot ask for unbounded memory.
constexpr std::uint64_t kMaxPartBytes = std::uint64_t{2} << 30;
// Bytes handed to expat at a time (XML_Parse takes an int length).
constexpr std::size_t kXmlChunk = std::size_t{1} << 20;

// Appends the UTF-8 `text` to `out` as UTF-16. Expat delivers only well-formed UTF-8; anything
// else is not expected, and a byte that does not start a sequence is passed as U+FFFD.
void AppendUtf16(std::u16string& out, std::string_view text)
{
    // A lead byte gives the length of its sequence and the loop then jumps over the whole
    // sequence. A continuation byte met on its own, or a sequence cut off by the end of the text,
    // costs one byte and gives one U+FFFD, so the loop moves on whatever the input.
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out.push_back(static_cast<char16_t>(byte));
            ++i;
            continue;
        }
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > text.size()) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. E3 81 82 starts as 3, becomes 0xC1 with the second byte and 0x3042 with
        // the third.
        char32_t code = byte & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        // Code points above the basic plane become a surrogate pair. U+1F600 less 0x10000 is
        // 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
}

// Takes both cases of the letters and returns -1 for anything that is not a hexadecimal digit,
// which XmlStringText uses to leave a lookalike such as _xZZZZ_ as it is.
int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}

// The text of an OOXML string: `_xHHHH_` stands for the code unit HHHH (Excel writes a carriage
// return as _x000D_ and an underscore that would be read so as _x005F_).
std::u16string XmlStringText(std::string_view utf8)
{
    // Room for the units that the well-formed UTF-8 of expat makes, one for each byte that
    // begins a character and two for a four-byte one, not one for each byte: a Japanese
    // answer's string took three times its size, the pages of which the reading touched.
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        units += (byte & 0xC0u) == 0x80u ? 0 : byte >= 0xF0u ? 2 : 1;
    }
    std::u16string text;
    text.reserve(units);
    AppendUtf16(text, utf8);
    // ASCII bytes stand for themselves in UTF-8, so the bytes hold "_x" where the text does.
    if (utf8.find("_x") == std::string_view::npos) {
        // Without "_x" there can be no escape, so the text is returned at once and the second
        // buffer below is not allocated.
        return text;
    }
    std::u16string out;
    // An escape turns seven units into one and everything else is copied one for one, so the
    // result cannot outgrow this reservation.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape fills the units i to i + 6, so i + 6 has to be a valid index before the
        // closing underscore is looked at.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int value = 0;
            bool hex = true;
            for (std::size_t k = 2; k < 6; ++k) {
                const int digit = HexValue(text[i + k]);
                hex = hex && digit >= 0;
                // A bad digit counts as 0 here just to keep the sum well defined; `hex` has
                // already recorded that the value must not be used.
                value = value * 16 + std::max(digit, 0);
            }
            if (hex) {
                // The decoded unit goes straight to the output and is not scanned again. In
                // "_x005F_x000D_" the first seven units give "_", the loop goes on at "x000D_",
                // which has no leading underscore left, and the result is the literal text
                // "_x000D_".
                out.push_back(static_cast<char16_t>(value));
                i += 6;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// An element's or attribute's name without its namespace prefix.
std::string_view LocalName(const XML_Char* name)
{
    // The parser is created without namespace processing, so names arrive with the prefix the
    // document chose: "r:id" becomes "id" and "x:row" becomes "row". The view points into the
    // parser's own string and must be copied to outlive the callback.
    const std::string_view full(name);
    const std::size_t colon = full.find(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

// The value of the attribute named `name` (without prefix), or nullopt.
std::optional<std::string_view> Attribute(const XML_Char** attributes, std::string_view name)
{
    // Expat passes names and values alternately in one array that ends with a null pointer. The
    // first attribute whose local name matches wins. Like the name, the value lives no longer than
    // the callback, which is why the handlers copy what they keep.
    for (const XML_Char** pair = attributes; pair[0] != nullptr; pair += 2) {
        if (LocalName(pair[0]) == name) {
            return std::string_view(pair[1]);
        }
    }
    return std::nullopt;
}

// The whole text has to be a plain decimal number that fits T. An empty text, a sign, a space,
// trailing characters ("12a") or an overflow all give nullopt, so callers need no range check for
// the type itself.
template <typename T>
std::optional<T> ParseUnsigned(std::string_view text)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The handlers of one XML part; Fail stops the parse with a message.
class CXmlHandler {
public:
    virtual ~CXmlHandler() = default;
    virtual void OnStart(std::string_view name, const XML_Char** attributes) = 0;
    virtual void OnEnd(std::string_view name) = 0;
    virtual void OnText(std::string_view) {}

    // The first failure is the one kept. Expat may still deliver an event or two after the stop,
    // such as the end of an empty element whose start failed, and a later complaint from there
    // must not replace the real reason. Handlers still have to return after calling this, since it
    // does not leave them.
    void Fail(CTableError error)
    {
        if (!m_error) {
            m_error = std::move(error);
            XML_StopParser(m_parser, XML_FALSE);
        }
    }

    // Borrowed from the CXmlParse that drives this handler, which sets it in its constructor; Fail
    // needs it, so events must come through such a parse.
    XML_Parser m_parser = nullptr;
    std::optional<CTableError> m_error;
};

struct CParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// One streaming parse of the part `partName` into `handler`, fed chunk by chunk.
class CXmlParse {
public:
    // Wires the handler and a new parser to each other. The handler is held by reference and must
    // outlive the parse. Naming UTF-8 here takes precedence over the encoding the document
    // declares. The callbacks are lambdas without captures because expat takes plain function
    // pointers; the handler reaches them as user data.
    CXmlParse(CXmlHandler& handler, std::string partName)
        : m_handler(handler), m_partName(std::move(partName)), m_parser(XML_ParserCreate("UTF-8"))
    {
        handler.m_parser = m_parser.get();
        XML_SetUserData(m_parser.get(), &handler);
        XML_SetElementHandler(
            m_parser.get(),
            [](void* data, const XML_Char* name, const XML_Char** attributes) {
                static_cast<CXmlHandler*>(data)->OnStart(LocalName(name), attributes);
            },
            [](void* data, const XML_Char* name) {
                static_cast<CXmlHandler*>(data)->OnEnd(LocalName(name));
            });
        // Expat may deliver one run of text in several pieces, split at entities, line ends or the
        // edges of the fed chunks, so the handlers append what they get instead of assigning it.
        XML_SetCharacterDataHandler(
            m_parser.get(), [](void* data, const XML_Char* text, int length) {
                static_cast<CXmlHandler*>(data)->OnText(
                    std::string_view(text, static_cast<std::size_t>(length)));
            });
    }

    // Parses the next bytes; `last` on the final call. Returns the error or nullopt.
    std::optional<CTableError> Feed(std::string_view bytes, bool last)
    {
        // The body runs at least once, so an empty final call still reaches XML_Parse and lets it
        // report a document that ended too early.
        do {
            const std::size_t size = std::min(bytes.size(), kXmlChunk);
            // The final flag goes with the last piece alone. With `last` set, 2.5 MiB are passed
            // as 1 MiB, 1 MiB and 0.5 MiB, and the third piece carries the flag.
            const bool final = last && size == bytes.size();
            if (XML_Parse(m_parser.get(), bytes.data(), static_cast<int>(size),
                          final ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
                // A stop requested by Fail also makes XML_Parse return an error, so the handler's
                // message is looked for first; otherwise the user would read that parsing was
                // aborted instead of why.
                if (m_handler.m_error) {
                    return m_handler.m_error;
                }
                // Expat counts lines from 1 but columns from 0, hence the 1 added to the column.
                return CTableError{m_partName + ": not well-formed XML at line " +
                                   std::to_string(XML_GetCurrentLineNumber(m_parser.get())) +
                                   ", column " +
                                   std::to_string(XML_GetCurrentColumnNumber(m_parser.get()) + 1) +
                                   " (" + XML_ErrorString(XML_GetErrorCode(m_parser.get())) + ")"};
            }
            bytes.remove_prefix(size);
        } while (!bytes.empty());
        return m_handler.m_error;
    }

private:
    CXmlHandler& m_handler;
    std::string m_partName;
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, CParserFree> m_parser;
};

// Parses a part that is already whole in memory, in one final Feed. `partName` appears only in the
// message about malformed XML.
std::optional<CTableError> ParseXml(CXmlHandler& handler, std::string partName,
                                    std::string_view xml)
{
    CXmlParse parse(handler, std::move(partName));
    return parse.Feed(xml, true);
}

// The letters of the 0-based column `column` ("A", "AB").
std::string ColumnLetters(std::uint32_t column)
{
    // Bijective base 26, in which no digit is zero: n is 1-based and n - 1 is taken before each
    // division. Column 27 gives n = 28, whose last letter is (27 % 26) = 1, "B"; then n = 27 / 26
    // = 1 gives "A", so the result is "AB". The 64-bit n lets the largest 32-bit column be
    // incremented without wrapping.
    std::string letters;
    for (std::uint64_t n = std::uint64_t{column} + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

// --- the workbook and its relationships ---

class CWorkbookHandler final : public CXmlHandler {
public:
    void OnStart(std::string_view name, const XML_Char** attributes) override
    {
        // Without the element or the attribute the flag stays false, which means the 1900 date
        // system.
        if (name == "workbookPr") {
            const auto value = Attribute(attributes, "date1904");
            m_date1904 = value && (*value == "1" || *value == "true");
        } else if (name == "sheet") {
            const auto sheetName = Attribute(attributes, "name");
            // This finds the prefixed relationship id (r:id). The sheetId attribute is a different
            // local name and is not mistaken for it.
            const auto id = Attribute(attributes, "id");
            if (!sheetName || !id) {
                Fail(CTableError{"xl/workbook.xml: a sheet without a name or a relationship"});
                return;
            }
            // Sheets are kept in the order of the workbook; ReadFromArchive relies on it when it
            // takes the first one by default.
            m_sheets.emplace_back(std::string(*sheetName), std::string(*id));
        }
    }
    void OnEnd(std::string_view) override {}

    bool m_date1904 = false;
    std::vector<std::pair<std::string, std::string>> m_sheets;  // name, relationship id
};

// Collects the relationships of the workbook in document order. One without an Id or a Target
// cannot lead to a part and is skipped; one without a Type is kept with an empty type, so that a
// sheet can still be found by its id.
class CRelsHandler final : public CXmlHandler {
public:
    void OnStart(std::string_view name, const XML_Char** attributes) override
    {
        if (name == "Relationship") {
            const auto id = Attribute(attributes, "Id");
            const auto target = Attribute(attributes, "Target");
            const auto type = Attribute(attributes, "Type");
            if (id && target) {
                m_targets.push_back(
                    {std::string(*id), std::string(*target), std::string(type.value_or(""))});
            }
        }
    }
    void OnEnd(std::string_view) override {}

    struct CTarget {
        std::string id;
        std::string target;
        std::string type;
    };
    std::vector<CTarget> m_targets;
};

// The zip path of a relationship target of xl/workbook.xml: relative to xl/, or from the root
// with a leading '/'; "." and ".." steps resolved.
std::string PartPath(std::string_view target)
{
    // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both end as
    // "xl/worksheets/sheet1.xml", the form in which the zip is searched; "../a.xml" becomes
    // "xl/../a.xml" and then "a.xml".
    std::string joined =
        target.starts_with('/') ? std::string(target.substr(1)) : "xl/" + std::string(target);
    std::vector<std::string> steps;
    std::size_t start = 0;
    while (start <= joined.size()) {
        // The last step has no slash after it, so its end is clamped to the length; `start` then
        // becomes length + 1 and ends the loop. A trailing or doubled slash gives an empty step,
        // which is dropped.
        const std::size_t slash = std::min(joined.find('/', start), joined.size());
        const std::string step = joined.substr(start, slash - start);
        if (step == "..") {
            // A ".." at the root has nothing to remove and is ignored.
            if (!steps.empty()) {
                steps.pop_back();
            }
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        start = slash + 1;
    }
    std::string path;
    for (const std::string& step : steps) {
        path += (path.empty() ? "" : "/") + step;
    }
    return path;
}

// --- shared strings ---

class CSharedStringsHandler final : public CXmlHandler {
public:
    // Strings are appended to `out` and not cleared first; cells refer to them by position, so the
    // vector has to be empty when the parse begins.
    explicit CSharedStringsHandler(std::vector<std::u16string>& out) : m_out(out) {}

    void OnStart(std::string_view name, const XML_Char**) override
    {
        if (name == "si") {
            m_inItem = true;
            m_text.clear();
        } else if (name == "rPh") {
            // rPh holds the phonetic reading of a Japanese string, with a t element of its own.
            // While the depth is above zero that text is passed over, so the reading does not end
            // up inside the string.
            ++m_phonetic;
        } else if (name == "t" && m_inItem && m_phonetic == 0) {
            m_inText = true;
        }
    }
    void OnEnd(std::string_view name) override
    {
        if (name == "si") {
            m_inItem = false;
            // This counts UTF-8 bytes. A text never has more UTF-16 units than UTF-8 bytes, so
            // whatever passes also fits the limit in units.
            if (m_text.size() > kMaxTextUnits) {
                Fail(CTableError{"xl/sharedStrings.xml: a string longer than the text limit"});
                return;
            }
            // An item without text is stored as an empty string, because leaving it out would
            // shift the index of the strings after it. The t elements of a rich text, one for each
            // run, have been joined in m_text by now.
            m_out.push_back(XmlStringText(m_text));
        } else if (name == "rPh") {
            m_phonetic = std::max(m_phonetic - 1, 0);
        } else if (name == "t") {
            m_inText = false;
        }
    }
    void OnText(std::string_view text) override
    {
        if (m_inText) {
            m_text.append(text);
        }
    }

private:
    std::vector<std::u16string>& m_out;
    std::string m_text;
    bool m_inItem = false;
    bool m_inText = false;
    int m_phonetic = 0;
};

// --- styles ---

bool IsBuiltInDateFormat(std::uint32_t id)
{
    // 14-22 and 45-47 are the date and time formats of every locale; 27-36 and 50-58 are the
    // East Asian date formats that Japanese Excel writes (年月日, 和暦).
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// Whether a number format code shows a date or time: d, m, y, h or s (any case) outside quoted
// text, [...] brackets (colours, conditions, locales), and the character after \, _ or *.
bool IsDateFormatCode(std::string_view code)
{
    // With "[Red]0.00" the bracket is skipped and no date letter remains, so it is a number; with
    // "[h]:mm" the first m after the bracket makes it a time; the s in 0" pcs" is quoted and does
    // not count. An unclosed quote or bracket swallows the rest of the code.
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const std::size_t close = code.find('"', i + 1);
            i = close == std::string_view::npos ? code.size() : close;
        } else if (c == '[') {
            const std::size_t close = code.find(']', i + 1);
            i = close == std::string_view::npos ? code.size() : close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (std::strchr("dDmMyYhHsS", c) != nullptr && c != '\0') {
            // The test for the null character is needed because strchr also finds the terminator
            // of its list, so a null in the code would otherwise pass for a date letter.
            return true;
        }
    }
    return false;
}

// Works in two steps: the parse collects the custom formats and the format number of each cell
// style, and Finish joins them into one flag for each style. The result is thus independent of the
// order in which the two lists appear, but nothing reaches `out` until Finish is called.
class CStylesHandler final : public CXmlHandler {
public:
    explicit CStylesHandler(std::vector<bool>& out) : m_out(out) {}

    void OnStart(std::string_view name, const XML_Char** attributes) override
    {
        if (name == "numFmt") {
            const auto id = Attribute(attributes, "numFmtId");
            const auto code = Attribute(attributes, "formatCode");
            if (id && code) {
                if (const auto number = ParseUnsigned<std::uint32_t>(*id)) {
                    m_customDates.emplace_back(*number, IsDateFormatCode(*code));
                }
            }
        } else if (name == "cellXfs") {
            // Elements named xf also occur under cellStyleXfs. Just those in cellXfs are counted,
            // because the s attribute of a cell is an index into that list.
            m_inCellFormats = true;
        } else if (name == "xf" && m_inCellFormats) {
            const auto id = Attribute(attributes, "numFmtId");
            // A missing or unreadable number still adds an entry, as format 0, so that the
            // positions of the following styles stay right.
            m_formatIds.push_back(id ? ParseUnsigned<std::uint32_t>(*id).value_or(0) : 0);
        }
    }
    void OnEnd(std::string_view name) override
    {
        if (name == "cellXfs") {
            m_inCellFormats = false;
        }
    }

    // To be called once, after a parse without error. Style 3 with format 14 is a date by the
    // built-in rule; if the workbook defines its own format 14 as "0.00", the flag becomes false.
    // When a number is defined twice, the later definition decides, since the loop does not stop
    // at the first.
    void Finish()
    {
        m_out.clear();
        m_out.reserve(m_formatIds.size());
        for (const std::uint32_t id : m_formatIds) {
            bool date = IsBuiltInDateFormat(id);
            // A custom format of the workbook takes the place of a built-in one of its number.
            for (const auto& [customId, customDate] : m_customDates) {
                if (customId == id) {
                    date = customDate;
                }
            }
            m_out.push_back(date);
        }
    }

private:
    std::vector<bool>& m_out;
    std::vector<std::pair<std::uint32_t, bool>> m_customDates;
    std::vector<std::uint32_t> m_formatIds;
    bool m_inCellFormats = false;
};

// --- the sheet ---

class CSheetHandler final : public CXmlHandler {
public:
    // Keeps references to both arguments, which must outlive the handler. The shared strings and
    // date styles in `context` have to be complete before the parse, because cells are turned into
    // text as they end.
    CSheetHandler(const CXlsxContext& context, CTableData& out) : m_context(context), m_out(out) {}

    void OnStart(std::string_view name, const XML_Char** attributes) override
    {
        // Elements outside sheetData are ignored, so names that occur again elsewhere in the sheet
        // cannot be taken for rows or cells.
        if (name == "sheetData") {
            m_inData = true;
        } else if (!m_inData) {
            return;
        } else if (name == "row") {
            StartRow(attributes);
        } else if (name == "c") {
            StartCell(attributes);
        } else if (name == "v" && m_inCell) {
            // Text is collected inside v, or inside a t of an inline string, and nowhere else. The
            // formula in an f element is therefore passed over, and the cell gets the value stored
            // beside it.
            m_collect = true;
        } else if (name == "is" && m_inCell) {
            m_inInline = true;
        } else if (name == "rPh") {
            ++m_phonetic;
        } else if (name == "t" && m_inInline && m_phonetic == 0) {
            m_collect = true;
        }
    }

    void OnEnd(std::string_view name) override
    {
        if (name == "sheetData") {
            m_inData = false;
        } else if (!m_inData) {
            return;
        } else if (name == "v" || name == "t") {
            m_collect = false;
        } else if (name == "is") {
            m_inInline = false;
        } else if (name == "rPh") {
            m_phonetic = std::max(m_phonetic - 1, 0);
        } else if (name == "c" && m_inCell) {
            EndCell();
        } else if (name == "row") {
            EndRow();
        }
    }

    void OnText(std::string_view text) override
    {
        if (m_collect) {
            m_text.append(text);
        }
    }

    // After the parse: the header checked, or the error of an empty sheet.
    std::optional<CTableError> Finish()
    {
        // The header is the first row with a non-empty cell, so its absence means that no cell of
        // the sheet had any text.
        if (!m_haveHeader) {
            return CTableError{"no header: the sheet is empty"};
        }
        return std::nullopt;
    }

private:
    std::string Where(std::uint32_t column) const
    {
        return "row " + std::to_string(m_row) + ", column " + ColumnLetters(column) + ": ";
    }

    void StartRow(const XML_Char** attributes)
    {
        // A row without a number follows the one before it. The sum is made in 64 bits and checked
        // against the limit before it is narrowed into m_row.
        std::uint64_t row = std::uint64_t{m_row} + 1;
        if (const auto value = Attribute(attributes, "r")) {
            const auto number = ParseUnsigned<std::uint64_t>(*value);
            if (!number || *number == 0) {
                Fail(CTableError{"a row numbered \"" + std::string(*value) + "\""});
                return;
            }
            // Row numbers must rise strictly, so a repeated number is refused as well. Gaps are
            // allowed: row 5 may follow row 2.
            if (*number <= m_row) {
                Fail(CTableError{"row " + std::to_string(*number) + " comes after row " +
                                 std::to_string(m_row)});
                return;
            }
            row = *number;
        }
        if (row > kMaxXlsxRows) {
            Fail(CTableError{"row " + std::to_string(row) + ": more than the " +
                             std::to_string(kMaxXlsxRows) + " rows a sheet may have"});
            return;
        }
        m_row = static_cast<std::uint32_t>(row);
        m_cells.clear();
        // Data rows start at the width of the header, filled with empty strings, so a short row
        // still has a cell for each column. The header row itself starts empty and grows in
        // EndCell as its cells arrive.
        if (m_haveHeader) {
            m_cells.resize(m_out.header.size());
        }
        m_column = 0;
        m_nextColumn = 0;
        m_filled = false;
    }

    void StartCell(const XML_Char** attributes)
    {
        // All state of the previous cell is reset here, since an empty element such as <c r="B2"/>
        // goes directly to EndCell and must not find old text there.
        m_inCell = true;
        m_text.clear();
        m_collect = false;
        m_inInline = false;
        m_column = m_nextColumn;
        if (const auto reference = Attribute(attributes, "r")) {
            std::uint64_t column = 0;
            std::size_t i = 0;
            // Reads the letters as a 1-based number: "AB12" gives 1, then 1 * 26 + 2 = 28, and
            // leaves "12". At most four letters are taken, which keeps the number small; a fifth
            // would be left in front of the row and fail the number check below.
            for (; i < reference->size() && i < 4; ++i) {
                char c = (*reference)[i];
                if (c >= 'a' && c <= 'z') {
                    c = static_cast<char>(c - 'a' + 'A');
                }
                if (c < 'A' || c > 'Z') {
                    break;
                }
                column = column * 26 + static_cast<std::uint64_t>(c - 'A' + 1);
            }
            if (i == 0 || !ParseUnsigned<std::uint64_t>(reference->substr(i))) {
                Fail(CTableError{"row " + std::to_string(m_row) + ": a cell reference \"" +
                                 std::string(*reference) + "\" that is not a column and a row"});
                return;
            }
            // `column` is still 1-based here and may equal the limit, while m_column in the other
            // branch is 0-based and may not.
            if (column > kMaxXlsxColumns) {
                Fail(CTableError{"row " + std::to_string(m_row) + ": cell " +
                                 std::string(*reference) + " is right of the " +
                                 std::to_string(kMaxXlsxColumns) + " columns a sheet may have"});
                return;
            }
            m_column = static_cast<std::uint32_t>(column - 1);
        } else if (m_column >= kMaxXlsxColumns) {
            Fail(CTableError{"row " + std::to_string(m_row) + ": more than the " +
                             std::to_string(kMaxXlsxColumns) + " columns a sheet may have"});
            return;
        }
        // A following cell without a reference is placed directly right of this one, even when
        // this one was reached over a gap.
        m_nextColumn = m_column + 1;
        m_type = std::string(Attribute(attributes, "t").value_or("n"));
        m_style = 0;
        if (const auto style = Attribute(attributes, "s")) {
            // A missing or unreadable style counts as style 0, the first entry of cellXfs.
            m_style = ParseUnsigned<std::uint32_t>(*style).value_or(0);
        }
    }

    // The text of the cell just read, or an error.
    std::optional<std::u16string> CellText()
    {
        if (m_type == "s") {
            // A cell of this type without a value is an empty cell, not a bad index.
            if (m_text.empty()) {
                return std::u16string();
            }
            const auto index = ParseUnsigned<std::uint64_t>(m_text);
            if (!index || *index >= m_context.sharedStrings.size()) {
                Fail(CTableError{Where(m_column) + "shared string " + m_text +
                                 " is not in the workbook's " +
                                 std::to_string(m_context.sharedStrings.size()) + " strings"});
                return std::nullopt;
            }
            // The string is copied, not moved, since other cells may refer to the same entry.
            return m_context.sharedStrings[*index];
        }
        // Inline strings, string results of formulas and error values such as #DIV/0! are all
        // shown as they are written.
        if (m_type == "inlineStr" || m_type == "str" || m_type == "e") {
            return XmlStringText(m_text);
        }
        if (m_type == "b") {
            if (m_text == "1" || m_text == "true") {
                return u"TRUE";
            }
            if (m_text == "0" || m_text == "false") {
                return u"FALSE";
            }
            return XmlStringText(m_text);
        }
        if (m_type == "d") {
            // An ISO 8601 date and time as written: "2024-01-02T03:04:05" shown as the dates
            // of number cells are, the time left out when it is midnight.
            std::u16string text = XmlStringText(m_text);
            if (!text.empty() && text.back() == u'Z') {
                text.pop_back();
            }
            const std::size_t t = text.find(u'T');
            if (t != std::u16string::npos) {
                text[t] = u' ';
                // "2024-01-02T00:00:00Z" loses its Z, then its time, and becomes "2024-01-02", as
                // XlsxDateText writes a whole day.
                if (text.substr(t + 1) == u"00:00:00") {
                    text.resize(t);
                }
            }
            return text;
        }
        // A number (t="n" or no type); an empty value is an empty cell.
        if (m_text.empty()) {
            return std::u16string();
        }
        double value = 0;
        const char* first = m_text.data();
        const char* last = first + m_text.size();
        // from_chars does not accept a leading plus sign, so it is stepped over. A lone "+" leaves
        // an empty range, which fails below.
        if (*first == '+') {
            ++first;
        }
        const auto [end, error] = std::from_chars(first, last, value);
        // The finite check is needed because from_chars also reads "inf" and "nan" as numbers.
        if (error != std::errc{} || end != last || !std::isfinite(value)) {
            Fail(CTableError{Where(m_column) + "a number cell holds \"" + m_text + "\""});
            return std::nullopt;
        }
        // A style beyond the list, or a workbook without styles, leaves the cell a plain number.
        // So does a date style on a value that XlsxDateText refuses, such as a negative one.
        if (m_style < m_context.dateStyles.size() && m_context.dateStyles[m_style]) {
            if (auto date = XlsxDateText(value, m_context.date1904)) {
                return date;
            }
        }
        return XlsxNumberText(value);
    }

    void EndCell()
    {
        m_inCell = false;
        m_collect = false;
        auto text = CellText();
        // CellText has already reported the failure, and the parser is stopping.
        if (!text) {
            return;
        }
        if (text->size() > kMaxTextUnits) {
            Fail(CTableError{Where(m_column) + "a cell longer than the text limit"});
            return;
        }
        // Empty cells are dropped before the width is checked, so blank cells that carry only
        // formatting may lie right of the header without an error. They do not mark the row as
        // filled either.
        if (text->empty()) {
            return;
        }
        if (m_haveHeader && m_column >= m_out.header.size()) {
            Fail(CTableError{Where(m_column) + "a cell right of the header's last column, " +
                             ColumnLetters(static_cast<std::uint32_t>(m_out.header.size() - 1))});
            return;
        }
        if (m_column >= m_cells.size()) {
            // Columns that were skipped become empty strings: a header with cells in A and C gets
            // three entries, the middle one empty. Data rows already have their full width and do
            // not grow here.
            m_cells.resize(m_column + 1);
        }
        m_cells[m_column] = std::move(*text);
        m_filled = true;
    }

    void EndRow()
    {
        // A row without any text is left out, above the header as well as between the data rows.
        if (!m_filled) {
            return;
        }
        if (!m_haveHeader) {
            if (auto error = CheckTableHeader(m_cells)) {
                Fail(CTableError{"row " + std::to_string(m_row) + ": " + error->message});
                return;
            }
            // From here on the size of the header is fixed and sets the width of the rows that
            // StartRow prepares.
            m_out.header = std::move(m_cells);
            m_cells = {};
            m_haveHeader = true;
            return;
        }
        // The row number of the sheet is stored with the cells, because the position in `rows` no
        // longer tells it once empty rows are left out or numbers are skipped.
        m_out.rows.push_back(CTableRow{m_row, std::move(m_cells)});
        m_cells = {};
    }

    const CXlsxContext& m_context;
    CTableData& m_out;
    std::vector<std::u16string> m_cells;  // the row being read
    std::string m_text;                   // the cell's value or inline text, UTF-8
    std::string m_type;
    std::uint32_t m_style = 0;
    std::uint32_t m_row = 0;  // the 1-based number of the row being read, 0 before the first
    std::uint32_t m_column = 0;
    std::uint32_t m_nextColumn = 0;
    int m_phonetic = 0;
    bool m_inData = false;
    bool m_inCell = false;
    bool m_inInline = false;
    bool m_collect = false;
    bool m_filled = false;  // a cell of the row is not empty
    bool m_haveHeader = false;
};

// Days from 1970-01-01 to the civil date (the proleptic Gregorian calendar).
void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day)
{
    // Moves day 0 to 0000-03-01. With years that begin in March the leap day is the last day of
    // its year, so the month lengths follow one formula.
    days += 719468;
    // An era is 400 years, or 146097 days. The correction for negative values makes the division
    // round down, so the day of the era stays between 0 and 146096.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, and (153 * mp + 2) / 5 is the number of days before month mp.
    // For day 0 (1970-01-01) the era is 4, the year of the era 369 and the day of the year 306;
    // that gives mp = 10, day 1 and month 1. January and February belong to the next civil year,
    // so 369 + 1600 + 1 = 1970.
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

// `width` is a minimum: 7 becomes "07" at width 2, and a longer number is written in full. The
// zeros go in front of the whole text, so the value should not be negative.
void AppendDigits(std::u16string& out, std::int64_t value, int width)
{
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    }
    out.append(digits.begin(), digits.end());
}

// --- the zip ---

struct CZipClose {
    // The archives are opened for reading alone, so they are closed with zip_discard, which writes
    // nothing back.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct CZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using CZipPtr = std::unique_ptr<zip_t, CZipClose>;

bool HasPart(zip_t* archive, const std::string& name)
{
    return zip_name_locate(archive, name.c_str(), 0) >= 0;
}

// The inflated bytes of one part of a workbook, chunk by chunk. A large part (a sheet of many
// rows, its shared strings) is inflated on a thread of its own while the caller parses what
// came before, so that inflating and parsing take the time of the slower one, not of both: on
// a sheet of 100,000 answers, inflating is a quarter of the reading. A small part is read on
// the calling thread.
class CInflated {
public:
    // `size` only chooses the way of reading, and 0 stands for an unknown size. `file` and `name`
    // are not copied and must outlive this object. The thread starts in the constructor's body,
    // when all the members it uses have been initialised.
    CInflated(zip_file_t* file, const std::string& name, std::uint64_t size)
        : m_file(file), m_name(name)
    {
        if (size < kThreadedPartBytes) return;
        try {
            m_inflater = std::thread([this] { Inflate(); });
        } catch (const std::system_error&) {
            // Without a thread the part is inflated as it is parsed.
        }
    }
    // The parser may give up while the thread waits for room in the queue, so it is told to stop
    // and woken before the join. The join is needed because the thread uses the members and the
    // open zip file until it ends.
    ~CInflated()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_inflater.joinable()) m_inflater.join();
    }
    CInflated(const CInflated&) = delete;
    CInflated& operator=(const CInflated&) = delete;

    // The next chunk: bytes, empty at the end of the part, or why it cannot be read.
    std::variant<std::string, CTableError> Next()
    {
        // Without a thread the chunk is inflated here and now. Otherwise the call waits for one;
        // after an empty chunk or an error it must not be called again, since the thread adds
        // nothing more and the wait would not end.
        if (!m_inflater.joinable()) return ReadChunk(TakeBuffer());
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return !m_ready.empty() || m_failed; });
        // Chunks already queued are handed out first; the failure is reported when the queue is
        // empty.
        if (m_ready.empty()) return CTableError{m_name + ": not enough memory to read it"};
        std::variant<std::string, CTableError> chunk = std::move(m_ready.front());
        m_ready.pop_front();
        lock.unlock();
        // Wakes the inflating thread, which may be waiting for the queue to drop below
        // kChunksAhead.
        m_wake.notify_all();
        return chunk;
    }

    // Gives back the buffer of a chunk parsed, for the next.
    void Recycle(std::string buffer)
    {
        const std::lock_guard lock(m_mutex);
        m_spare.push_back(std::move(buffer));
    }

private:
    // Chunks are 256 KiB and at most four wait in the queue, so about 1 MiB is inflated ahead of
    // the parser. Parts under 4 MiB do without a thread.
    static constexpr std::size_t kChunkBytes = std::size_t{1} << 18;
    static constexpr std::size_t kChunksAhead = 4;
    static constexpr std::uint64_t kThreadedPartBytes = std::uint64_t{4} << 20;

    std::string TakeBuffer()
    {
        std::string buffer;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_spare.empty()) {
                buffer = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        // A recycled buffer was cut to the bytes it held and has to be brought back to full size;
        // its memory is normally still there, which saves the allocation.
        buffer.resize(kChunkBytes);
        return buffer;
    }

    // Runs on one thread for the life of the object, the inflating one if it was started and the
    // caller's if not, so m_file and m_total need no lock.
    std::variant<std::string, CTableError> ReadChunk(std::string buffer)
    {
        const zip_int64_t got = zip_fread(m_file, buffer.data(), buffer.size());
        if (got < 0) {
            return CTableError{m_name + ": cannot be read (" + zip_file_strerror(m_file) + ")"};
        }
        // The bytes are counted as they come because the size in the zip directory may be absent
        // or may not match the data.
        m_total += static_cast<std::uint64_t>(got);
        if (m_total > kMaxPartBytes) {
            return CTableError{m_name + ": more than the " + std::to_string(kMaxPartBytes) +
                               " bytes a part may have"};
        }
        // zip_fread returns 0 at the end of the part, which leaves the buffer empty; that empty
        // chunk is the end mark for Next and InflateChunks.
        buffer.resize(static_cast<std::size_t>(got));
        return buffer;
    }

    // The inflating thread: chunks up to kChunksAhead ahead of the parser, until the end, a
    // failure, or the parser stops. Memory that runs out ends it as a failure of the part.
    void Inflate() noexcept
    {
        // An exception that left a thread's function would end the whole program, so it is caught
        // here and passed on as m_failed.
        try {
            InflateChunks();
        } catch (...) {
            {
                const std::lock_guard lock(m_mutex);
                m_failed = true;
            }
            m_wake.notify_all();
        }
    }

    void InflateChunks()
    {
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || m_ready.size() < kChunksAhead; });
                if (m_stop) return;
            }
            // Inflating happens outside the lock, so the parser can take queued chunks and return
            // buffers meanwhile. The queue cannot fill up in between, since this thread alone adds
            // to it.
            std::variant<std::string, CTableError> chunk = ReadChunk(TakeBuffer());
            // Decided before the chunk is moved into the queue. The end mark and an error are
            // queued like any other chunk, so the parser meets them after all the bytes before
            // them.
            const bool last =
                std::holds_alternative<CTableError>(chunk) || std::get<std::string>(chunk).empty();
            {
                const std::lock_guard lock(m_mutex);
                m_ready.push_back(std::move(chunk));
            }
            m_wake.notify_all();
            if (last) return;
        }
    }

    zip_file_t* m_file;
    const std::string& m_name;
    std::uint64_t m_total = 0;  // the bytes inflated so far
    std::mutex m_mutex;
    std::condition_variable m_wake;  // a chunk is ready, or taken, or the parser stops
    std::deque<std::variant<std::string, CTableError>> m_ready;
    std::vector<std::string> m_spare;
    bool m_stop = false;
    bool m_failed = false;   // the inflating thread ran out of memory
    std::thread m_inflater;  // not joinable: the part is inflated on the calling thread
};

// Streams the part `name` of `archive` through `handler`.
std::optional<CTableError> ParsePart(zip_t* archive, const std::string& name, CXmlHandler& handler)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, name.c_str(), 0, &stat) != 0) {
        return CTableError{"not an XLSX workbook (no " + name + ")"};
    }
    // Refuses a part by its declared size before anything is inflated; when no size is given, the
    // count in ReadChunk is what enforces the limit.
    if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > kMaxPartBytes) {
        return CTableError{name + ": " + std::to_string(stat.size) +
                           " bytes uncompressed, more than the " + std::to_string(kMaxPartBytes) +
                           " a part may have"};
    }
    // Declared before `inflated` and therefore destroyed after it: the thread has been joined by
    // the time the file is closed, on the early returns too.
    std::unique_ptr<zip_file_t, CZipFileClose> file(zip_fopen(archive, name.c_str(), 0));
    if (!file) {
        return CTableError{name + ": cannot be read (" + zip_strerror(archive) + ")"};
    }
    CXmlParse parse(handler, name);
    CInflated inflated(file.get(), name, (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0);
    for (;;) {
        std::variant<std::string, CTableError> chunk = inflated.Next();
        if (CTableError* error = std::get_if<CTableError>(&chunk)) return std::move(*error);
        const std::string& bytes = std::get<std::string>(chunk);
        // The empty chunk doubles as the final call to the parser, so a document that breaks off
        // is reported before success is returned.
        if (auto error = parse.Feed(bytes, bytes.empty())) return error;
        if (bytes.empty()) return std::nullopt;
        // The parser and the handlers have copied what they need from the chunk, so its buffer can
        // be filled again.
        inflated.Recycle(std::move(std::get<std::string>(chunk)));
    }
}

// The parts are read in the order of their dependence: the workbook names the sheets, the
// relationships lead to their parts, and the shared strings and styles must be complete before the
// sheet is parsed. The first error ends the reading.
std::optional<CTableError> ReadFromArchive(zip_t* archive, std::string_view sheet, CTableData& out)
{
    const std::string workbookPart = "xl/workbook.xml";
    if (!HasPart(archive, workbookPart)) {
        return CTableError{"not an XLSX workbook (no xl/workbook.xml)"};
    }
    CWorkbookHandler workbook;
    if (auto error = ParsePart(archive, workbookPart, workbook)) {
        return error;
    }
    CRelsHandler rels;
    const std::string relsPart = "xl/_rels/workbook.xml.rels";
    if (!HasPart(archive, relsPart)) {
        return CTableError{"not an XLSX workbook (no " + relsPart + ")"};
    }
    if (auto error = ParsePart(archive, relsPart, rels)) {
        return error;
    }
    if (workbook.m_sheets.empty()) {
        return CTableError{"the workbook has no sheets"};
    }
    // An empty name asks for the first sheet. Otherwise the name must match byte for byte, and an
    // index equal to the number of sheets means that none did; the message then lists the names
    // there are.
    std::size_t chosen = 0;
    if (!sheet.empty()) {
        chosen = workbook.m_sheets.size();
        for (std::size_t i = 0; i < workbook.m_sheets.size(); ++i) {
            if (workbook.m_sheets[i].first == sheet) {
                chosen = i;
                break;
            }
        }
        if (chosen == workbook.m_sheets.size()) {
            std::string message = "no sheet named \"" + std::string(sheet) + "\" (the sheets: ";
            for (std::size_t i = 0; i < workbook.m_sheets.size(); ++i) {
                message += (i == 0 ? "" : ", ") + workbook.m_sheets[i].first;
            }
            return CTableError{message + ")"};
        }
    }
    const std::string& sheetName = workbook.m_sheets[chosen].first;
    const std::string& relationship = workbook.m_sheets[chosen].second;
    std::string sheetPart;
    std::string sharedPart;
    std::string stylesPart;
    auto endsWith = [](const std::string& text, std::string_view end) {
        return text.ends_with(end);
    };
    for (const auto& target : rels.m_targets) {
        if (target.id == relationship) {
            sheetPart = PartPath(target.target);
        }
        // The type is a URI whose beginning differs between the transitional and the strict form
        // of the format, so its last step alone is compared.
        if (endsWith(target.type, "/sharedStrings")) {
            sharedPart = PartPath(target.target);
        }
        if (endsWith(target.type, "/styles")) {
            stylesPart = PartPath(target.target);
        }
    }
    if (sheetPart.empty() || !HasPart(archive, sheetPart)) {
        return CTableError{"the part of sheet \"" + sheetName + "\" is missing from the workbook"};
    }
    CXlsxContext context;
    context.date1904 = workbook.m_date1904;
    // If no relationship names the part, its customary path is tried. The same is done for the
    // styles below.
    if (sharedPart.empty() && HasPart(archive, "xl/sharedStrings.xml")) {
        sharedPart = "xl/sharedStrings.xml";
    }
    // The part is optional. Without it the list stays empty, and a cell that refers to a shared
    // string then fails in CellText; without styles no number is shown as a date.
    if (!sharedPart.empty() && HasPart(archive, sharedPart)) {
        CSharedStringsHandler shared(context.sharedStrings);
        if (auto error = ParsePart(archive, sharedPart, shared)) {
            return error;
        }
    }
    if (stylesPart.empty() && HasPart(archive, "xl/styles.xml")) {
        stylesPart = "xl/styles.xml";
    }
    if (!stylesPart.empty() && HasPart(archive, stylesPart)) {
        CStylesHandler styles(context.dateStyles);
        if (auto error = ParsePart(archive, stylesPart, styles)) {
            return error;
        }
        styles.Finish();
    }
    CSheetHandler handler(context, out);
    if (auto error = ParsePart(archive, sheetPart, handler)) {
        // Rows read before the error are already in `out`; they are cleared so that a failed read
        // leaves no partial table.
        out = {};
        return error;
    }
    if (auto error = handler.Finish()) {
        out = {};
        return error;
    }
    return std::nullopt;
}

// Separates a file that could not be opened or read from one that was read but is not a usable
// zip, so the user knows whether to look at the path or at the content. The error stays the
// caller's to release.
CTableError OpenError(zip_error_t& error)
{
    if (zip_error_code_zip(&error) == ZIP_ER_OPEN || zip_error_code_zip(&error) == ZIP_ER_NOENT ||
        zip_error_code_zip(&error) == ZIP_ER_READ) {
        return CTableError{std::string("cannot open the file (") + zip_error_strerror(&error) +
                           ")"};
    }
    return CTableError{std::string("not an XLSX workbook (") + zip_error_strerror(&error) + ")"};
}

}  // namespace

std::optional<CTableError> ParseWorkbookXml(std::string_view workbookXml, std::string_view relsXml,
                                            CXlsxWorkbook& out)
{
    // `out` is filled after both parses have succeeded, so it stays empty on an error.
    out = {};
    CWorkbookHandler workbook;
    if (auto error = ParseXml(workbook, "xl/workbook.xml", workbookXml)) {
        return error;
    }
    CRelsHandler rels;
    if (auto error = ParseXml(rels, "xl/_rels/workbook.xml.rels", relsXml)) {
        return error;
    }
    out.date1904 = workbook.m_date1904;
    for (const auto& [name, id] : workbook.m_sheets) {
        // The part stays empty when no relationship has the sheet's id; this is not an error here,
        // unlike in ReadFromArchive.
        CXlsxSheet sheet{name, {}};
        for (const auto& target : rels.m_targets) {
            if (target.id == id) {
                sheet.part = PartPath(target.target);
            }
        }
        out.sheets.push_back(std::move(sheet));
    }
    return std::nullopt;
}

std::optional<CTableError> ParseSharedStringsXml(std::string_view xml,
                                                 std::vector<std::u16string>& out)
{
    out.clear();
    CSharedStringsHandler handler(out);
    if (auto error = ParseXml(handler, "xl/sharedStrings.xml", xml)) {
        // Strings are appended while the parse runs, so those before the error have to be removed.
        out.clear();
        return error;
    }
    return std::nullopt;
}

std::optional<CTableError> ParseStylesXml(std::string_view xml, std::vector<bool>& dateStyles)
{
    // The handler writes to the vector in Finish alone, so after a failed parse it is still empty.
    dateStyles.clear();
    CStylesHandler handler(dateStyles);
    if (auto error = ParseXml(handler, "xl/styles.xml", xml)) {
        return error;
    }
    handler.Finish();
    return std::nullopt;
}

std::optional<CTableError> ParseSheetXml(std::string_view xml, const CXlsxContext& context,
                                         CTableData& out)
{
    out = {};
    CSheetHandler handler(context, out);
    // "sheet" is the name used in messages about malformed XML, as the real path of the part is
    // not known here.
    auto error = ParseXml(handler, "sheet", xml);
    if (!error) {
        error = handler.Finish();
    }
    if (error) {
        out = {};
    }
    return error;
}

std::optional<std::u16string> XlsxDateText(double serial, bool date1904)
{
    // The last day Excel shows, 9999-12-31, is serial 2958465 in the 1900 system.
    constexpr double kLastSerial = 2958466.0;
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    if (!(serial >= 0 && serial < kLastSerial)) {
        return std::nullopt;
    }
    // Rounding to whole seconds comes before the split into day and time, so that a carry reaches
    // the date: 0.9999999 is 86399.99 seconds, rounds to 86400 and becomes day 1 at midnight, not
    // 24:00:00.
    const auto seconds = static_cast<std::int64_t>(std::llround(serial * 86400.0));
    const std::int64_t days = seconds / 86400;
    const std::int64_t secondOfDay = seconds % 86400;
    // Checked again on whole days, since rounding can carry a serial just under the limit over it,
    // and since the 1904 system reaches the same last day 1462 serials earlier.
    if (days >= static_cast<std::int64_t>(kLastSerial) - (date1904 ? 1462 : 0)) {
        return std::nullopt;
    }
    std::u16string text;
    // In the 1900 system a serial below 1 is a time without a date: 0.25 gives "06:00:00". In the
    // 1904 system day 0 is a real date and is written.
    if (days > 0 || date1904) {
        std::int64_t year = 0;
        unsigned month = 0;
        unsigned day = 0;
        if (!date1904 && days == 60) {
            // Excel's 1900 system holds 1900-02-29, which never was, as serial 60.
            year = 1900;
            month = 2;
            day = 29;
        } else {
            // Days from 1970-01-01 of the system's day 0: 1904-01-01 is -24107; in the 1900
            // system serial 1 is 1900-01-01 (day 0 is 1899-12-31, -25568) up to 59, and from 61
            // on one day less for the 29 February before.
            const std::int64_t epoch = date1904 ? -24107 : (days < 60 ? -25568 : -25569);
            // Serial 59 gives -25509, 1900-02-28, and serial 61 gives -25508, 1900-03-01, so the
            // real days join up on both sides of serial 60. Serial 45293.5 gives 2024-01-02 and
            // leaves 43200 seconds, which makes "2024-01-02 12:00:00".
            CivilFromDays(epoch + days, year, month, day);
        }
        AppendDigits(text, year, 4);
        text += u'-';
        AppendDigits(text, month, 2);
        text += u'-';
        AppendDigits(text, day, 2);
        if (secondOfDay == 0) {
            return text;
        }
        text += u' ';
    }
    AppendDigits(text, secondOfDay / 3600, 2);
    text += u':';
    AppendDigits(text, secondOfDay / 60 % 60, 2);
    text += u':';
    AppendDigits(text, secondOfDay % 60, 2);
    return text;
}

std::u16string XlsxNumberText(double value)
{
    // Negative zero equals zero as well, so it is written "0" and not "-0".
    if (value == 0) {
        return u"0";
    }
    // As Python's repr() writes a float (what pandas shows), without its ".0": the shortest
    // digits that read back the same, in fixed notation for decimal exponents -4 to 15 and in
    // scientific notation otherwise (1e+20, 1.2345678901234567e+19, 1e-05).
    char buffer[64];
    const auto scientific =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const char* e = std::find(buffer, scientific.ptr, 'e');
    int exponent = 0;
    // from_chars reads a minus sign but not a plus sign, so "e+03" is read from the digits and
    // "e-05" from the sign.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), scientific.ptr, exponent);
    // 1500 has the exponent 3 and is written "1500"; 0.0001 has -4 and stays fixed; 1e16 has 16
    // and is written "1e+16". The fixed form may overwrite the buffer, because the exponent has
    // already been read.
    if (exponent >= -4 && exponent < 16) {
        const auto fixed =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        return std::u16string(buffer, fixed.ptr);
    }
    return std::u16string(buffer, scientific.ptr);
}

std::optional<CTableError> ReadXlsxTable(const std::string& path, std::string_view sheet,
                                         CTableData& out)
{
    out = {};
    int code = 0;
    CZipPtr archive(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!archive) {
        zip_error_t error;
        // zip_open reports a bare code; it is wrapped in a zip_error_t so that OpenError can serve
        // both ways of opening. The message copies the error's text and so has to be made before
        // zip_error_fini releases it.
        zip_error_init_with_code(&error, code);
        CTableError message = OpenError(error);
        zip_error_fini(&error);
        return message;
    }
    return ReadFromArchive(archive.get(), sheet, out);
}

std::optional<CTableError> ReadXlsxTableFromBuffer(std::string_view bytes, std::string_view sheet,
                                                   CTableData& out)
{
    out = {};
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the bytes. They are not copied either, so `bytes` must stay
    // valid while the archive is open, which is until this function returns.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        CTableError message = OpenError(error);
        zip_error_fini(&error);
        return message;
    }
    CZipPtr archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        // An opened archive takes over the source and releases it when it is discarded. When
        // opening fails the source still belongs to this function.
        zip_source_free(source);
        CTableError message = OpenError(error);
        zip_error_fini(&error);
        return message;
    }
    zip_error_fini(&error);
    return ReadFromArchive(archive.get(), sheet, out);
}

}  // namespace veldane
