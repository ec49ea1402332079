// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures written to PNG, SVG and PDF and read back: the PNG's size, resolution and
// pixels; the SVG loaded by QSvgRenderer with every label as a <text>; the PDF's labels as
// pdftotext reads them and IPAGothic embedded as pdffonts lists it.
#include "ui/workbench/picture_export.h"

#include <set>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "tests/ui/picture_environment.h"
#include "ui/workbench/ca_map_view.h"
#include "ui/workbench/dendrogram_view.h"
#include "ui/workbench/network_view.h"
#include "ui/workbench/picture_style.h"

namespace veldane {

namespace {

// The labels that the view shows.
std::set<QString> ShownLabels(const CNetworkView& view)
{
    std::set<QString> labels;
    for (int i = 0; i < view.NodeCount(); ++i)
        if (view.LabelRect(i)) labels.insert(view.NodeText(i));
    return labels;
}

// The texts of the SVG's <text> elements, and the font families they name.
std::set<QString> SvgTexts(const QString& path, std::set<QString>* families)
{
    QFile file(path);
    // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::set<QString> texts;
    // atEnd also turns true on a parse error, so malformed XML ends the loop and is reported by
    // the hasError check after it.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() != QLatin1String("text")) continue;
        // Read before readElementText, which moves the reader on to the end tag. An element
        // without the attribute adds an empty family, which makes a comparison with the expected
        // font fail.
        families->insert(xml.attributes().value(QLatin1String("font-family")).toString());
        // Text inside nested elements is joined in; without this option a child element would be
        // an error.
        texts.insert(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return texts;
}

// Each test gets its own temporary folder, removed with the fixture, and its own view of the topic
// network, so files and errors of one test cannot reach another.
class PictureExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_view.SetNetwork(TopicNetwork());
        m_labels = ShownLabels(m_view);
        // Guards the later loops over the labels, which would pass without checking anything if
        // the set were empty.
        ASSERT_GT(m_labels.size(), 10u);
    }
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    bool Export(const QString& path, PictureFormat format, int dpi = 300)
    {
        QString error;
        const bool ok = ExportPicture(m_view.Scene(), m_view.PictureRect(), path,
                                      {format, dpi, QStringLiteral("共起ネットワーク")}, &error);
        // Written only on failure: after a success the message of an earlier failure is still
        // there, so a test that reads it in a loop clears it first.
        if (!ok) m_error = error;
        return ok;
    }

    QTemporaryDir m_dir;
    CNetworkView m_view;
    std::set<QString> m_labels;
    QString m_error;
};

TEST_F(PictureExportTest, PngAtTheChosenResolution)
{
    ASSERT_TRUE(Export(Path("network.png"), PictureFormat::Png, 192));
    const QImage image(Path("network.png"));
    // 192 dpi is twice the scene's 96: 960 x 720 becomes 1920 x 1440; 192 / 0.0254 = 7559.06
    // dots per metre.
    EXPECT_EQ(image.size(), QSize(1920, 1440));
    EXPECT_EQ(image.dotsPerMeterX(), 7559);
    std::set<QRgb> communities;
    // The set merges equal colours, so finding four of them also proves that the categories differ
    // in colour.
    for (std::uint32_t c = 1; c <= 4; ++c) communities.insert(CategoryColour(c).rgb());
    EXPECT_EQ(ColoursPresent(image, communities).size(), 4u);
}

TEST_F(PictureExportTest, SvgHoldsEveryLabelAsText)
{
    ASSERT_TRUE(Export(Path("network.svg"), PictureFormat::Svg));
    QSvgRenderer renderer(Path("network.svg"));
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 960, 720));
    std::set<QString> families;
    const std::set<QString> texts = SvgTexts(Path("network.svg"), &families);
    for (const QString& label : m_labels) EXPECT_EQ(texts.count(label), 1u) << label.toStdString();
    // Together with the loop above this makes the two sets equal: no text element holds anything
    // but a node label.
    EXPECT_EQ(texts.size(), m_labels.size());
    EXPECT_EQ(families, std::set<QString>{QStringLiteral("IPAGothic")});
}

TEST_F(PictureExportTest, PdfHoldsEveryLabelInTheEmbeddedFont)
{
    ASSERT_TRUE(Export(Path("network.pdf"), PictureFormat::Pdf));
    // The last argument sends the text to standard output, and the encoding matches the UTF-8 that
    // RunProgram decodes.
    const QString text =
        RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                 Path("network.pdf"), QStringLiteral("-")});
    ASSERT_FALSE(text.isEmpty()) << "pdftotext of poppler-utils";
    // pdftotext joins labels on one line with spaces; each label is one word.
    const QStringList words = text.simplified().split(QLatin1Char(' '));
    const std::set<QString> found(words.begin(), words.end());
    for (const QString& label : m_labels) EXPECT_EQ(found.count(label), 1u) << label.toStdString();
    const QString fonts = RunProgram(QStringLiteral("pdffonts"), {Path("network.pdf")});
    // Stays false when the font is not listed at all, so a missing font fails like one that is not
    // embedded.
    bool embedded = false;
    for (const QString& line : fonts.split(QLatin1Char('\n'))) {
        // The type may be several words, so the embedding column is counted from the end.
        // "ABCDEF+IPAGothic CID TrueType Identity-H yes yes yes 7 0" has 9 cells, and cell 9 - 5 =
        // 4 is the first "yes". A subset's prefix before the name is why only its end is compared.
        const QStringList cells = line.simplified().split(QLatin1Char(' '));
        // name type... encoding emb sub uni object ID
        if (cells.size() >= 7 && cells[0].endsWith(QLatin1String("IPAGothic")))
            embedded = cells[cells.size() - 5] == QLatin1String("yes");
    }
    EXPECT_TRUE(embedded) << fonts.toStdString();
}

TEST_F(PictureExportTest, FailuresAreReported)
{
    // The parent folder does not exist, so no format can create its file; the format comes from
    // the options, not from the suffix.
    const QString missing = Path("no-such-folder/network");
    for (const auto format : {PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf}) {
        SCOPED_TRACE(static_cast<int>(format));
        m_error.clear();
        EXPECT_FALSE(Export(missing, format));
        EXPECT_TRUE(m_error.contains(missing));
    }
    EXPECT_FALSE(Export(Path("network.png"), PictureFormat::Png, 10));
    // 960 x 720 at 2400 dpi would be 24,000 x 18,000 pixels, 1.7 GB: too large. The largest
    // that fits 1 GiB: sqrt(2^30 / 4 / (960 * 720)) * 96 = 1,891.5 dpi.
    EXPECT_FALSE(Export(Path("network.png"), PictureFormat::Png, 2400));
    // The limit is rounded down: 1892 dpi would need 18,920 x 14,190 pixels of 4 bytes,
    // 1,073,899,200 bytes, just above 2^30 = 1,073,741,824.
    EXPECT_TRUE(m_error.contains(QStringLiteral("1891 dpi"))) << m_error.toStdString();
    // Covers both refusals above, the resolution too low and the one too high: neither may leave a
    // file behind.
    EXPECT_FALSE(QFile::exists(Path("network.png")));
    QString error;
    EXPECT_FALSE(WriteDataFile(missing, "data", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(WriteDataFile(Path("network.graphml"), m_view.GraphMl(), &error));
}

// The labels of the map and the dendrogram, Japanese and not, exported as SVG and PDF.
TEST(PictureExportOfViewsTest, MapAndDendrogramLabelsAsText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CCaMap map;
    map.rows = {{QStringLiteral("図書館"), {-1, 0.5}},
                {QStringLiteral("駅前"), {1, 0.4}},
                {QStringLiteral("台所"), {0.1, -1}}};
    map.columns = {{QStringLiteral("文書A"), {-0.8, 0.3}}, {QStringLiteral("文書B"), {0.7, -0.6}}};
    map.percents = {62.5, 37.5};
    CCaMapView mapView;
    mapView.SetMap(map);
    CDendrogram tree;
    tree.labels = {QStringLiteral("図書館"), QStringLiteral("本棚"), QStringLiteral("ベンチ")};
    // Negative numbers are leaves counted from 1 and positive ones earlier merges, as in R's
    // hclust: labels 1 and 2 join at height 0.5, then label 3 joins that pair at 1.0. The leaf
    // order below counts from 0 and keeps the pair adjacent.
    tree.merges = {{-1, -2, 0.5}, {-3, 1, 1.0}};
    tree.order = {2, 0, 1};
    tree.clusters = {1, 1, 2};
    CDendrogramView treeView;
    treeView.SetDendrogram(tree);
    // The scenes are held by reference, so both views must outlive the cases. The map's axis
    // titles are asked of the view, while the dendrogram's is spelled out.
    const struct {
        const char* name;
        QGraphicsScene& scene;
        QRectF picture;
        std::set<QString> labels;
    } cases[] = {
        {"map",
         mapView.Scene(),
         mapView.PictureRect(),
         {QStringLiteral("図書館"), QStringLiteral("駅前"), QStringLiteral("台所"),
          QStringLiteral("文書A"), QStringLiteral("文書B"), mapView.AxisTitle(0),
          mapView.AxisTitle(1)}},
        {"dendrogram",
         treeView.Scene(),
         treeView.PictureRect(),
         {QStringLiteral("図書館"), QStringLiteral("本棚"), QStringLiteral("ベンチ"),
          QStringLiteral("併合の高さ")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString svg = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".svg"));
        const QString pdf = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        QString error;
        // Fatal, since the checks below read both files back.
        ASSERT_TRUE(ExportPicture(c.scene, c.picture, svg, {PictureFormat::Svg, 96, {}}, &error));
        ASSERT_TRUE(ExportPicture(c.scene, c.picture, pdf, {PictureFormat::Pdf, 600, {}}, &error));
        EXPECT_TRUE(QSvgRenderer(svg).isValid());
        std::set<QString> families;
        const std::set<QString> texts = SvgTexts(svg, &families);
        const QString pdfText =
            RunProgram(QStringLiteral("pdftotext"),
                       {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        // Only the listed labels are required; other texts may be present, as the sizes are not
        // compared. The PDF is searched for substrings, so a label with spaces inside would match
        // too, unlike in the word-wise check of the network.
        for (const QString& label : c.labels) {
            EXPECT_EQ(texts.count(label), 1u) << label.toStdString();
            EXPECT_TRUE(pdfText.contains(label)) << label.toStdString();
        }
        EXPECT_TRUE(
            RunProgram(QStringLiteral("pdffonts"), {pdf}).contains(QStringLiteral("IPAGothic")));
    }
}

TEST(PictureFormatTest, FromTheSuffix)
{
    // Only what follows the last dot of the file name counts, in either case: the dot in "dir.x"
    // is ignored, and "png" without a dot has no suffix. "jpeg" is a suffix but not a supported
    // format, so it gives nullopt as well.
    const struct {
        const char* path;
        std::optional<PictureFormat> format;
    } cases[] = {
        {"a.png", PictureFormat::Png},  {"dir.x/B.SVG", PictureFormat::Svg},
        {"図.pdf", PictureFormat::Pdf}, {"a.jpeg", std::nullopt},
        {"png", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PictureFormatOfPath(QString::fromUtf8(c.path)), c.format);
    }
}

}  // namespace

}  // namespace veldane
