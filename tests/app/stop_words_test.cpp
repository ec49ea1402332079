// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/stop_words.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace veldane {
namespace {

// Checks how a list of stop words is built from text or from a UTF-8 file, searched and
// normalised. The word list and the lookup have to agree after each step, including a move and a
// normalisation that makes two words equal. Reading a file gives a status beside the words, and
// invalid text leaves no words at all.
TEST(StopWordsTest, OneWordALine)
{
    // CR LF, CR and LF each end a line, blank lines give no word, and the second 東京 is dropped.
    // Spaces count, so " ab" does not make "ab" a stop word.
    const CStopWords words = CStopWords::FromText(u"東京\r\n\r\nタワー\rab c\n東京\n\n ab\nlast");
    EXPECT_EQ(words.Words(),
              (std::vector<std::u16string>{u"東京", u"タワー", u"ab c", u" ab", u"last"}));
    for (const std::u16string_view word : {u"東京", u"タワー", u"ab c", u" ab", u"last"})
        EXPECT_TRUE(words.Contains(word));
    for (const std::u16string_view word : {u"", u"ab", u"東", u"東京\r", u"last\n"})
        EXPECT_FALSE(words.Contains(word));
    EXPECT_TRUE(CStopWords::FromText(u"\n\r\n").Words().empty());
}

TEST(StopWordsTest, MovesAndNormalises)
{
    CStopWords words = CStopWords::FromText(u"ＡＢＣ\nABC\nｶﾀｶﾅ");
    // The lookup has to work from the new object, without relying on storage of the old one.
    CStopWords moved = std::move(words);
    EXPECT_TRUE(moved.Contains(u"ＡＢＣ"));
    // ＡＢＣ turns into ABC, which is already there, so three words become two.
    moved.Normalize(Normalization::Nfkc);
    EXPECT_EQ(moved.Words(), (std::vector<std::u16string>{u"ABC", u"カタカナ"}));
    EXPECT_TRUE(moved.Contains(u"カタカナ"));
    EXPECT_FALSE(moved.Contains(u"ＡＢＣ"));
}

TEST(StopWordsTest, FilesAreStrictUtf8)
{
    CTempDir dir;
    const CStopWordsResult good = ReadStopWords(dir.Write("good.txt", "\xEF\xBB\xBF語\n"));
    EXPECT_EQ(good.read.status, ReadStatus::Ok);
    EXPECT_EQ(good.words.Words(), (std::vector<std::u16string>{u"語"}));
    // "ok" and the line feed take bytes 0 to 2; 0x93 at offset 3 cannot start a UTF-8 character.
    // The good word before it is dropped too.
    const CStopWordsResult bad = ReadStopWords(dir.Write("bad.txt", "ok\n\x93\x8C"));
    EXPECT_EQ(bad.read.status, ReadStatus::InvalidText);
    EXPECT_EQ(bad.read.offset, 3u);
    EXPECT_TRUE(bad.words.Words().empty());
    const CStopWordsResult missing = ReadStopWords(dir.Path("missing.txt"));
    EXPECT_EQ(missing.read.status, ReadStatus::CannotOpen);
    EXPECT_EQ(missing.read.error, ENOENT);
}

}  // namespace
}  // namespace veldane
