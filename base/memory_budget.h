#pragma once

#include <cstddef>
#include <optional>

namespace veldane {

// Peak memory of reading and analysing a text, per UTF-16 code unit, with a margin: measured on
// Japanese documents at about 7.3 bytes per unit for the keyword list (the text itself, the
// segmented text, the records and the keyword list together).
inline constexpr std::size_t kAnalysisBytesPerUnit = 12;

// The memory the system can still give this process, in bytes: the available memory and free
// swap, bounded by the address-space limit. Empty when it cannot be told.
std::optional<std::size_t> AvailableMemoryBytes();

// Whether analysing a text of `units` code units fits into the memory the system can still
// give. True when that cannot be told: a guess must not refuse a text.
bool EnoughMemoryToAnalyze(std::size_t units);

}  // namespace veldane
