// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/reference/reference_analyzer.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <map>

#include "engine/char_class.h"

namespace veldane {

namespace reference {
namespace {

using List = std::list<Record>;

bool In(char16_t c, std::u16string_view set)
{
    return set.find(c) != std::u16string_view::npos;
}

// Character i from the end (1 = last); 0 when the text is too short.
char16_t FromEnd(const std::u16string& t, std::size_t i)
{
    return t.size() >= i ? t[t.size() - i] : 0;
}
char16_t At(const std::u16string& t, std::size_t i)
{
    return t.size() > i ? t[i] : 0;
}

// The three sets are close but not interchangeable: や is in kKanji and not in kPhrase, ね is in
// kPhrase and not in kKanji. Each belongs to one kind of left record in the join rules, so merging
// them would change results.
const std::u16string kKata =
    u"いうえおかきくけげこさしじすずせそただちっつづてでとなにのびふへべまみむめもよりるれろわをん";
const std::u16string kKanji = kKata + u"がぎはばぶやら";
const std::u16string kPhrase =
    u"いうえおかがきぎくけげこさしじすずせそただちっつづてでとどなにねのばびふへべまみむめもよらり"
    u"るれろわをん";

// A 0 from At means that the text is empty, which must not count as a match.
bool Has(const std::u16string& set, char16_t c)
{
    return c != 0 && In(c, set);
}

// The merged record lives on in the second node, with the text of both and the positions of the
// first, where the joined text starts. The iterator to the first is dead afterwards, while
// std::list keeps the one to the second valid, so callers must go on from there.
void Merge(List& list, List::iterator first, List::iterator second, int kind)
{
    second->text.insert(0, first->text);
    second->kind = kind;
    second->positions = first->positions;
    list.erase(first);
}

// The rule returns the kind of the merged record, or a negative number to leave the pair alone. A
// merged record becomes the left side of the next pair, so a chain can collapse in one walk: kinds
// 5, 4, 5 under JoinLetters become 5, 5 and then 5.
template <typename Rule>
void PairWalk(List& list, Rule rule)
{
    if (list.size() < 2) return;
    auto first = list.begin();
    while (std::next(first) != list.end()) {
        auto second = std::next(first);
        int kind = rule(*first, *second);
        if (kind >= 0) {
            Merge(list, first, second, kind);
            first = second;
        } else {
            first = second;
        }
    }
}

void Segment(const std::u16string& src, std::u16string& seg, List& list)
{
    std::list<int> classes;
    for (char16_t u : src) classes.push_back(KindNumber(ClassifyChar(u)));
    // src[0] and cls[0] are read below and need at least one unit.
    if (classes.empty()) return;
    std::vector<int> cls(classes.begin(), classes.end());
    int line, marker;
    if (src[0] == u'\n') {
        line = 1;
        marker = 0;
    } else {
        line = 0;
        marker = 1;
    }
    std::u16string run(1, src[0]);
    int runClass = cls[0];
    std::size_t start = 0;
    int flag = 0;
    // Closes the current run as a record and adds it to the segmented text with a bar. A run of
    // class 2 leaves no trace in either, though it still separates its neighbours.
    auto end = [&]() {
        if (runClass == 2) return;
        Record r;
        r.kind = runClass;
        r.frequency = 1;
        std::int32_t pos = static_cast<std::int32_t>(start);
        std::u16string segText = run;
        // A run of class 0 becomes a single line feed in the record, however long it is, while the
        // segmented text keeps the whole run.
        if (runClass == 0) {
            r.text = u"\n";
        } else if (runClass == 10 && start >= 1 && src[start - 1] == u'お') {
            // An お directly before a run of class 10 moves from the previous record to this one,
            // and the position moves back with it. For お茶, with 茶 in class 10, the first record is
            // left empty and the second is お茶 at 0. The お was already written to the segmented
            // text, so that reads お|お茶|.
            r.text = u"お" + run;
            list.back().text.pop_back();
            pos = static_cast<std::int32_t>(start - 1);
            segText = u"お" + run;
        } else {
            r.text = run;
        }
        // Each record leaves segmentation with exactly one position; StripLeading and the counting
        // rely on positions[0] being there.
        r.positions.push_back(pos);
        list.push_back(r);
        seg += segText;
        seg += u'|';
        (void)flag;
        (void)line;
    };
    for (std::size_t j = 1; j < src.size(); ++j) {
        if (cls[j] == runClass) {
            run += src[j];
            continue;
        }
        end();
        if (src[j] == u'\n') {
            ++line;
            marker = 0;
        }
        flag = marker;
        start = j;
        run = std::u16string(1, src[j]);
        runClass = cls[j];
    }
    // The loop closes a run when the class changes, so the last run is still open here.
    end();
}

// Joins a record of kind 10 to whatever stands before it, judging the left side by its last units
// and not by its kind. この before such a record joins, because の follows こ; もの does not, and
// neither does また, where た follows ま. Segmentation can leave empty texts, hence the test for them.
void JoinModifiers(List& list)
{
    PairWalk(list, [](const Record& a, const Record& b) {
        if (b.kind != 10 || a.text.empty()) return -1;
        char16_t last = FromEnd(a.text, 1), before = FromEnd(a.text, 2);
        bool join = last == u'い' || last == u'な' || (last == u'た' && before != u'ま') ||
                    (last == u'の' && before != 0 && In(before, u"あこそど"));
        return join ? 10 : -1;
    });
}

// The result, 11, is not a left kind in these rules, so one walk joins two records at most. Of the
// kinds 10, 9, 10 the first two become 11 and the third stays for JoinPhrases to pick up.
void JoinCompounds(List& list)
{
    PairWalk(list, [](const Record& a, const Record& b) {
        char16_t f = At(b.text, 0);
        bool join = false;
        if (a.kind == 5 || a.kind == 7) join = b.kind == 10;
        if (a.kind == 9) join = b.kind == 10 || Has(kKata, f);
        if (a.kind == 10) join = b.kind == 9 || Has(kKanji, f);
        return join ? 11 : -1;
    });
}

// Needs a walk of its own because the step after a merge depends on the branch. A left record
// ending in が, は, て or で takes in nothing more.
void JoinPhrases(List& list)
{
    if (list.size() < 2) return;
    auto first = list.begin();
    while (first != list.end() && std::next(first) != list.end()) {
        auto second = std::next(first);
        bool can =
            first->kind == 11 && (first->text.empty() || !In(first->text.back(), u"がはてで"));
        if (can && (second->kind == 9 || second->kind == 10)) {
            Merge(list, first, second, 11);
            first = second;
        } else if (can && Has(kPhrase, At(second->text, 0))) {
            Merge(list, first, second, 11);
            // Steps past the merged record, so it cannot grow further in this pass; the other two
            // merging branches keep it as the left side.
            first = std::next(second);
        } else if (can && second->kind == 11) {
            Merge(list, first, second, 11);
            first = second;
        } else {
            first = second;
        }
    }
}

void StripLeading(List& list)
{
    for (auto it = std::next(list.begin()); it != list.end(); ++it) {
        if ((it->kind != 8 && it->kind != 11) || it->text.empty()) continue;
        char16_t f = it->text[0], g = At(it->text, 1);
        // は stays when な follows, as in はな. One unit goes at most, and the position moves up by
        // one so that it still names the first unit of the text.
        if ((f == u'は' && g != u'な') || f == u'が' || f == u'を' || f == u'・') {
            it->text.erase(0, 1);
            it->positions[0] += 1;
        }
    }
}

// Removes one ending and returns whether the caller should try again. The two-unit endings come
// first and stop the trimming: ものには becomes もの. Without them は would go and に would stay after の,
// leaving ものに. A single particle allows another round: 山とは becomes 山と and then 山.
bool Cut(std::u16string& t)
{
    static const std::u16string endings[] = {u"あの", u"この", u"その", u"どの", u"これ", u"それ",
                                             u"どれ", u"には", u"では", u"にも", u"から", u"より"};
    if (t.size() >= 2) {
        for (const auto& e : endings) {
            if (t.compare(t.size() - 2, 2, e) == 0) {
                t.resize(t.size() - 2);
                return false;
            }
        }
    }
    if (t.empty()) return false;
    static const std::map<char16_t, std::u16string> particles = {
        {u'と', u"あいこごっる"}, {u'で', u"ことのまりろん"},
        {u'に', u"いうちでのも"}, {u'の', u"とも"},
        {u'が', u"ろ"},           {u'は', u"い"},
        {u'を', u"の"},           {u'へ', u""}};
    auto it = particles.find(t.back());
    if (it == particles.end()) return false;
    // The mapped string lists the units after which the particle belongs to the word and stays,
    // such as と in こと. A text that is just the particle has no unit before it and becomes empty.
    if (t.size() >= 2 && In(t[t.size() - 2], it->second)) return false;
    t.pop_back();
    return true;
}

void TrimTrailing(List& list)
{
    for (int kind : {8, 11}) {
        for (auto& r : list) {
            if (r.kind == kind) {
                while (Cut(r.text)) {
                }
            }
        }
    }
}

// The merged record keeps the kind of the left one, so a chain goes on growing. A record of kind 4
// or 6 can be taken in but never starts a join.
void JoinLetters(List& list)
{
    PairWalk(list, [](const Record& a, const Record& b) {
        if (a.kind == 5 && (b.kind == 4 || b.kind == 5)) return 5;
        if (a.kind == 7 && (b.kind == 6 || b.kind == 7)) return 7;
        return -1;
    });
}

std::uint32_t Hash(const std::u16string& t)
{
    std::uint32_t h = 0xDEADBEEF;
    std::size_t n = t.size();
    if (n > 0) {
        // The step samples the text instead of summing all of it: up to 15 units every unit
        // counts, while 20 units give a step of 2 and 10 samples. The sum ignores order, so
        // rearranged texts can share a bucket.
        std::size_t s = n / 16 + 1;
        for (std::size_t i = 0; i + s <= n; i += s) h += t[i];
    }
    return h;
}

}  // namespace

Result Analyze(const std::u16string& text, int stopAfter)
{
    Result result;
    List list;
    Segment(text, result.segmented, list);
    void (*passes[])(List&) = {JoinModifiers, JoinCompounds, JoinPhrases,
                               StripLeading,  TrimTrailing,  JoinLetters};
    for (int i = 0; i < 6; ++i) {
        if (stopAfter >= 0 && i >= stopAfter) break;
        passes[i](list);
    }
    // Stopping early returns the records as the passes left them, in text order and with repeats
    // and emptied texts included.
    if (stopAfter >= 0) {
        result.keywords.assign(list.begin(), list.end());
        return result;
    }
    std::map<std::u16string, std::size_t> table;
    std::vector<Record> kept;
    for (auto& r : list) {
        // The length test also drops the records whose text the earlier passes emptied.
        if (r.kind == 3 || r.kind == 4 || r.kind == 6 || r.kind == 8 || r.text.size() < 2) continue;
        // The table holds indices because kept may reallocate as it grows. A repeated text adds
        // its position to the first record, whose kind stays, so positions come in text order.
        auto [it, fresh] = table.emplace(r.text, kept.size());
        if (fresh) {
            kept.push_back(r);
        } else {
            kept[it->second].frequency += 1;
            kept[it->second].positions.push_back(r.positions[0]);
        }
    }
    const std::size_t n = kept.size();
    // One bucket for every four records, rounded up. The mask is the smallest run of one bits that
    // covers the highest bucket number, and at least 1: 20 records give 5 buckets and mask 7.
    std::size_t buckets = std::max<std::size_t>(1, (n + 3) / 4);
    std::size_t mask = 1;
    while (mask < buckets - 1) mask = mask * 2 + 1;
    auto bucket = [&](const Record& r) {
        std::size_t b = Hash(r.text) & mask;
        // Numbers beyond the last bucket fold back by half the range: with 5 buckets and mask 7,
        // the values 5, 6 and 7 become 1, 2 and 3.
        return b >= buckets ? b - ((mask >> 1) + 1) : b;
    };
    // Texts are unique by now, so bucket and then text settle the order completely.
    std::stable_sort(kept.begin(), kept.end(), [&](const Record& a, const Record& b) {
        auto ba = bucket(a), bb = bucket(b);
        return ba != bb ? ba < bb : a.text < b.text;
    });
    result.keywords = std::move(kept);
    return result;
}

}  // namespace reference

}  // namespace veldane
