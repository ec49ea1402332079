// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

namespace veldane {

// Told before and after the rows of an IRowSource change, so that a view of them can follow.
// Each "about to" call is followed by its partner once the change is done; between the two
// the rows must not be read.
class IRowObserver {
public:
    virtual ~IRowObserver() = default;

    // The rows are about to be replaced: emptied, or rebuilt with any number of rows.
    virtual void RowsAboutToBeReset() = 0;
    virtual void RowsReset() = 0;
    // The rows are about to change places among themselves; their number stays.
    virtual void RowsAboutToBeSorted() = 0;
    virtual void RowsSorted() = 0;
};

// A list of rows shown elsewhere: how many there are, and one observer told of their changes.
class IRowSource {
public:
    virtual ~IRowSource() = default;

    // The number of rows.
    virtual std::size_t RowCount() const noexcept = 0;
    // Tells `observer` (nullptr: nobody) of every later change, in place of the one before.
    // The observer must be set back to nullptr before it goes.
    virtual void SetRowObserver(IRowObserver* observer) noexcept = 0;
};

}  // namespace veldane
