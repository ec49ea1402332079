// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/context_listing.h"

#include <algorithm>

namespace veldane {

namespace {

bool IsLineBreak(char16_t unit) noexcept
{
    return unit == u'\r' || unit == u'\n';
}

// Written with unsigned flags and no early exit, so that the compiler makes it a vector loop.
bool HasLineBreak(std::u16string_view text) noexcept
{
    unsigned found = 0;
    for (const char16_t unit : text) {
        found |= static_cast<unsigned>(unit == u'\r') | static_cast<unsigned>(unit == u'\n');
    }
    return found != 0;
}

}  // namespace

CContextListing BuildContextListing(std::u16string_view source,
                                    std::span<const COccurrence> occurrences,
                                    std::uint32_t keywordLength)
{
    CContextListing listing;
    listing.highlightLength = keywordLength;
    listing.highlightStarts.reserve(occurrences.size());
    listing.text.reserve(occurrences.size() * (keywordLength + 2 * kContextWidth + 1));
    // Positions may lie before 0 or after the end only in a damaged record; the 64-bit
    // arithmetic and the cuts at both ends keep even those within the text.
    const auto size = static_cast<std::int64_t>(source.size());
    const auto width = static_cast<std::int64_t>(kContextWidth);
    for (const COccurrence& occurrence : occurrences) {
        const std::int64_t position = occurrence.position;
        std::int64_t start = position - width;
        std::int64_t length = static_cast<std::int64_t>(keywordLength) + 2 * width;
        const std::size_t lineStart = listing.text.size();
        if (start < 0) {
            listing.text.append(static_cast<std::size_t>(-start), u' ');
            length += start;
            start = 0;
        }
        if (start < size && length > 0) {
            const std::u16string_view part =
                source.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
            const std::size_t partStart = listing.text.size();
            listing.text.append(part);
            // Only the units of this line are looked at, so a listing costs what it shows and
            // not the length of the text. Line breaks are rare: one pass without branches
            // tells whether the line has any.
            if (HasLineBreak(part)) {
                std::replace_if(
                    listing.text.begin() + static_cast<std::ptrdiff_t>(partStart),
                    listing.text.end(), [](char16_t unit) { return IsLineBreak(unit); }, u' ');
            }
        }
        listing.highlightStarts.push_back(lineStart + kContextWidth);
        listing.text.push_back(u'\n');
    }
    return listing;
}

}  // namespace veldane
