#include "report/keyword_table.h"

#include <algorithm>
#include <array>
#include <thread>

#include "base/background_task.h"
#include "base/large_buffer.h"
#include "report/decimal.h"
#include "report/kind_names.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// Writes the cells of one row into a growing UTF-16 text.
class CUtf16Row {
public:
    explicit CUtf16Row(std::u16string& out) noexcept : m_out(out) {}
    void Text(std::u16string_view text) { m_out += text; }
    void Kind(CharClass kind) { m_out += KindDisplayName(kind); }
    void Number(long long value) { AppendDecimal(m_out, value); }
    void Char(char c) { m_out += static_cast<char16_t>(c); }

private:
    std::u16string& m_out;
};

// The kinds' display names in UTF-8, made once.
const std::array<std::string, KindNumber(CharClass::Compound) + 1>& Utf8KindNames()
{
    static const auto names = [] {
        std::array<std::string, KindNumber(CharClass::Compound) + 1> result;
        for (std::size_t kind = 0; kind < result.size(); ++kind)
            AppendUtf8(result[kind], KindDisplayName(static_cast<std::int32_t>(kind)));
        return result;
    }();
    return names;
}

// Writes the cells of one row as UTF-8 into room reserved beforehand: at most 3 bytes per
// unit of text and kUtf8RowExtra bytes for the rest.
class CUtf8Row {
public:
    explicit CUtf8Row(char* out) noexcept : m_out(out) {}
    void Text(std::u16string_view text) noexcept { m_out = WriteUtf8(m_out, text); }
    void Kind(CharClass kind) noexcept
    {
        const auto& names = Utf8KindNames();
        const auto index = static_cast<std::size_t>(KindNumber(kind));
        if (index < names.size())
            m_out = std::copy(names[index].begin(), names[index].end(), m_out);
    }
    void Number(long long value) noexcept { m_out = WriteDecimal(m_out, value); }
    void Char(char c) noexcept { *m_out++ = c; }
    char* End() const noexcept { return m_out; }

private:
    char* m_out;
};

// The kind name, two numbers and four separators fit in this many bytes.
constexpr std::size_t kUtf8RowExtra = 64;

// The one writer of a row: its first `columnCount` cells, tab-separated, and "\n".
template <typename Row>
void WriteRow(Row& row, std::u16string_view text, CharClass kind, std::int32_t frequency,
              int columnCount)
{
    for (int column = 0; column < columnCount; ++column) {
        if (column > 0) row.Char('\t');
        switch (column) {
            case 0:
                row.Text(text);
                break;
            case 1:
                row.Kind(kind);
                break;
            case 2:
                row.Number(static_cast<long long>(text.size()));
                break;
            case 3:
                row.Number(frequency);
                break;
            default:  // columns beyond the table are empty cells
                break;
        }
    }
    row.Char('\n');
}

// Appends the rows of [row, end) to `out` as UTF-8, straight into the text, some rows at a
// time, so that only about the bytes written are ever touched.
void AppendUtf8Rows(std::string& out, std::span<const CKeywordCount>::iterator row,
                    std::span<const CKeywordCount>::iterator end)
{
    auto room = [](const CKeywordCount& keyword) {
        return 3 * keyword.text.size() + kUtf8RowExtra;
    };
    std::size_t total = out.size();
    for (auto r = row; r != end; ++r) total += room(*r);
    ReserveLarge(out, total);
    constexpr std::size_t kGroupBytes = 65536;
    while (row != end) {
        std::size_t groupBytes = 0;
        auto groupEnd = row;
        for (; groupEnd != end && groupBytes < kGroupBytes; ++groupEnd)
            groupBytes += room(*groupEnd);
        const std::size_t used = out.size();
        out.resize(used + groupBytes);
        CUtf8Row writer(out.data() + used);
        for (; row != groupEnd; ++row)
            WriteRow(writer, row->text, row->kind, row->frequency, kKeywordColumnCount);
        out.resize(static_cast<std::size_t>(writer.End() - out.data()));
    }
}

}  // namespace

std::u16string CellText(const CKeyword& keyword, int column)
{
    std::u16string out;
    CUtf16Row cell(out);
    switch (column) {
        case 0:
            cell.Text(keyword.GetText());
            break;
        case 1:
            cell.Kind(keyword.GetKind());
            break;
        case 2:
            cell.Number(keyword.GetLength());
            break;
        case 3:
            cell.Number(keyword.GetFrequency());
            break;
        default:
            break;
    }
    return out;
}

void AppendKeywordRow(std::u16string& out, const CKeyword& keyword, int columnCount)
{
    CUtf16Row row(out);
    WriteRow(row, keyword.GetText(), keyword.GetKind(), keyword.GetFrequency(), columnCount);
}

std::u16string BuildKeywordTsv(std::span<const CKeyword* const> keywords)
{
    std::u16string out;
    for (const CKeyword* keyword : keywords) AppendKeywordRow(out, *keyword);
    return out;
}

std::string BuildKeywordTsvUtf8(std::span<const CKeywordCount> keywords)
{
    std::string out;
    constexpr std::size_t kRowsForTwoThreads = 65536;
    if (keywords.size() < kRowsForTwoThreads || std::thread::hardware_concurrency() < 2) {
        AppendUtf8Rows(out, keywords.begin(), keywords.end());
        return out;
    }
    const auto middle = keywords.begin() + static_cast<std::ptrdiff_t>(keywords.size() / 2);
    std::string second;
    CBackgroundTask helper([&] { AppendUtf8Rows(second, middle, keywords.end()); });
    AppendUtf8Rows(out, keywords.begin(), middle);
    helper.Join();
    out += second;
    return out;
}

}  // namespace veldane
