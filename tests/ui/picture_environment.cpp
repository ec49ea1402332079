// SPDX-License-Identifier: GPL-3.0-or-later
// The application of the pictures' tests on the offscreen platform, and their shared checks.
#include "tests/ui/picture_environment.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QProcess>

#include "ui/kit/qt_text.h"
#include "ui/workbench/picture_style.h"

namespace veldane {

namespace {

// One application starts on the offscreen platform before the first test and ends after the last;
// the font checks depend on it. The sample data all comes from one generator of topic lines, which
// are joined into a text, written to files that overlap by topic, or run through the network
// analysis. The other helpers judge results: they scan rendered pixels, compare label rectangles,
// look up glyphs and collect the output of outside programs.
class CQtEnvironment final : public testing::Environment {
public:
    void SetUp() override
    {
        // Qt picks its platform while QApplication is constructed, so this must come first; it
        // also replaces a value set outside.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication refers to argc and argv for its whole life, so they are static and outlast
        // SetUp.
        static int argc = 1;
        static char name[] = "veldane_workbench_pictures_test";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

// Registered during static initialisation, before the tests run; googletest takes ownership and
// deletes it.
[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new CQtEnvironment);

}  // namespace

// A text of our own in four topics (a library, a station, a kitchen, a park), a line of a
// topic holding its first word and, on line k, each i-th word with k divisible by i + 1, so
// that frequencies fall from 12 to 2 along a topic and words co-occur within their topic only.
std::u16string TopicLines(std::size_t topic, std::size_t first, std::size_t end)
{
    const std::vector<std::vector<std::u16string>> topics = {
        {u"図書館", u"本棚", u"読書", u"司書", u"辞典", u"雑誌"},
        {u"駅前", u"電車", u"切符", u"改札", u"時刻表", u"線路"},
        {u"台所", u"野菜", u"料理", u"包丁", u"味噌汁", u"鍋"},
        {u"公園", u"散歩", u"噴水", u"芝生", u"ベンチ", u"鳩"},
    };
    const std::vector<std::u16string>& words = topics[topic];
    std::u16string text;
    for (std::size_t k = first; k < end; ++k) {
        std::vector<std::u16string> chosen;
        for (std::size_t i = 0; i < words.size(); ++i)
            if (k % (i + 1) == 0) chosen.push_back(words[i]);
        if (chosen.size() < 2) chosen = {words[0], words[k % 5 + 1]};
        for (std::size_t i = 0; i < chosen.size(); ++i) text += (i ? u"、" : u"") + chosen[i];
        text += u"。\n";
    }
    return text;
}

std::u16string TopicText()
{
    std::u16string text;
    for (std::size_t topic = 0; topic < 4; ++topic) text += TopicLines(topic, 0, 12);
    return text;
}

std::vector<std::string> WriteTopicFiles(const QString& folder)
{
    std::vector<std::string> paths;
    for (std::size_t topic = 0; topic < 4; ++topic) {
        const QString path = QStringLiteral("%1/topic%2.txt").arg(folder).arg(topic + 1);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The modulo lets the last file borrow from the first topic.
        const std::u16string text = TopicLines(topic, 0, 12) + TopicLines((topic + 1) % 4, 0, 3);
        file.write(ToQString(text).toUtf8());
        paths.push_back(path.toStdString());
    }
    return paths;
}

// The network of TopicText as `veldane-cli network --nodes 24 --edges 50` makes it: 22
// nodes (the topics' words that occur), in four communities.
CNetworkResult TopicNetwork()
{
    CNetworkRequest request;
    request.source.texts = std::vector<std::u16string>{TopicText()};
    request.nodes = 24;
    request.edges = 50;
    IRunObserver observer;
    auto outcome = RunNetwork(request, observer);
    EXPECT_TRUE(outcome.Ok()) << outcome.error.message;
    return std::move(*outcome.result);
}

std::set<QRgb> ColoursPresent(const QImage& image, const std::set<QRgb>& colours)
{
    std::set<QRgb> present;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Sets the alpha byte so that the pixel compares equal to an opaque QRgb; a colour
            // asked for with another alpha never matches.
            const QRgb pixel = line[x] | 0xFF000000u;
            if (colours.count(pixel)) present.insert(pixel);
        }
    }
    return present;
}

long long DarkPixels(const QImage& image)
{
    long long dark = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // qGray weights red, green and blue by 11, 16 and 5 over 32, so saturated colours count as
    // well: pure green gives 255 * 16 / 32 = 127, just dark.
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (qGray(rgb.pixel(x, y)) < 128) ++dark;
    return dark;
}

void ExpectGlyphsInPictureFont(const QString& label)
{
    const QFont font = PictureFont(13);
    // QFontInfo tells which font was really matched, so a silent substitution fails here.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("IPAGothic"));
    const QFontMetrics metrics(font);
    for (const char32_t c : label.toUcs4())
        EXPECT_TRUE(metrics.inFontUcs4(c))
            << label.toStdString() << " U+" << std::hex << unsigned(c);
}

void ExpectInsideAndApart(const std::vector<QRectF>& labels, const QRectF& picture)
{
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(picture.contains(labels[i]));
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            EXPECT_FALSE(Overlap(labels[i], labels[j])) << j;
        }
    }
}

bool Overlap(const QRectF& a, const QRectF& b)
{
    // Strict comparisons let rectangles touch: one ending at 10 and one starting at 10 do not
    // overlap.
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() &&
           b.top() < a.bottom();
}

QString RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The wait also fails when the program never started or ran past 60 seconds. A success that
    // prints nothing gives an empty string too, so callers cannot tell it from a failure.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace veldane
