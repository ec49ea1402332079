// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/load_feedback.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMessageBox>

#include "ui/kit/qt_text.h"

namespace veldane {

void CLoadFeedback::BeginWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CLoadFeedback::EndWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

void CLoadFeedback::ShowMessage(std::u16string_view text, std::u16string_view caption)
{
    QMessageBox box(QMessageBox::NoIcon, ToQString(caption), ToQString(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::NonModal);
    // The wait cursor stays on for the whole load, but over the box the arrow is shown.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    loop.exec(QEventLoop::DialogExec);
    if (waiting) QApplication::restoreOverrideCursor();
}

}  // namespace veldane
