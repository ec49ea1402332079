#include "report/kind_names.h"

#include <gtest/gtest.h>

namespace veldane {
namespace {

TEST(KindDisplayName, NamesKindsFourToElevenOnly)
{
    EXPECT_EQ(KindDisplayName(4), u"半角数字");
    EXPECT_EQ(KindDisplayName(5), u"半角英字");
    EXPECT_EQ(KindDisplayName(6), u"全角数字");
    EXPECT_EQ(KindDisplayName(7), u"全角英字");
    EXPECT_EQ(KindDisplayName(8), u"ひらがな");
    EXPECT_EQ(KindDisplayName(9), u"カタカナ");
    EXPECT_EQ(KindDisplayName(10), u"漢字");
    EXPECT_EQ(KindDisplayName(11), u"複合語");
    for (int kind : {-1, 0, 1, 2, 3, 12, 1000}) EXPECT_TRUE(KindDisplayName(kind).empty());
}

}  // namespace
}  // namespace veldane
