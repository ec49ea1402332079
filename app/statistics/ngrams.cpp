// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/ngrams.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstdint>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The number that chooses an n-gram's table: the hash of its first token alone for n = 1, of
// its first two tokens for longer ones, so that a thread filling one table tells from a
// token's first two numbers whether any n-gram that starts there is its own, and hashes only
// those n-grams in full.
std::uint64_t PartHash(const std::uint32_t* tokens, std::size_t n) noexcept
{
    std::uint64_t h = Step(kHashSeed, tokens[0]);
    if (n == 1) return End(h, 1);
    return End(Step(h, tokens[1]), 2);
}

// A bit for each of the `count` (at most 64) bytes at `tables` whose low four bits are
// `part`, or, with `single`, whose high four bits are: those of the tokens that start an n-gram
// of the table `part`. Sixteen bytes at a time where the processor compares them so.
std::uint64_t OwnStarts(const std::uint8_t* tables, std::size_t count, std::uint8_t part,
                        bool single) noexcept
{
    std::uint64_t bits = 0;
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(part));
    for (; k + 16 <= count; k += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables + k));
        int found = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, low), wanted));
        if (single) {
            found |= _mm_movemask_epi8(
                _mm_cmpeq_epi8(_mm_and_si128(_mm_srli_epi16(bytes, 4), low), wanted));
        }
        bits |= std::uint64_t{static_cast<std::uint16_t>(found)} << k;
    }
#endif
    for (; k < count; ++k) {
        const bool own = (tables[k] & 15) == part || (single && tables[k] >> 4 == part);
        bits |= std::uint64_t{own} << k;
    }
    return bits;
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
        [&](const CGramSlot& s) {
            if (s.hash != static_cast<std::uint32_t>(hash)) return false;
            const CGram& gram = grams[s.numberPlusOne - 1];
            // A few numbers each: compared in place, without a call.
            if (gram.n != n) return false;
            const std::uint32_t* theirs = ids.data() + gram.ids;
            for (std::size_t k = 0; k < n; ++k) {
                if (tokens[k] != theirs[k]) return false;
            }
            return true;
        },
        [&](CGramSlot& s) {
            // The numbers of one table's n-grams' tokens are counted by 32 bits, as are
            // the n-grams themselves.
            if (ids.size() > UINT32_MAX - n) throw std::bad_alloc();
            grams.push_back({.first = first,
                             .ids = static_cast<std::uint32_t>(ids.size()),
                             .kind = static_cast<std::uint8_t>(kind),
                             .n = static_cast<std::uint8_t>(n)});
            ids.insert(ids.end(), tokens, tokens + n);
            s.hash = static_cast<std::uint32_t>(hash);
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
        std::size_t table = 0;
        std::uint32_t tokens[kMaxNgramLength] = {};
    };
    CPending pending[kAhead];
    std::size_t waiting = 0;
    std::size_t next = 0;  // the oldest of the pending n-grams once kAhead wait
    const auto count = [&](const CPending& p) {
        const std::uint64_t placed = Placed(p.start);
        const CDocumentPosition at{document, static_cast<std::int32_t>(placed & 0xFFFFFFFF)};
        const CharClass kind = p.n == 1 ? m_recordKinds[placed >> 32] : CharClass::Compound;
        CGram& gram = m_parts[p.table].Find(p.tokens, p.n, p.hash, at, kind);
        ++gram.frequency;
        if (gram.lastDocument != document + 1) {
            ++gram.documents;
            gram.lastDocument = document + 1;
        }
        if (at < gram.first) {
            gram.first = at;
            gram.kind = static_cast<std::uint8_t>(kind);
        }
    };
    std::uint32_t tokens[kMaxNgramLength];
    const auto add = [&](std::uint64_t hash, std::size_t start, std::size_t n, std::size_t table) {
        m_parts[table].table.Prefetch(hash);
        CPending* slot = nullptr;
        if (waiting < kAhead) {
            slot = &pending[waiting++];
        } else {
            count(pending[next]);
            slot = &pending[next];
            next = (next + 1) % kAhead;
        }
        slot->hash = hash;
        slot->start = start;
        slot->n = n;
        slot->table = table;
        std::copy(tokens, tokens + n, slot->tokens);
    };
    // The n-grams that start at `start`, in a run that ends at `end`.
    const auto countAt = [&](std::size_t start, std::size_t end) {
        const std::size_t most = std::min(m_maxN, end - start);
        if (most < m_minN) return;
        // The tables of the n-gram of one token and of the longer ones that start here,
        // found once for all threads when they share the stream.
        std::size_t single = kParts;
        std::size_t longer = kParts;
        if (part == kParts) {
            tokens[0] = TokenAt(start);
            if (most >= 2) tokens[1] = TokenAt(start + 1);
            if (m_minN == 1) single = PartHash(tokens, 1) >> kPartShift;
            if (most >= 2) longer = PartHash(tokens, 2) >> kPartShift;
        } else {
            if (m_minN == 1) single = m_startParts[start] >> 4;
            if (most >= 2) longer = m_startParts[start] & 15;
            if (single != part && longer != part) return;
            tokens[0] = TokenAt(start);
            if (most >= 2) tokens[1] = TokenAt(start + 1);
        }
        std::uint64_t h = Step(kHashSeed, tokens[0]);
        if (m_minN == 1 && (part == kParts || single == part)) add(End(h, 1), start, 1, single);
        if (part != kParts && longer != part) return;
        for (std::size_t n = 2; n <= most; ++n) {
            if (n > 2) tokens[n - 1] = TokenAt(start + n - 1);
            h = Step(h, tokens[n - 1]);
            if (n >= m_minN) add(End(h, n), start, n, longer);
        }
    };
    // The runs' ends in order: those that each part of the stream found, then its end.
    const std::size_t total = m_streamTotal;
    std::size_t runPart = 0;
    std::size_t runIndex = 0;
    std::size_t runEnd = 0;
    const auto endOf = [&](std::size_t start) {
        while (runEnd <= start) {
            while (runPart < m_partRuns.size() && runIndex == m_partRuns[runPart].size()) {
                ++runPart;
                runIndex = 0;
            }
            runEnd = runPart < m_partRuns.size() ? m_partRuns[runPart][runIndex++] : total;
        }
        return runEnd;
    };
    if (part == kParts) {
        for (std::size_t start = 0; start < total; ++start) countAt(start, endOf(start));
    } else {
        // A thread sharing the stream looks only at the tokens that start one of its n-grams,
        // found by their tables 64 at a time, with the run each is in.
        const std::uint8_t* tables = m_startParts.data();
        for (std::size_t block = 0; block < total; block += 64) {
            const std::size_t units = std::min<std::size_t>(64, total - block);
            std::uint64_t mine =
                OwnStarts(tables + block, units, static_cast<std::uint8_t>(part), m_minN == 1);
            while (mine != 0) {
                const std::size_t start = block + static_cast<std::size_t>(std::countr_zero(mine));
                mine &= mine - 1;
                countAt(start, endOf(start));
            }
        }
    }
    for (std::size_t k = 0; k < waiting; ++k) count(pending[(next + k) % kAhead]);
}

void CNgramCounts::AddDocument(std::uint32_t document, const CAnalysis& analysis)
{
    // The records' occurrences, or the positions or the token stream that an analysis without
    // records kept.
    const std::vector<CKeywordCount>& counts = analysis.Counts();
    const bool records = analysis.Options().keepOccurrences;
    m_recordTokens.resize(counts.size());
    m_recordKinds.resize(counts.size());
    m_recordLengths.resize(counts.size());
    std::size_t total = 0;
    for (std::size_t id = 0; id < counts.size(); ++id) {
        m_recordTokens[id] = TokenNumber(counts[id].text);
        m_recordKinds[id] = counts[id].kind;
        m_recordLengths[id] = static_cast<std::uint32_t>(counts[id].text.size());
        total += static_cast<std::size_t>(counts[id].frequency);
    }
    const std::u16string_view text = analysis.SourceText();
    const std::size_t parts = total < kTokensPerThread ? 1 : PartsFor(total, 1, kParts);
    m_stream[0] = analysis.TokenStream(0);
    m_stream[1] = analysis.TokenStream(1);
    m_streamKept = m_stream[0].size() + m_stream[1].size() == total && total > 0;
    if (!m_streamKept) {
        m_streamTokens.resize(total);
        m_positions.resize(total);
        m_streamRecords.resize(total);
        // The tokens in position order, each put straight at its place: no two tokens start at
        // one position, so a token's place is the number of tokens that start before it, which a
        // bit for each code unit that starts a token and the bits' counts before each 64 units
        // tell. A long document's records are taken on several threads at once.
        const std::size_t words = text.size() / 64 + 1;
        m_startBits.assign(words, 0);
        m_rankBefore.resize(words);
        const auto eachPosition = [&](std::size_t id, const auto& take) {
            if (records) {
                for (const COccurrence& occurrence : analysis.Keywords()[id].GetOccurrences())
                    take(static_cast<std::uint32_t>(occurrence.position));
            } else {
                for (const std::int32_t position : analysis.Positions(id))
                    take(static_cast<std::uint32_t>(position));
            }
        };
        RunOverRanges(counts.size(), parts, [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t id = begin; id < end; ++id) {
                eachPosition(id, [&](std::uint32_t position) {
                    const std::uint64_t bit = std::uint64_t{1} << (position & 63);
                    // Threads share the words of the bits, one thread needs no atomic update.
                    if (parts == 1) {
                        m_startBits[position >> 6] |= bit;
                    } else {
                        std::atomic_ref<std::uint64_t>(m_startBits[position >> 6])
                            .fetch_or(bit, std::memory_order_relaxed);
                    }
                });
            }
        });
        std::uint32_t before = 0;
        for (std::size_t w = 0; w < words; ++w) {
            m_rankBefore[w] = before;
            before += static_cast<std::uint32_t>(std::popcount(m_startBits[w]));
        }
        RunOverRanges(counts.size(), parts, [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t id = begin; id < end; ++id) {
                const std::uint32_t token = m_recordTokens[id];
                eachPosition(id, [&](std::uint32_t position) {
                    const std::uint64_t lower = (std::uint64_t{1} << (position & 63)) - 1;
                    const std::size_t i =
                        m_rankBefore[position >> 6] +
                        static_cast<std::size_t>(std::popcount(m_startBits[position >> 6] & lower));
                    m_positions[i] = position;
                    m_streamRecords[i] = static_cast<std::uint32_t>(id);
                    m_streamTokens[i] = token;
                });
            }
        });
    }
    m_tokensCounted += static_cast<std::int64_t>(total);
    // A run of tokens ends where the text between two of them holds a line break or a
    // sentence end. A record's text may be shorter than the source it stands for (letters
    // joined across a space), so the text after it is looked at from its end or from the next
    // token, whichever comes first.
    // The tokens that begin a run, a long stream's parts found on several threads at once.
    // A long stream's threads share it: the tables of the n-grams that start at each token
    // are found with the runs, once, so that each thread tests a byte where it would hash.
    const std::size_t runParts = total < kTokensPerThread ? 1 : kParts;
    m_partRuns.resize(runParts);
    if (runParts > 1) m_startParts.resize(total);
    RunOverRanges(total, runParts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        if (runParts > 1) {
            std::uint32_t tokens[2] = {begin < end ? TokenAt(begin) : 0, 0};
            for (std::size_t i = begin; i < end; ++i) {
                const std::size_t single = PartHash(tokens, 1) >> kPartShift;
                if (i + 1 < total) tokens[1] = TokenAt(i + 1);
                const std::size_t longer = i + 1 < total ? PartHash(tokens, 2) >> kPartShift : 0;
                tokens[0] = tokens[1];
                m_startParts[i] = static_cast<std::uint8_t>(single << 4 | longer);
            }
        }
        std::vector<std::size_t>& runs = m_partRuns[part];
        runs.clear();
        for (std::size_t i = std::max<std::size_t>(begin, 1); i < end; ++i) {
            const std::uint64_t previous = Placed(i - 1);
            const std::size_t previousEnd =
                (previous & 0xFFFFFFFF) + m_recordLengths[previous >> 32];
            const std::size_t position = Placed(i) & 0xFFFFFFFF;
            const std::size_t from = std::min(previousEnd, position);
            if (PartsNgrams(text.substr(from, position - from))) runs.push_back(i);
        }
    });
    m_streamTotal = total;
    // A long document's tables are filled at once, each thread going through the tables of
    // the n-grams at each token and counting those of its own table; a short one's in one
    // pass.
    if (total < kTokensPerThread) {
        CountStream(document, kParts);
    } else {
        // A long document's n-grams are many: each table's arrays get room for a share of
        // them at once, on huge pages, which are touched only as they fill.
        const std::size_t lengths = m_maxN - m_minN + 1;
        const std::size_t share = total * lengths / kParts;
        for (CShard& part : m_parts) {
            if (part.grams.capacity() < share) ReserveLarge(part.grams, part.grams.size() + share);
            if (part.ids.capacity() < share * m_maxN)
                ReserveLarge(part.ids, part.ids.size() + share * m_maxN);
        }
        RunInParts(kParts, [&](std::size_t part) { CountStream(document, part); });
    }
    // The analysis's stream is not kept beyond it.
    m_stream[0] = {};
    m_stream[1] = {};
    m_streamKept = false;
}

void CNgramCounts::ReleaseLookups() noexcept
{
    m_tokenTable = CTable();
    for (CShard& part : m_parts) part.table = CGramTable();
    m_positions = {};
    m_streamRecords = {};
    m_streamTokens = {};
    m_startBits = {};
    m_rankBefore = {};
    m_partRuns = {};
    m_startParts = {};
    m_recordTokens = {};
    m_recordKinds = {};
    m_recordLengths = {};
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
                if ((PartHash(tokens, theirs.n) >> kPartShift) != part) continue;
                const std::uint64_t hash = End(h, theirs.n);
                CGram& gram = m_parts[part].Find(tokens, theirs.n, hash, theirs.first,
                                                 static_cast<CharClass>(theirs.kind));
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

CLargeVector<CNgramCounts::CGramRef> CNgramCounts::FirstOccurrenceOrder() const
{
    // No two n-grams of one length begin at one place, so document, position and n fit one
    // number (a document below 2^29, a position below 2^31, n below 16) and one sort; documents
    // beyond take two sorts, stably by n and then by document and position.
    struct CPlace {
        std::uint64_t place = 0;
        std::uint32_t gram = 0;
        std::uint8_t part = 0;
        std::uint8_t n = 0;
    };
    constexpr std::uint32_t kFewDocuments = std::uint32_t{1} << 29;
    bool few = true;
    CLargeVector<CPlace> order;
    order.reserve(Size());
    for (std::uint32_t p = 0; p < kParts; ++p) {
        const std::vector<CGram>& grams = m_parts[p].grams;
        for (std::uint32_t g = 0; g < grams.size(); ++g) {
            const CGram& gram = grams[g];
            few = few && gram.first.document < kFewDocuments && gram.first.position >= 0;
            order.push_back({std::uint64_t{gram.first.document} << 32 |
                                 static_cast<std::uint32_t>(gram.first.position),
                             g, static_cast<std::uint8_t>(p), gram.n});
        }
    }
    if (few) {
        RadixSort(order, [](const CPlace& p) {
            return (p.place >> 32) << 35 | (p.place & 0xFFFFFFFFu) << 4 | p.n;
        });
    } else {
        RadixSort(
            order, [](const CPlace& p) { return std::uint64_t{p.n}; }, 0, 1);
        RadixSort(order, [](const CPlace& p) { return p.place; });
    }
    CLargeVector<CGramRef> refs;
    ReserveLarge(refs, order.size());
    refs.resize(order.size());
    for (std::size_t r = 0; r < order.size(); ++r) refs[r] = {order[r].gram, order[r].part};
    return refs;
}

template <typename RefAt>
void CNgramCounts::FillRows(std::size_t count, const RefAt& refAt, CMeasureTable& table,
                            std::u16string& texts) const
{
    // The rows' texts are written one after the other into one buffer, a long table's in
    // parts at once: each part first adds up the lengths of its texts, which tells where its
    // texts begin, then writes them in order. A table of one part is written in one pass, each
    // n-gram's record and token numbers read once: the texts are appended, and the rows view
    // them once all are written, as the buffer may move while it grows.
    const std::size_t parts = PartsFor(count, kRowsPerPart);
    table.columns = {{.name = "n", .integer = true}};
    table.texts.clear();
    if (parts == 1) {
        texts.clear();
        table.rows.resize(count);
        table.values.resize(count);
        std::vector<std::uint32_t> lengths(count);
        for (std::size_t r = 0; r < count; ++r) {
            const CGramRef ref = refAt(r);
            const CGram& gram = GramOf(ref);
            const std::vector<std::uint32_t>& ids = m_parts[ref.part].ids;
            const std::size_t before = texts.size();
            for (std::size_t k = 0; k < gram.n; ++k) {
                if (k > 0) texts += u' ';
                texts += TokenText(ids[gram.ids + k]);
            }
            lengths[r] = static_cast<std::uint32_t>(texts.size() - before);
            table.rows[r] = {.text = {},
                             .kind = static_cast<CharClass>(gram.kind),
                             .frequency = gram.frequency,
                             .documents = gram.documents,
                             .positions = {}};
            table.values[r] = gram.n;
        }
        const char16_t* at = texts.data();
        for (std::size_t r = 0; r < count; ++r) {
            table.rows[r].text = std::u16string_view(at, lengths[r]);
            at += lengths[r];
        }
        return;
    }
    std::vector<std::size_t> partStarts(parts + 1, 0);
    RunOverRanges(count, parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        std::size_t length = 0;
        for (std::size_t r = begin; r < end; ++r) {
            const CGramRef ref = refAt(r);
            const CGram& gram = GramOf(ref);
            const std::vector<std::uint32_t>& ids = m_parts[ref.part].ids;
            length += std::size_t{gram.n} - 1;
            for (std::size_t k = 0; k < gram.n; ++k) length += m_tokens[ids[gram.ids + k]].length;
        }
        partStarts[part + 1] = length;
    });
    for (std::size_t p = 0; p < parts; ++p) partStarts[p + 1] += partStarts[p];
    texts.clear();
    ReserveLarge(texts, partStarts[parts]);
    texts.resize(partStarts[parts]);
    ReserveLarge(table.rows, count);
    table.rows.resize(count);
    ReserveLarge(table.values, count);
    table.values.resize(count);
    RunOverRanges(count, parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        char16_t* out = texts.data() + partStarts[part];
        for (std::size_t r = begin; r < end; ++r) {
            const CGramRef ref = refAt(r);
            const CGram& gram = GramOf(ref);
            const std::vector<std::uint32_t>& ids = m_parts[ref.part].ids;
            char16_t* const start = out;
            for (std::size_t k = 0; k < gram.n; ++k) {
                if (k > 0) *out++ = u' ';
                const std::u16string_view token = TokenText(ids[gram.ids + k]);
                out = std::copy(token.begin(), token.end(), out);
            }
            table.rows[r] = {
                .text = std::u16string_view(start, static_cast<std::size_t>(out - start)),
                .kind = static_cast<CharClass>(gram.kind),
                .frequency = gram.frequency,
                .documents = gram.documents,
                .positions = {}};
            table.values[r] = gram.n;
        }
    });
}

CMeasureTable CNgramCounts::Table(std::u16string& texts) const
{
    CLargeVector<CGramRef> order;
    if (!MergedOrder(false, false, order)) order = FirstOccurrenceOrder();
    CMeasureTable table;
    FillRows(
        order.size(), [&order](std::size_t r) { return order[r]; }, table, texts);
    return table;
}

bool CNgramCounts::MergedOrder(bool byFrequency, bool ascending,
                               CLargeVector<CGramRef>& merged) const
{
    // Each table's n-grams by first occurrence, then stably by frequency, all tables at once:
    // each n-gram's place (document, position and n in one number, as no two n-grams of one
    // length begin at one place), then its frequency (at least 1: most first is the largest
    // number less each), or none. The tables' orders are then merged on as many threads, each
    // taking the n-grams between two of the largest table's, so that the n-grams are in the
    // order of their frequencies and ties in that of their first occurrences, as one stable
    // sort of all would put them.
    // An n-gram's place and its frequency's key, with its number in its table: sixteen bytes,
    // for frequencies below 2^32.
    struct CPlaced {
        std::uint64_t place = 0;
        std::uint32_t key = 0;
        std::uint32_t gram = 0;
    };
    const auto before = [](const CPlaced& a, const CPlaced& b) {
        return a.key != b.key ? a.key < b.key : a.place < b.place;
    };
    constexpr std::uint32_t kFewDocuments = std::uint32_t{1} << 29;
    std::vector<CLargeVector<CPlaced>> sorted(kParts);
    std::vector<char> few(kParts, 1);
    RunInParts(kParts, [&](std::size_t p) {
        const std::vector<CGram>& grams = m_parts[p].grams;
        for (const CGram& gram : grams) {
            if (gram.first.document >= kFewDocuments || gram.first.position < 0 ||
                gram.frequency > UINT32_MAX) {
                few[p] = 0;
                return;
            }
        }
        CLargeVector<CPlaced>& order = sorted[p];
        ReserveLarge(order, grams.size());
        for (std::uint32_t g = 0; g < grams.size(); ++g) {
            const CGram& gram = grams[g];
            const auto frequency = static_cast<std::uint32_t>(gram.frequency);
            order.push_back(
                {std::uint64_t{gram.first.document} << 35 |
                     std::uint64_t{static_cast<std::uint32_t>(gram.first.position)} << 4 | gram.n,
                 byFrequency ? (ascending ? frequency : UINT32_MAX - frequency) : 0, g});
        }
        // The n-grams of one document counted on the table's thread are numbered as first met,
        // in the order of their places already.
        const bool placed =
            std::is_sorted(order.begin(), order.end(),
                           [](const CPlaced& x, const CPlaced& y) { return x.place < y.place; });
        if (!placed) RadixSort(order, [](const CPlaced& r) { return r.place; });
        if (byFrequency) {
            RadixSort(
                order, [](const CPlaced& r) { return std::uint64_t{r.key}; }, 0, 4);
        }
    });
    merged.clear();
    if (std::find(few.begin(), few.end(), 0) != few.end()) return false;
    // The merge's ranges: at the largest table's n-grams at even steps; each range's n-grams
    // of each table start at the first not before its bound.
    std::size_t largest = 0;
    for (std::size_t p = 1; p < kParts; ++p) {
        if (sorted[p].size() > sorted[largest].size()) largest = p;
    }
    const std::size_t ranges = Size() < kTokensPerThread ? 1 : kParts;
    std::vector<std::vector<std::size_t>> bounds(ranges + 1, std::vector<std::size_t>(kParts));
    std::vector<std::size_t> outStarts(ranges + 1, 0);
    for (std::size_t p = 0; p < kParts; ++p) bounds[ranges][p] = sorted[p].size();
    for (std::size_t r = 1; r < ranges; ++r) {
        const CPlaced bound = sorted[largest][sorted[largest].size() * r / ranges];
        for (std::size_t p = 0; p < kParts; ++p) {
            bounds[r][p] = static_cast<std::size_t>(
                std::partition_point(sorted[p].begin(), sorted[p].end(),
                                     [&](const CPlaced& x) { return before(x, bound); }) -
                sorted[p].begin());
        }
    }
    for (std::size_t r = 1; r <= ranges; ++r) {
        for (std::size_t p = 0; p < kParts; ++p) outStarts[r] += bounds[r][p];
    }
    ReserveLarge(merged, Size());
    merged.resize(Size());
    RunInParts(ranges, [&](std::size_t r) {
        // The head of each table's range, its key widened so that an ended range's, beyond
        // every key, is never the least.
        std::size_t at[kParts];
        std::uint64_t keys[kParts];
        std::uint64_t places[kParts];
        const std::vector<std::size_t>& ends = bounds[r + 1];
        const auto load = [&](std::size_t p) {
            if (at[p] == ends[p]) {
                keys[p] = UINT64_MAX;
                places[p] = 0;
            } else {
                keys[p] = sorted[p][at[p]].key;
                places[p] = sorted[p][at[p]].place;
            }
        };
        for (std::size_t p = 0; p < kParts; ++p) {
            at[p] = bounds[r][p];
            load(p);
        }
        for (std::size_t out = outStarts[r]; out < outStarts[r + 1]; ++out) {
            std::size_t least = 0;
            for (std::size_t p = 1; p < kParts; ++p) {
                const bool less =
                    keys[p] < keys[least] || (keys[p] == keys[least] && places[p] < places[least]);
                least = less ? p : least;
            }
            merged[out] = {sorted[least][at[least]].gram, static_cast<std::uint32_t>(least)};
            ++at[least];
            load(least);
        }
    });
    return true;
}

void CNgramCounts::OrderRowsByFrequency(bool ascending)
{
    // Documents beyond what one number holds with the position and n, and frequencies of 2^32
    // or more, take the two sorts of FirstOccurrenceOrder, and then one by frequency.
    if (MergedOrder(true, ascending, m_rowOrder)) return;
    const CLargeVector<CGramRef> order = FirstOccurrenceOrder();
    CLargeVector<CRanked> ranked;
    ReserveLarge(ranked, order.size());
    for (const CGramRef ref : order) {
        const auto frequency = static_cast<std::uint64_t>(GramOf(ref).frequency);
        ranked.push_back({ascending ? frequency : UINT64_MAX - frequency, ref});
    }
    RadixSort(ranked, [](const CRanked& r) { return r.key; });
    ReserveLarge(m_rowOrder, ranked.size());
    for (const CRanked& r : ranked) m_rowOrder.push_back(r.ref);
}

void CNgramCounts::MakeRows(std::span<const std::uint32_t> rows, CMeasureTable& table,
                            std::u16string& texts) const
{
    FillRows(
        rows.size(), [this, rows](std::size_t r) { return m_rowOrder[rows[r]]; }, table, texts);
}

}  // namespace veldane
