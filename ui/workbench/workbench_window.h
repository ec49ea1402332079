// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "text/encoding.h"
#include "text/normalization.h"

namespace veldane {

// The corpus workbench: the corpus opened (files, a folder, a table), the reading options in
// one place, and one tab per statistic, each run on the corpus document's worker thread.
class CWorkbenchWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit CWorkbenchWindow(QWidget* parent = nullptr);
    ~CWorkbenchWindow() override;

    // Opens `paths` (files and folders, folders listed recursively) as the corpus, as if they
    // had been dropped on the window.
    void OpenPaths(const QStringList& paths);

    // The encoding and normal form that the command line asked for (--encoding, --normalize).
    void SetStartupReading(std::optional<Encoding> encoding, Normalization normalization);

    // Waits until the runs under way have ended, then saves a picture of the window for every
    // tab: `path` with "-" and the tab's name before its extension. False when one could not
    // be saved.
    bool SaveScreenshots(const QString& path);
};

}  // namespace veldane
