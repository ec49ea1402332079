// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>

#include "app/window/file_loader.h"

namespace veldane {

// The loader's feedback on Qt: the application's wait cursor, and message boxes without
// owner, with an OK button only and no icon. A message box runs a loop of its own until it is
// dismissed; it blocks no other window, so the main window stays usable meanwhile.
class CLoadFeedback final : public ILoadFeedback {
public:
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ShowMessage(std::u16string_view text, std::u16string_view caption) override;
};

}  // namespace veldane
