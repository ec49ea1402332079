// SPDX-License-Identifier: GPL-3.0-or-later
// The dispersion plot drawn on the offscreen platform and read by its pixels: a tick where
// each occurrence stands, none elsewhere; a click on a tick selects its concordance line.
#include "ui/workbench/dispersion_plot.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "tests/ui/wb_concordance_support.h"
#include "ui/workbench/concordance_view.h"

namespace veldane {
namespace {

using wbtest::RunConcordance;
using wbtest::SourcePath;

// The middle row of pixels of `bar` in `picture`.
int MiddleY(const CDispersionPlot& plot, std::size_t bar)
{
    return plot.BarRect(bar).center().y();
}

TEST(DispersionPlotTest, ATickWhereEachOccurrenceStands)
{
    const struct {
        const char* name;
        std::vector<std::string> paths;
        TokenUnit tokens;
        std::u16string keyword;
        std::vector<QString> labels;
        std::vector<std::size_t> bars;  // of each occurrence
    } cases[] = {
        // museum.txt, notes/library.txt, station.txt; 駅 once in the first, three times in
        // the last.
        {"one bar per document",
         {SourcePath("samples/corpus")},
         TokenUnit::Word,
         u"駅",
         {QStringLiteral("museum.txt"), QStringLiteral("library.txt"),
          QStringLiteral("station.txt")},
         {0, 2, 2, 2}},
        // One file: ten parts. 本 stands at units 140, 259 and 304 (veldane-cli kwic
        // --tokens word 本 samples/library.txt gives lines 3:74, 5:20 and 5:65; the file's
        // length, 547 units, puts them in parts floor(10 p / 547) = 2, 4 and 5).
        {"one document in ten parts",
         {SourcePath("samples/library.txt")},
         TokenUnit::Word,
         u"本",
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CKwicResult result = RunConcordance(c.paths, c.tokens, c.keyword);
        ASSERT_FALSE(result.occurrences.empty());
        CDispersionPlot plot;
        plot.SetOccurrences(result);
        plot.resize(700, plot.minimumSizeHint().height());
        if (!c.labels.empty()) {
            ASSERT_EQ(plot.BarCount(), c.labels.size());
            for (std::size_t b = 0; b < c.labels.size(); ++b)
                EXPECT_EQ(plot.BarLabel(b), c.labels[b]);
            for (std::size_t k = 0; k < c.bars.size(); ++k)
                EXPECT_EQ(plot.BarOfOccurrence(k), std::optional<std::size_t>(c.bars[k]));
        } else {
            ASSERT_EQ(plot.BarCount(), 10u);
            const std::int64_t length = result.documentLengths.at(0);
            for (std::size_t k = 0; k < result.occurrences.size(); ++k) {
                const auto part =
                    static_cast<std::size_t>(result.occurrences[k].position * 10 / length);
                EXPECT_EQ(plot.BarOfOccurrence(k), std::optional<std::size_t>(part));
            }
        }
        const QImage picture = plot.grab().toImage();
        std::vector<std::vector<int>> ticks(plot.BarCount());
        for (std::size_t k = 0; k < result.occurrences.size(); ++k) {
            SCOPED_TRACE(k);
            const std::size_t bar = *plot.BarOfOccurrence(k);
            const int x = *plot.TickX(k);
            ticks[bar].push_back(x);
            EXPECT_EQ(picture.pixelColor(x, MiddleY(plot, bar)), CDispersionPlot::TickColor());
        }
        // Away from every tick each bar is its plain colour.
        for (std::size_t b = 0; b < plot.BarCount(); ++b) {
            const QRect rect = plot.BarRect(b);
            for (int x = rect.left(); x <= rect.right(); x += 7) {
                bool nearTick = false;
                for (const int tick : ticks[b]) nearTick = nearTick || std::abs(tick - x) <= 1;
                if (nearTick) continue;
                ASSERT_EQ(picture.pixelColor(x, MiddleY(plot, b)), CDispersionPlot::BarColor())
                    << "bar " << b << " x " << x;
            }
        }
    }
}

TEST(DispersionPlotTest, ClickingATickSelectsItsConcordanceLine)
{
    const CKwicResult result =
        RunConcordance({SourcePath("samples/corpus")}, TokenUnit::Word, u"駅");
    CDispersionPlot plot;
    CConcordanceView concordance;
    QObject::connect(&plot, &CDispersionPlot::OccurrenceClicked, &concordance,
                     &CConcordanceView::SelectOccurrence);
    plot.SetOccurrences(result);
    plot.resize(700, plot.minimumSizeHint().height());
    concordance.SetLines(result, {});
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    QSignalSpy clicked(&plot, &CDispersionPlot::OccurrenceClicked);
    const struct {
        const char* name;
        int dx;  // from the tick
        std::size_t occurrence;
        bool hit;
    } cases[] = {
        {"on the tick", 0, 2, true},
        {"two pixels beside it", 2, 1, true},
        {"far from any tick", 40, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clicked.clear();
        const std::size_t bar = *plot.BarOfOccurrence(c.occurrence);
        QTest::mouseClick(&plot, Qt::LeftButton, {},
                          QPoint(*plot.TickX(c.occurrence) + c.dx, MiddleY(plot, bar)));
        ASSERT_EQ(clicked.size(), c.hit ? 1 : 0);
        if (!c.hit) continue;
        EXPECT_EQ(clicked.front().front().value<std::size_t>(), c.occurrence);
        EXPECT_EQ(concordance.SelectedOccurrence(), std::optional<std::size_t>(c.occurrence));
        // The selected tick is drawn red.
        const QImage picture = plot.grab().toImage();
        EXPECT_EQ(picture.pixelColor(*plot.TickX(c.occurrence), MiddleY(plot, bar)),
                  CDispersionPlot::SelectedTickColor());
    }
    wbtest::SavePicture(plot, QStringLiteral("workbench-dispersion"));
}

}  // namespace
}  // namespace veldane
