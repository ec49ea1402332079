// SPDX-License-Identifier: GPL-3.0-or-later
// The stop-word list from the bytes of a stop-word file: the bytes are read as strict UTF-8 as
// ReadStopWords reads them, and the words must be exactly the non-empty lines (ended by LF, CR
// LF or CR) in the order of their first line, each once; each is found and nothing with a line
// break is. After NFKC the words are each once and each in NFKC; after NFKC with case folding
// too, and folding the NFKC words gives the same words.
//
// Input: the bytes of the file.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/corpus/stop_words.h"
#include "fuzz/fuzz_check.h"
#include "text/encoding.h"
#include "text/normalization.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veldane;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CDecodeResult decoded = DecodeText(bytes, Encoding::Utf8);
    if (decoded.status != DecodeStatus::Ok) return 0;
    const std::u16string& text = decoded.text;

    // The lines, cut one unit at a time.
    std::vector<std::u16string> expected;
    std::set<std::u16string> seen;
    std::u16string line;
    auto endLine = [&] {
        if (!line.empty() && seen.insert(line).second) expected.push_back(line);
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            endLine();
        } else if (text[i] == u'\r') {
            endLine();
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            line += text[i];
        }
    }
    endLine();

    CStopWords words = CStopWords::FromText(text);
    FUZZ_CHECK(words.Words() == expected);
    for (const std::u16string& word : expected) {
        FUZZ_CHECK(words.Contains(word));
        FUZZ_CHECK(!words.Contains(word + u"\n"));
        FUZZ_CHECK(!words.Contains(u"\r" + word));
    }
    FUZZ_CHECK(!words.Contains(u""));

    words.Normalize(Normalization::Nfkc);
    std::set<std::u16string> normalized;
    for (const std::u16string& word : words.Words()) {
        FUZZ_CHECK(normalized.insert(word).second);
        FUZZ_CHECK(words.Contains(word));
        std::u16string again = word;
        if (NormalizeNfkc(again) == NormalizeStatus::Ok) FUZZ_CHECK(again == word);
    }

    // Case folding on top: every word folded once, folding again changes nothing, and folding
    // the NFKC words gives what folding the words gives.
    CStopWords folded = CStopWords::FromText(text);
    folded.Normalize(Normalization::NfkcCaseFold);
    words.Normalize(Normalization::NfkcCaseFold);
    FUZZ_CHECK(folded.Words() == words.Words());
    std::set<std::u16string> distinct;
    for (const std::u16string& word : folded.Words()) {
        FUZZ_CHECK(distinct.insert(word).second && folded.Contains(word));
        std::u16string again = word;
        if (Normalize(again, Normalization::NfkcCaseFold) == NormalizeStatus::Ok)
            FUZZ_CHECK(again == word);
    }
    return 0;
}
