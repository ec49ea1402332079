// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace veldane {

// Maps the Windows face names of the program's design to installed Japanese fonts: "MS UI
// Gothic" (proportional, the dialog font) to IPAPGothic and "ＭＳ ゴシック" (fixed pitch, the
// text pane's font) to IPAGothic, each with further Japanese faces as fallbacks. Without this
// the faces would fall to a Latin font. Call once after the application object exists.
void InstallFontSubstitutions();

}  // namespace veldane
