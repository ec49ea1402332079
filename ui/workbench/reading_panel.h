// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "app/query/keyword_query.h"
#include "app/statistics/run.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace veldane {

// The reading options that every tab of the workbench follows, as one value: how the files are
// read and cut into documents, which files of a folder are taken, and the filters of the rows.
struct CWorkbenchReading {
    CReadingOptions
        reading;  // keepGoing on: a file that cannot be read is listed, the others go on
    std::vector<std::string> globs{"*.txt"};  // the files taken from folders
    CKeywordQuery filters;                    // minimum length and frequency, kinds
    QString error;  // why the options as entered mean nothing (an unknown kind, a bad
                    // condition); empty when they are good
};

// Reads "NAME=VALUE" and "NAME!=VALUE" conditions separated by ';' (white space around each is
// dropped) into `where`; false, with `error` set, for one without '=' or without a name.
bool ParseWhereConditions(const QString& text, std::vector<CDocumentCondition>& where,
                          QString& error);

// The panel of the reading options: encoding (auto), normal form, documents by file, line or
// paragraph, tokens, the stop-word file, kinds, the minimum length and frequency, the files of
// folders and the conditions on the documents' variables. Emits Changed when the user changes
// one (a line of text once its editing is finished).
class CReadingPanel : public QWidget {
    Q_OBJECT

public:
    explicit CReadingPanel(QWidget* parent = nullptr);

    // The options as the controls show them.
    CWorkbenchReading Options() const;

    // Sets the encoding (empty: auto) and the normal form, without telling Changed.
    void SetEncoding(std::optional<Encoding> encoding);
    void SetNormalization(Normalization normalization);

    QComboBox* EncodingBox() const noexcept { return m_encoding; }
    QComboBox* NormalizationBox() const noexcept { return m_normalization; }
    QComboBox* DocumentsBox() const noexcept { return m_documents; }
    QComboBox* TokensBox() const noexcept { return m_tokens; }
    QLineEdit* StopWordsEdit() const noexcept { return m_stopWords; }
    QLineEdit* KindsEdit() const noexcept { return m_kinds; }
    QSpinBox* MinLengthBox() const noexcept { return m_minLength; }
    QSpinBox* MinFrequencyBox() const noexcept { return m_minFrequency; }
    QLineEdit* GlobsEdit() const noexcept { return m_globs; }
    QLineEdit* WhereEdit() const noexcept { return m_where; }

Q_SIGNALS:
    void Changed();

private:
    QComboBox* m_encoding;
    QComboBox* m_normalization;
    QComboBox* m_documents;
    QComboBox* m_tokens;
    QLineEdit* m_stopWords;
    QLineEdit* m_kinds;
    QSpinBox* m_minLength;
    QSpinBox* m_minFrequency;
    QLineEdit* m_globs;
    QLineEdit* m_where;
};

}  // namespace veldane
