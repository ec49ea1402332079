// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/ngrams.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/radix_sort.h"
#include "base/text_hash.h"

namespace veldane {

namespace {

constexpr char16_t kPartingUnits[] = {u'\n', u'\r', u'\u2028', u'\u2029', u'。',
                                      u'．', u'！', u'？',     u'!',      u'?'};

// The hash of a sequence of token numbers, taken one number at a time so that the n-grams
// that start at one token share the work: Step for each number, then End with the length.
constexpr std::uint64_t kHashSeed = 0x9E3779B97F4A7C15ull;

std::uint64_t Step(std::uint64_t h, std::uint32_t token) noexcept
{
    return std::rotl((h ^ token) * 0xFF51AFD7ED558CCDull, 29);
}

std::uint64_t End(std::uint64_t h, std::size_t n) noexcept
{
    h ^= n;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

}  // namespace

bool PartsNgrams(std::u16string_view gap) noexcept
{
    for (const char16_t unit : gap) {
        if (std::find(std::begin(kPartingUnits), std::end(kPartingUnits), unit) !=
            std::end(kPartingUnits))
            return true;
    }
    return false;
}

CNgramCounts::CNgramCounts(std::size_t minN, std::size_t maxN) : m_minN(minN), m_maxN(maxN) {}

std::uint32_t CNgramCounts::TokenNumber(std::u16string_view text)
{
    const std::uint64_t hash = TextHash(text);
    const auto [slot, added] = m_tokenTable.FindOrAdd(
        hash,
        [&](const CNumberSlot& s) {
            return s.hash == hash && TokenText(s.numberPlusOne - 1) == text;
        },
        [&](CNumberSlot& s) {
            m_tokens.push_back({m_tokenTexts.size(), static_cast<std::uint32_t>(text.size())});
            m_tokenTexts.append(text);
            s.hash = hash;
            s.numberPlusOne = static_cast<std::uint32_t>(m_tokens.size());
        });
    static_cast<void>(added);
    return slot->numberPlusOne - 1;
}

CNgramCounts::CGram& CNgramCounts::Find(const std::uint32_t* ids, std::size_t n, std::uint64_t hash,
                                        CDocumentPosition first, CharClass kind)
{
    const auto [slot, added] = m_gramTable.FindOrAdd(
        hash,
        [&](const CNumberSlot& s) {
            if (s.hash != hash) return false;
            const CGram& gram = m_grams[s.numberPlusOne - 1];
            return gram.n == n &&
                   std::memcmp(m_ids.data() + gram.ids, ids, n * sizeof(std::uint32_t)) == 0;
        },
        [&](CNumberSlot& s) {
            m_grams.push_back({.ids = m_ids.size(),
                               .first = first,
                               .kind = kind,
                               .n = static_cast<std::uint8_t>(n)});
            m_ids.insert(m_ids.end(), ids, ids + n);
            s.hash = hash;
            s.numberPlusOne = static_cast<std::uint32_t>(m_grams.size());
        });
    static_cast<void>(added);
    return m_grams[slot->numberPlusOne - 1];
}

void CNgramCounts::CountRun(std::uint32_t document, std::size_t begin, std::size_t end,
                            const std::vector<CKeyword>& keywords)
{
    const std::uint32_t* tokens = m_streamTokens.data();
    for (std::size_t start = begin; start < end; ++start) {
        const auto position = static_cast<std::int32_t>(m_stream[start] >> 32);
        const CDocumentPosition at{document, position};
        std::uint64_t h = kHashSeed;
        const std::size_t most = std::min(m_maxN, end - start);
        for (std::size_t n = 1; n <= most; ++n) {
            h = Step(h, tokens[start + n - 1]);
            if (n < m_minN) continue;
            const CharClass kind =
                n == 1 ? keywords[static_cast<std::uint32_t>(m_stream[start])].GetKind()
                       : CharClass::Compound;
            CGram& gram = Find(tokens + start, n, End(h, n), at, kind);
            ++gram.frequency;
            if (gram.lastDocument != document + 1) {
                ++gram.documents;
                gram.lastDocument = document + 1;
            }
            if (at < gram.first) {
                gram.first = at;
                gram.kind = kind;
            }
        }
    }
}

void CNgramCounts::AddDocument(std::uint32_t document, const CAnalysis& analysis)
{
    const std::vector<CKeyword>& keywords = analysis.Keywords();
    m_recordTokens.resize(keywords.size());
    std::size_t total = 0;
    for (std::size_t id = 0; id < keywords.size(); ++id) {
        m_recordTokens[id] = TokenNumber(std::u16string_view(keywords[id].GetText()));
        total += keywords[id].GetOccurrences().size();
    }
    // The tokens as (position, record) pairs sorted on the position: no two tokens start at
    // one position, so the order is that of the text.
    m_stream.clear();
    m_stream.reserve(total);
    for (std::size_t id = 0; id < keywords.size(); ++id) {
        for (const COccurrence& occurrence : keywords[id].GetOccurrences()) {
            m_stream.push_back(
                std::uint64_t{static_cast<std::uint32_t>(occurrence.position)} << 32 | id);
        }
    }
    RadixSort(
        m_stream, [](std::uint64_t token) { return token; }, 4, 8);
    m_streamTokens.resize(m_stream.size());
    for (std::size_t i = 0; i < m_stream.size(); ++i)
        m_streamTokens[i] = m_recordTokens[static_cast<std::uint32_t>(m_stream[i])];
    // A run of tokens ends where the text between two of them holds a line break or a
    // sentence end. A record's text may be shorter than the source it stands for (letters
    // joined across a space), so the text after it is looked at from its end or from the next
    // token, whichever comes first.
    const std::u16string_view text = analysis.SourceText();
    std::size_t begin = 0;
    for (std::size_t i = 1; i < m_stream.size(); ++i) {
        const std::size_t before =
            static_cast<std::size_t>(m_stream[i - 1] >> 32) +
            keywords[static_cast<std::uint32_t>(m_stream[i - 1])].GetLength();
        const auto position = static_cast<std::size_t>(m_stream[i] >> 32);
        const std::size_t from = std::min(before, position);
        if (PartsNgrams(text.substr(from, position - from))) {
            CountRun(document, begin, i, keywords);
            begin = i;
        }
    }
    CountRun(document, begin, m_stream.size(), keywords);
}

void CNgramCounts::Merge(const CNgramCounts& other)
{
    std::vector<std::uint32_t> numbers(other.m_tokens.size());
    for (std::uint32_t t = 0; t < other.m_tokens.size(); ++t)
        numbers[t] = TokenNumber(other.TokenText(t));
    std::uint32_t ids[kMaxNgramLength];
    for (const CGram& theirs : other.m_grams) {
        std::uint64_t h = kHashSeed;
        for (std::size_t k = 0; k < theirs.n; ++k) {
            ids[k] = numbers[other.m_ids[theirs.ids + k]];
            h = Step(h, ids[k]);
        }
        CGram& gram = Find(ids, theirs.n, End(h, theirs.n), theirs.first, theirs.kind);
        gram.frequency += theirs.frequency;
        gram.documents += theirs.documents;
        if (theirs.first < gram.first) {
            gram.first = theirs.first;
            gram.kind = theirs.kind;
        }
    }
}

CMeasureTable CNgramCounts::Table(std::u16string& texts) const
{
    // The n-grams by first occurrence: stably by n, then by document and position.
    struct CPlace {
        std::uint64_t place = 0;
        std::uint32_t gram = 0;
    };
    std::vector<CPlace> order(m_grams.size());
    std::size_t length = 0;
    for (std::uint32_t g = 0; g < m_grams.size(); ++g) {
        const CGram& gram = m_grams[g];
        order[g] = {std::uint64_t{gram.first.document} << 32 |
                        static_cast<std::uint32_t>(gram.first.position),
                    g};
        length += std::size_t{gram.n} - 1;
        for (std::size_t k = 0; k < gram.n; ++k) length += m_tokens[m_ids[gram.ids + k]].length;
    }
    RadixSort(
        order, [this](const CPlace& p) { return std::uint64_t{m_grams[p.gram].n}; }, 0, 1);
    RadixSort(order, [](const CPlace& p) { return p.place; });
    texts.clear();
    texts.reserve(length);
    std::vector<std::size_t> starts;
    starts.reserve(order.size() + 1);
    for (const CPlace& p : order) {
        const CGram& gram = m_grams[p.gram];
        starts.push_back(texts.size());
        for (std::size_t k = 0; k < gram.n; ++k) {
            if (k > 0) texts += u' ';
            texts += TokenText(m_ids[gram.ids + k]);
        }
    }
    starts.push_back(texts.size());
    CMeasureTable table;
    table.columns = {{.name = "n", .integer = true}};
    table.rows.resize(order.size());
    table.values.resize(order.size());
    const std::u16string_view all(texts);
    for (std::size_t r = 0; r < order.size(); ++r) {
        const CGram& gram = m_grams[order[r].gram];
        table.rows[r] = {.text = all.substr(starts[r], starts[r + 1] - starts[r]),
                         .kind = gram.kind,
                         .frequency = gram.frequency,
                         .documents = gram.documents,
                         .positions = {}};
        table.values[r] = gram.n;
    }
    return table;
}

}  // namespace veldane
