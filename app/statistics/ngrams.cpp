// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/ngrams.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "base/background_task.h"
#include "base/radix_sort.h"
#include "base/text_hash.h"

namespace veldane {

namespace {

// The hash of a sequence of token numbers, taken one number at a time so that the n-grams
// that start at one token share the work: Step for each number, then End with the length.
constexpr std::uint64_t kHashSeed = 0x9E3779B97F4A7C15ull;

// The tokens of a document, or the n-grams of counts to merge, from which the tables are
// filled on several threads: enough that each thread's pass outweighs starting it.
constexpr std::size_t kTokensPerThread = std::size_t{1} << 18;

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

// Sorts `tokens`, (position << 32 | record) pairs, by their positions, stably, 16 bits at a
// time (a text's positions fit in two passes); a long stream's parts are counted and moved on
// several threads at once, each part's tokens of one digit after those of the parts before.
void SortByPosition(CLargeVector<std::uint64_t>& tokens, CLargeVector<std::uint64_t>& scratch)
{
    constexpr std::size_t kDigits = std::size_t{1} << 16;
    const std::size_t parts = tokens.size() < kTokensPerThread ? 1 : PartsFor(tokens.size(), 1);
    scratch.resize(tokens.size());
    std::vector<std::size_t> starts(parts * kDigits);
    for (unsigned shift = 32; shift < 64; shift += 16) {
        const auto digit = [shift](std::uint64_t token) {
            return static_cast<std::size_t>(token >> shift & 0xFFFF);
        };
        std::fill(starts.begin(), starts.end(), 0);
        RunOverRanges(tokens.size(), parts,
                      [&](std::size_t part, std::size_t begin, std::size_t end) {
                          std::size_t* counts = starts.data() + part * kDigits;
                          for (std::size_t i = begin; i < end; ++i) ++counts[digit(tokens[i])];
                      });
        std::size_t zeros = 0;
        for (std::size_t part = 0; part < parts; ++part) zeros += starts[part * kDigits];
        if (zeros == tokens.size()) continue;  // every token has digit 0
        std::size_t start = 0;
        for (std::size_t d = 0; d < kDigits; ++d) {
            for (std::size_t part = 0; part < parts; ++part)
                start += std::exchange(starts[part * kDigits + d], start);
        }
        RunOverRanges(tokens.size(), parts,
                      [&](std::size_t part, std::size_t begin, std::size_t end) {
                          std::size_t* places = starts.data() + part * kDigits;
                          for (std::size_t i = begin; i < end; ++i)
                              scratch[places[digit(tokens[i])]++] = tokens[i];
                      });
        tokens.swap(scratch);
    }
}

}  // namespace

bool PartsNgrams(std::u16string_view gap) noexcept
{
    // Most gaps are a few hiragana long: each unit is tested against the ASCII ones by a mask
    // and against the others only when it is one of their rare high values.
    constexpr std::uint64_t kAscii = std::uint64_t{1} << u'\n' | std::uint64_t{1} << u'\r' |
                                     std::uint64_t{1} << u'!' | std::uint64_t{1} << u'?';
    for (const char16_t unit : gap) {
        if (unit < 64) {
            if ((kAscii >> unit & 1) != 0) return true;
        } else if (unit == u'。' || unit == u'．' || unit == u'！' || unit == u'？' ||
                   unit == u'\u2028' || unit == u'\u2029') {
            return true;
        }
    }
    return false;
}

CNgramCounts::CNgramCounts(std::size_t minN, std::size_t maxN)
    : m_minN(minN), m_maxN(maxN), m_parts(kParts)
{
}

std::size_t CNgramCounts::Size() const noexcept
{
    std::size_t size = 0;
    for (const CShard& part : m_parts) size += part.grams.size();
    return size;
}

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

CNgramCounts::CGram& CNgramCounts::CShard::Find(const std::uint32_t* tokens, std::size_t n,
                                                std::uint64_t hash, CDocumentPosition first,
                                                CharClass kind)
{
    const auto [slot, added] = table.FindOrAdd(
        hash,
        [&](const CNumberSlot& s) {
            if (s.hash != hash) return false;
            const CGram& gram = grams[s.numberPlusOne - 1];
            // A few numbers each: compared in place, without a call.
            return gram.n == n && std::equal(tokens, tokens + n, ids.data() + gram.ids);
        },
        [&](CNumberSlot& s) {
            grams.push_back({.ids = ids.size(),
                             .first = first,
                             .kind = kind,
                             .n = static_cast<std::uint8_t>(n)});
            ids.insert(ids.end(), tokens, tokens + n);
            s.hash = hash;
            s.numberPlusOne = static_cast<std::uint32_t>(grams.size());
        });
    static_cast<void>(added);
    return grams[slot->numberPlusOne - 1];
}

void CNgramCounts::CountStream(std::uint32_t document, std::size_t part)
{
    // Each n-gram's home slot is loaded into the caches kAhead n-grams before it is looked up,
    // so that the look-ups do not wait for memory one after the other.
    constexpr std::size_t kAhead = 16;
    struct CPending {
        std::uint64_t hash = 0;
        std::size_t start = 0;
        std::size_t n = 0;
    };
    CPending pending[kAhead];
    std::size_t waiting = 0;
    std::size_t next = 0;  // the oldest of the pending n-grams once kAhead wait
    const std::uint32_t* tokens = m_streamTokens.data();
    const auto count = [&](const CPending& p) {
        const CDocumentPosition at{document, static_cast<std::int32_t>(m_stream[p.start] >> 32)};
        const CharClass kind = p.n == 1
                                   ? m_recordKinds[static_cast<std::uint32_t>(m_stream[p.start])]
                                   : CharClass::Compound;
        CGram& gram = m_parts[p.hash >> kPartShift].Find(tokens + p.start, p.n, p.hash, at, kind);
        ++gram.frequency;
        if (gram.lastDocument != document + 1) {
            ++gram.documents;
            gram.lastDocument = document + 1;
        }
        if (at < gram.first) {
            gram.first = at;
            gram.kind = kind;
        }
    };
    for (std::size_t r = 0; r + 1 < m_runs.size(); ++r) {
        const std::size_t end = m_runs[r + 1];
        for (std::size_t start = m_runs[r]; start < end; ++start) {
            std::uint64_t h = kHashSeed;
            const std::size_t most = std::min(m_maxN, end - start);
            for (std::size_t n = 1; n <= most; ++n) {
                h = Step(h, tokens[start + n - 1]);
                if (n < m_minN) continue;
                const std::uint64_t hash = End(h, n);
                if (part != kParts && (hash >> kPartShift) != part) continue;
                m_parts[hash >> kPartShift].table.Prefetch(hash);
                if (waiting < kAhead) {
                    pending[waiting++] = {hash, start, n};
                    continue;
                }
                count(pending[next]);
                pending[next] = {hash, start, n};
                next = (next + 1) % kAhead;
            }
        }
    }
    for (std::size_t k = 0; k < waiting; ++k) count(pending[(next + k) % kAhead]);
}

void CNgramCounts::AddDocument(std::uint32_t document, const CAnalysis& analysis)
{
    // The records' occurrences, or the positions that an analysis without records kept.
    const std::vector<CKeywordCount>& counts = analysis.Counts();
    const bool records = analysis.Options().keepOccurrences;
    m_recordTokens.resize(counts.size());
    m_recordKinds.resize(counts.size());
    std::size_t total = 0;
    for (std::size_t id = 0; id < counts.size(); ++id) {
        m_recordTokens[id] = TokenNumber(counts[id].text);
        m_recordKinds[id] = counts[id].kind;
        total += static_cast<std::size_t>(counts[id].frequency);
    }
    // The tokens as (position, record) pairs sorted on the position: no two tokens start at
    // one position, so the order is that of the text.
    m_stream.clear();
    m_stream.reserve(total);
    const auto add = [this](std::int32_t position, std::size_t id) {
        m_stream.push_back(std::uint64_t{static_cast<std::uint32_t>(position)} << 32 | id);
    };
    for (std::size_t id = 0; id < counts.size(); ++id) {
        if (records) {
            for (const COccurrence& occurrence : analysis.Keywords()[id].GetOccurrences())
                add(occurrence.position, id);
        } else {
            for (const std::int32_t position : analysis.Positions(id)) add(position, id);
        }
    }
    SortByPosition(m_stream, m_scratch);
    m_tokensCounted += static_cast<std::int64_t>(m_stream.size());
    m_streamTokens.resize(m_stream.size());
    for (std::size_t i = 0; i < m_stream.size(); ++i)
        m_streamTokens[i] = m_recordTokens[static_cast<std::uint32_t>(m_stream[i])];
    // A run of tokens ends where the text between two of them holds a line break or a
    // sentence end. A record's text may be shorter than the source it stands for (letters
    // joined across a space), so the text after it is looked at from its end or from the next
    // token, whichever comes first.
    const std::u16string_view text = analysis.SourceText();
    // The tokens that begin a run, a long stream's parts found on several threads at once.
    const std::size_t parts = m_stream.size() < kTokensPerThread ? 1 : kParts;
    m_partRuns.resize(parts);
    RunOverRanges(m_stream.size(), parts,
                  [&](std::size_t part, std::size_t begin, std::size_t end) {
                      std::vector<std::size_t>& runs = m_partRuns[part];
                      runs.clear();
                      for (std::size_t i = std::max<std::size_t>(begin, 1); i < end; ++i) {
                          const std::size_t before =
                              static_cast<std::size_t>(m_stream[i - 1] >> 32) +
                              counts[static_cast<std::uint32_t>(m_stream[i - 1])].text.size();
                          const auto position = static_cast<std::size_t>(m_stream[i] >> 32);
                          const std::size_t from = std::min(before, position);
                          if (PartsNgrams(text.substr(from, position - from))) runs.push_back(i);
                      }
                  });
    m_runs.assign(1, 0);
    for (const std::vector<std::size_t>& runs : m_partRuns)
        m_runs.insert(m_runs.end(), runs.begin(), runs.end());
    m_runs.push_back(m_stream.size());
    // A long document's tables are filled at once, each thread going through the whole stream
    // and counting the n-grams of its own table; a short one's in one pass.
    if (m_stream.size() < kTokensPerThread) {
        CountStream(document, kParts);
    } else {
        // A long document's n-grams are many: each table's arrays get room for a share of
        // them at once, on huge pages, which are touched only as they fill.
        const std::size_t lengths = m_maxN - m_minN + 1;
        const std::size_t share = m_stream.size() * lengths / kParts;
        for (CShard& part : m_parts) {
            if (part.grams.capacity() < share) ReserveLarge(part.grams, part.grams.size() + share);
            if (part.ids.capacity() < share * m_maxN)
                ReserveLarge(part.ids, part.ids.size() + share * m_maxN);
        }
        RunInParts(kParts, [&](std::size_t part) { CountStream(document, part); });
    }
}

void CNgramCounts::Merge(const CNgramCounts& other)
{
    std::vector<std::uint32_t> numbers(other.m_tokens.size());
    for (std::uint32_t t = 0; t < other.m_tokens.size(); ++t)
        numbers[t] = TokenNumber(other.TokenText(t));
    m_tokensCounted += other.m_tokensCounted;
    // Each of this counts' tables takes the n-grams of `other` that fall into it, as their
    // tokens' numbers here say.
    const auto merge = [&](std::size_t part) {
        std::uint32_t tokens[kMaxNgramLength];
        for (const CShard& theirShard : other.m_parts) {
            for (const CGram& theirs : theirShard.grams) {
                std::uint64_t h = kHashSeed;
                for (std::size_t k = 0; k < theirs.n; ++k) {
                    tokens[k] = numbers[theirShard.ids[theirs.ids + k]];
                    h = Step(h, tokens[k]);
                }
                const std::uint64_t hash = End(h, theirs.n);
                if ((hash >> kPartShift) != part) continue;
                CGram& gram = m_parts[part].Find(tokens, theirs.n, hash, theirs.first, theirs.kind);
                gram.frequency += theirs.frequency;
                gram.documents += theirs.documents;
                if (theirs.first < gram.first) {
                    gram.first = theirs.first;
                    gram.kind = theirs.kind;
                }
            }
        }
    };
    if (other.Size() < kTokensPerThread) {
        for (std::size_t part = 0; part < kParts; ++part) merge(part);
    } else {
        RunInParts(kParts, merge);
    }
}

CMeasureTable CNgramCounts::Table(std::u16string& texts) const
{
    // The n-grams by first occurrence: stably by n, then by document and position.
    struct CPlace {
        std::uint64_t place = 0;
        std::uint32_t gram = 0;
        std::uint8_t part = 0;
        std::uint8_t n = 0;
    };
    CLargeVector<CPlace> order;
    order.reserve(Size());
    for (std::uint32_t p = 0; p < kParts; ++p) {
        const std::vector<CGram>& grams = m_parts[p].grams;
        for (std::uint32_t g = 0; g < grams.size(); ++g) {
            const CGram& gram = grams[g];
            order.push_back({std::uint64_t{gram.first.document} << 32 |
                                 static_cast<std::uint32_t>(gram.first.position),
                             g, static_cast<std::uint8_t>(p), gram.n});
        }
    }
    RadixSort(
        order, [](const CPlace& p) { return std::uint64_t{p.n}; }, 0, 1);
    RadixSort(order, [](const CPlace& p) { return p.place; });
    const auto gramOf = [this](const CPlace& p) -> const CGram& {
        return m_parts[p.part].grams[p.gram];
    };
    // Each row's text is written at its place in one buffer, a long table's in parts at once.
    const std::size_t rows = order.size();
    const std::size_t parts = PartsFor(rows, kRowsPerPart);
    CLargeVector<std::size_t> starts(rows + 1, 0);
    RunOverRanges(rows, parts, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            const CGram& gram = gramOf(order[r]);
            const std::vector<std::uint32_t>& ids = m_parts[order[r].part].ids;
            std::size_t length = std::size_t{gram.n} - 1;
            for (std::size_t k = 0; k < gram.n; ++k) length += m_tokens[ids[gram.ids + k]].length;
            starts[r + 1] = length;
        }
    });
    for (std::size_t r = 0; r < rows; ++r) starts[r + 1] += starts[r];
    texts.clear();
    ReserveLarge(texts, starts[rows]);
    texts.resize(starts[rows]);
    CMeasureTable table;
    table.columns = {{.name = "n", .integer = true}};
    ReserveLarge(table.rows, rows);
    table.rows.resize(rows);
    ReserveLarge(table.values, rows);
    table.values.resize(rows);
    const std::u16string_view all(texts);
    RunOverRanges(rows, parts, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            const CGram& gram = gramOf(order[r]);
            const std::vector<std::uint32_t>& ids = m_parts[order[r].part].ids;
            char16_t* out = texts.data() + starts[r];
            for (std::size_t k = 0; k < gram.n; ++k) {
                if (k > 0) *out++ = u' ';
                const std::u16string_view token = TokenText(ids[gram.ids + k]);
                out = std::copy(token.begin(), token.end(), out);
            }
            table.rows[r] = {.text = all.substr(starts[r], starts[r + 1] - starts[r]),
                             .kind = gram.kind,
                             .frequency = gram.frequency,
                             .documents = gram.documents,
                             .positions = {}};
            table.values[r] = gram.n;
        }
    });
    return table;
}

}  // namespace veldane
