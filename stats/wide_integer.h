// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace veldane {

// A signed 128-bit integer (GCC and Clang), for sums of products of 64-bit counts that must be
// exact: a product of two counts below 2^63 and sums of many such products.
__extension__ typedef __int128 CWideInteger;

}  // namespace veldane
