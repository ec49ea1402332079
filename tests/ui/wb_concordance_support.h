// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the concordance, the dispersion plot, the document viewer and the help
// share: kwic runs over the samples, veldane-cli's output for the same options, pictures.
#pragma once

#include <string>
#include <vector>

#include <QImage>
#include <QString>
#include <QWidget>

#include "app/statistics/kwic_runner.h"

namespace veldane::wbtest {

// A path under the source tree.
std::string SourcePath(const std::string& relative);

// RunKwic as the concordance runs it (ConcordanceRequest) over `paths` (folders recursive)
// with `tokens`; fails the test when the run fails.
CKwicResult RunConcordance(const std::vector<std::string>& paths, TokenUnit tokens,
                           const std::u16string& keyword);

// The standard output of veldane-cli run with `arguments` (each quoted for the shell), split
// into lines without their line feeds.
std::vector<std::string> CliLines(const std::vector<std::string>& arguments);

// Saves `widget`'s picture as docs/images/<name>.png under the source tree when the
// environment sets VELDANE_UPDATE_DOC_IMAGES, and always as <name>.png in the test's folder;
// returns the picture.
QImage SavePicture(QWidget& widget, const QString& name);

}  // namespace veldane::wbtest
