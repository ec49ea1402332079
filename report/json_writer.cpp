#include "report/json_writer.h"

#include <cstdint>

#include "report/decimal.h"
#include "text/utf8.h"

namespace veldane {

namespace {

void AppendUnicodeEscape(std::string& out, char16_t unit)
{
    constexpr char kHexDigits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out.push_back(kHexDigits[(unit >> shift) & 0xF]);
    }
}

}  // namespace

void AppendJsonString(std::string& out, std::u16string_view text)
{
    out.push_back('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        switch (unit) {
            case u'"':
                out += "\\\"";
                continue;
            case u'\\':
                out += "\\\\";
                continue;
            case u'\b':
                out += "\\b";
                continue;
            case u'\f':
                out += "\\f";
                continue;
            case u'\n':
                out += "\\n";
                continue;
            case u'\r':
                out += "\\r";
                continue;
            case u'\t':
                out += "\\t";
                continue;
            default:
                break;
        }
        if (unit < 0x20) {
            AppendUnicodeEscape(out, unit);
        } else if (unit < 0xD800 || unit > 0xDFFF) {
            AppendCodePoint(out, unit);
        } else if (unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, text.substr(i, 2));
            ++i;
        } else {
            AppendUnicodeEscape(out, unit);
        }
    }
    out.push_back('"');
}

std::string BuildAnalysisJson(std::u16string_view segmentedText,
                              const std::vector<CKeyword>& keywords)
{
    std::string out;
    out += "{\"segmented\": ";
    AppendJsonString(out, segmentedText);
    out += ", \"keywords\": [";
    bool firstKeyword = true;
    for (const CKeyword& keyword : keywords) {
        out += firstKeyword ? "{\"text\": " : ", {\"text\": ";
        firstKeyword = false;
        AppendJsonString(out, keyword.GetText());
        out += ", \"kind\": ";
        AppendDecimal(out, KindNumber(keyword.GetKind()));
        out += ", \"length\": ";
        AppendDecimal(out, keyword.GetLength());
        out += ", \"frequency\": ";
        AppendDecimal(out, keyword.GetFrequency());
        out += ", \"positions\": [";
        bool firstPosition = true;
        for (const COccurrence& occurrence : keyword.GetOccurrences()) {
            if (!firstPosition) {
                out += ", ";
            }
            firstPosition = false;
            AppendDecimal(out, occurrence.position);
        }
        out += "]}";
    }
    out += "]}\n";
    return out;
}

}  // namespace veldane
