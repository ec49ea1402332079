// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/reading_panel.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "app/query/query_names.h"

namespace veldane {

namespace {

// UTF-8 of a control's text.
std::string Utf8Of(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // The size is passed so that a NUL within the text does not cut it short.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A combo box of `names` (shown as they are, the command line's names) under `label`.
QComboBox* NamesBox(QWidget* parent, std::span<const std::string_view> names, const QString& label)
{
    auto* box = new QComboBox(parent);
    // The size is passed because a string_view need not end in NUL. Options() turns the shown text
    // back with Utf8Of and parses it, so the round trip gives the same bytes only for ASCII names.
    for (const std::string_view name : names)
        box->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    box->setAccessibleName(label);
    return box;
}

}  // namespace

// Splits at ';', then each part at its first '='; a '!' just before that '=' makes the condition
// an inequality. "年=2023; 作者!=不明" gives 年 with 2023 and equal true, then 作者 with 不明 and equal
// false. On failure `where` keeps the conditions read before the bad one, and on success `error`
// is left as it was.
bool ParseWhereConditions(const QString& text, std::vector<CDocumentCondition>& where,
                          QString& error)
{
    where.clear();
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const QString condition = part.trimmed();
        // Parts of white space alone are passed over, so a trailing "; " is no error.
        if (condition.isEmpty()) continue;
        // Only the first '=' separates, so "a=b=c" is the name a with the value "b=c".
        const qsizetype equals = condition.indexOf(u'=');
        // Covers both -1 (no '=') and 0 (nothing before it), which also makes the index equals - 1
        // valid below.
        if (equals <= 0) {
            error = QStringLiteral("条件「%1」は 名前=値 か 名前!=値 で書いてください。")
                        .arg(condition);
            return false;
        }
        const bool differs = condition[equals - 1] == u'!';
        // For "作者!=不明" the '=' is at 3 and the '!' at 2, so the name is the first two characters.
        const QString name = condition.left(differs ? equals - 1 : equals).trimmed();
        // Reached by "!=x", where the '!' is all that stands before the '='.
        if (name.isEmpty()) {
            error = QStringLiteral("条件「%1」に変数の名前がありません。").arg(condition);
            return false;
        }
        CDocumentCondition parsed;
        parsed.name = Utf8Of(name);
        const QString value = condition.mid(equals + 1);
        parsed.value = Utf8Of(value);
        parsed.equal = !differs;
        where.push_back(std::move(parsed));
    }
    return true;
}

CReadingPanel::CReadingPanel(QWidget* parent)
    : QWidget(parent),
      m_encoding(NamesBox(this, InputEncodingNames(), QStringLiteral("文字コード"))),
      m_normalization(NamesBox(this, NormalizationNames(), QStringLiteral("正規化"))),
      m_documents(new QComboBox(this)),
      m_tokens(NamesBox(this, TokenUnitNames(), QStringLiteral("数える単位"))),
      m_stopWords(new QLineEdit(this)),
      m_kinds(new QLineEdit(this)),
      m_minLength(new QSpinBox(this)),
      m_minFrequency(new QSpinBox(this)),
      m_globs(new QLineEdit(QStringLiteral("*.txt"), this)),
      m_where(new QLineEdit(this))
{
    setAccessibleName(QStringLiteral("読み込みの設定"));
    // The order of these three items is a contract with Options(), which reads the unit from the
    // index: 1 is by line, 2 by paragraph, anything else by file.
    m_documents->addItem(QStringLiteral("ファイルごと"));
    m_documents->addItem(QStringLiteral("行ごと"));
    m_documents->addItem(QStringLiteral("段落ごと"));
    m_documents->setAccessibleName(QStringLiteral("文書の単位"));
    m_stopWords->setAccessibleName(QStringLiteral("ストップワードのファイル"));
    m_stopWords->setPlaceholderText(QStringLiteral("なし"));
    auto* browse = new QPushButton(QStringLiteral("参照..."), this);
    browse->setAccessibleName(QStringLiteral("ストップワードのファイルを選ぶ"));
    m_kinds->setAccessibleName(QStringLiteral("字種"));
    m_kinds->setPlaceholderText(QStringLiteral("すべて（例: kanji,katakana）"));
    m_minLength->setAccessibleName(QStringLiteral("最小の長さ"));
    m_minLength->setRange(0, 1000);
    // The special text is shown at the range's minimum, here 0, which Options() takes as no
    // filter; the minimum must stay 0 for the two to agree.
    m_minLength->setSpecialValueText(QStringLiteral("指定なし"));
    m_minFrequency->setAccessibleName(QStringLiteral("最小の頻度"));
    m_minFrequency->setRange(0, 1000000);
    m_minFrequency->setSpecialValueText(QStringLiteral("指定なし"));
    m_globs->setAccessibleName(QStringLiteral("フォルダーから読むファイル"));
    m_where->setAccessibleName(QStringLiteral("文書の条件"));
    m_where->setPlaceholderText(QStringLiteral("例: 年=2023; 作者!=不明"));

    auto* stopRow = new QHBoxLayout;
    stopRow->addWidget(m_stopWords, 1);
    stopRow->addWidget(browse);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("文字コード"), m_encoding);
    form->addRow(QStringLiteral("正規化"), m_normalization);
    form->addRow(QStringLiteral("文書の単位"), m_documents);
    form->addRow(QStringLiteral("数える単位"), m_tokens);
    form->addRow(QStringLiteral("ストップワード"), stopRow);
    form->addRow(QStringLiteral("字種"), m_kinds);
    form->addRow(QStringLiteral("最小の長さ"), m_minLength);
    form->addRow(QStringLiteral("最小の頻度"), m_minFrequency);
    form->addRow(QStringLiteral("ファイル名"), m_globs);
    form->addRow(QStringLiteral("条件"), m_where);

    // `activated` is sent only for the user's choice, not for setCurrentIndex, which is what keeps
    // SetEncoding and SetNormalization from emitting Changed.
    for (QComboBox* box : {m_encoding, m_normalization, m_documents, m_tokens})
        connect(box, &QComboBox::activated, this, &CReadingPanel::Changed);
    for (QLineEdit* edit : {m_stopWords, m_kinds, m_globs, m_where})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            // editingFinished also comes when the field merely loses the focus. The modified flag
            // lets through only real edits, and clearing it keeps Enter followed by a loss of
            // focus from emitting twice.
            if (edit->isModified()) {
                edit->setModified(false);
                Q_EMIT Changed();
            }
        });
    for (QSpinBox* box : {m_minLength, m_minFrequency})
        connect(box, &QSpinBox::editingFinished, this, &CReadingPanel::Changed);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("ストップワードのファイル"), QString(),
            QStringLiteral("テキスト (*.txt);;すべてのファイル (*)"));
        if (path.isEmpty()) return;
        m_stopWords->setText(path);
        // setText clears the modified flag, so the handler above would not report this change; it
        // is emitted here instead.
        Q_EMIT Changed();
    });
}

// Builds a fresh value from the controls at each call. A bad kind or condition does not stop it:
// the other options are still filled in, so a caller has to look at `error` before using the
// result.
CWorkbenchReading CReadingPanel::Options() const
{
    CWorkbenchReading options;
    CReadingOptions& reading = options.reading;
    reading.keepGoing = true;
    const CInputEncodingChoice encoding = ParseInputEncoding(Utf8Of(m_encoding->currentText()));
    reading.encoding = encoding.encoding;
    reading.normalization =
        ParseNormalization(Utf8Of(m_normalization->currentText())).value_or(Normalization::None);
    reading.tokens = ParseTokenUnit(Utf8Of(m_tokens->currentText())).value_or(TokenUnit::Keyword);
    reading.documents.by = m_documents->currentIndex() == 1   ? DocumentUnit::Line
                           : m_documents->currentIndex() == 2 ? DocumentUnit::Paragraph
                                                              : DocumentUnit::File;
    // A path goes through the platform's file name encoding, unlike the other texts, which are
    // passed as UTF-8.
    reading.stopWordsFile = QFile::encodeName(m_stopWords->text().trimmed()).toStdString();
    // The member starts with "*.txt"; without this, that pattern would stay beside the ones
    // entered.
    options.globs.clear();
    // Patterns are separated by spaces, so "*.txt *.csv" gives two and no pattern can contain a
    // space.
    for (const QString& glob : m_globs->text().split(u' ', Qt::SkipEmptyParts))
        options.globs.push_back(Utf8Of(glob));
    // A blank field falls back to the default pattern instead of matching nothing.
    if (options.globs.empty()) options.globs.push_back("*.txt");
    // At 0 the filter's member is not assigned and keeps its initial state.
    if (m_minLength->value() > 0) options.filters.minLength = m_minLength->value();
    if (m_minFrequency->value() > 0) options.filters.minFrequency = m_minFrequency->value();
    const QString kinds = m_kinds->text().trimmed();
    if (!kinds.isEmpty()) {
        const std::string list = Utf8Of(kinds);
        const CKindListResult parsed = ParseKindList(list);
        if (parsed.kinds) {
            options.filters.kinds = *parsed.kinds;
        } else {
            options.error =
                QStringLiteral("字種「%1」はありません。")
                    .arg(QString::fromUtf8(parsed.unknown.data(),
                                           static_cast<qsizetype>(parsed.unknown.size())));
        }
    }
    QString whereError;
    // Runs after the kinds, so when both are wrong the message about the condition replaces the
    // one about the kind.
    if (!ParseWhereConditions(m_where->text(), reading.documents.where, whereError))
        options.error = whereError;
    return options;
}

void CReadingPanel::SetEncoding(std::optional<Encoding> encoding)
{
    if (!encoding) {
        // Relies on the automatic choice being the first of InputEncodingNames().
        m_encoding->setCurrentIndex(0);
        return;
    }
    // Finds the item by parsing each name as Options() does, so no separate table of indexes has
    // to be kept in step. The first match wins; without one the selection stays as it is.
    for (int i = 0; i < m_encoding->count(); ++i) {
        const CInputEncodingChoice choice = ParseInputEncoding(Utf8Of(m_encoding->itemText(i)));
        if (choice.encoding == encoding) {
            m_encoding->setCurrentIndex(i);
            return;
        }
    }
}

void CReadingPanel::SetNormalization(Normalization normalization)
{
    // A name that does not parse gives an empty optional, which never equals a normal form and so
    // is passed over.
    for (int i = 0; i < m_normalization->count(); ++i) {
        if (ParseNormalization(Utf8Of(m_normalization->itemText(i))) == normalization) {
            m_normalization->setCurrentIndex(i);
            return;
        }
    }
}

}  // namespace veldane
