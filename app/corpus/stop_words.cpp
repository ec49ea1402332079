// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/stop_words.h"

#include "text/normalization.h"

namespace veldane {

CStopWords CStopWords::FromText(std::u16string_view text)
{
    CStopWords words;
    std::unordered_set<std::u16string_view> seen;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos) end = text.size();
        const std::u16string_view line = text.substr(start, end - start);
        if (!line.empty() && seen.insert(line).second) words.m_words.emplace_back(line);
        start = end + 1;
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') ++start;
    }
    words.Index();
    return words;
}

bool CStopWords::Contains(std::u16string_view text) const noexcept
{
    return m_index.find(text) != m_index.end();
}

void CStopWords::Normalize(Normalization form)
{
    if (form == Normalization::None) return;
    std::vector<std::u16string> normalized;
    std::unordered_set<std::u16string> seen;
    for (std::u16string& word : m_words) {
        // A word too long for ICU stays as it is: no keyword that long can match it anyway.
        static_cast<void>(veldane::Normalize(word, form));
        if (seen.insert(word).second) normalized.push_back(std::move(word));
    }
    m_words = std::move(normalized);
    Index();
}

void CStopWords::Index()
{
    // The views are made only once every word has its place: a vector that grows moves short
    // strings' characters with them.
    m_index.clear();
    m_index.reserve(m_words.size());
    for (const std::u16string& word : m_words) m_index.insert(word);
}

CStopWordsResult ReadStopWords(const std::string& path)
{
    CStopWordsResult result;
    CReadOptions options;
    options.encoding = Encoding::Utf8;
    result.read = ReadTextFile(path, options);
    if (result.read.status == ReadStatus::Ok) {
        result.words = CStopWords::FromText(result.read.text);
        result.read.text = std::u16string();
    }
    return result;
}

}  // namespace veldane
