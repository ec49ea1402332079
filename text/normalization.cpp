// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/normalization.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

namespace veldane {

namespace {

// Converts UTF-16 text in place to one of ICU's compatibility normal forms and maps between the
// forms and their names. Both public normalising calls fetch ICU's instance for the form and hand
// it with the text to one shared routine, which checks the length, leaves text that is already
// normal alone and rebuilds the rest. The order of this array matters, because the parser matches
// names by position.
constexpr std::string_view kNormalizationNames[] = {"none", "nfkc", "nfkc_cf"};

NormalizeStatus NormalizeWith(const icu::Normalizer2& normalizer, std::u16string& text)
{
    // ICU lengths are int32_t, so this test has to precede the casts below: a size of 2^31 would
    // become negative.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        return NormalizeStatus::TooLong;
    }
    UErrorCode error = U_ZERO_ERROR;
    // A read-only alias: ICU reads the text in place.
    const icu::UnicodeString source(false, text.data(), static_cast<int32_t>(text.size()));
    // A character whose status is uncertain also ends this span, so a short prefix does not prove
    // that the text needs a change.
    const int32_t normalPrefix = normalizer.spanQuickCheckYes(source, error);
    if (U_SUCCESS(error) && normalPrefix == source.length()) {
        return NormalizeStatus::Ok;
    }
    // Only the part after the longest prefix that is surely normal needs the normaliser.
    icu::UnicodeString normal(source, 0, normalPrefix);
    // Appending through ICU, not by plain concatenation, lets characters on both sides of the seam
    // combine. If the quick check failed, ICU returns at once and `error` keeps that failure.
    normalizer.normalizeSecondAndAppend(normal, source.tempSubString(normalPrefix), error);
    if (error == U_MEMORY_ALLOCATION_ERROR) {
        throw std::bad_alloc();
    }
    if (U_FAILURE(error) || normal.isBogus()) {
        // The only other failure is a result longer than a UnicodeString can hold.
        return NormalizeStatus::TooLong;
    }
    // `source` aliases the buffer of `text`, so `text` may be overwritten only here, once `normal`
    // holds the result and no failure is left.
    text.assign(normal.getBuffer(), static_cast<std::size_t>(normal.length()));
    return NormalizeStatus::Ok;
}

// The instance belongs to ICU and must not be deleted. Every form except NfkcCaseFold selects
// plain NFKC, so None has to be handled before the call.
const icu::Normalizer2& Normalizer(Normalization form)
{
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = form == Normalization::NfkcCaseFold
                                             ? icu::Normalizer2::getNFKCCasefoldInstance(error)
                                             : icu::Normalizer2::getNFKCInstance(error);
    if (U_FAILURE(error) || normalizer == nullptr) {
        throw std::runtime_error(std::string("ICU normaliser: ") + u_errorName(error));
    }
    return *normalizer;
}

}  // namespace

NormalizeStatus NormalizeNfkc(std::u16string& text)
{
    return NormalizeWith(Normalizer(Normalization::Nfkc), text);
}

NormalizeStatus Normalize(std::u16string& text, Normalization form)
{
    if (form == Normalization::None) return NormalizeStatus::Ok;
    return NormalizeWith(Normalizer(form), text);
}

std::optional<Normalization> ParseNormalization(std::string_view name) noexcept
{
    if (name == kNormalizationNames[0]) return Normalization::None;
    if (name == kNormalizationNames[1]) return Normalization::Nfkc;
    if (name == kNormalizationNames[2]) return Normalization::NfkcCaseFold;
    return std::nullopt;
}

std::span<const std::string_view> NormalizationNames() noexcept
{
    return kNormalizationNames;
}

}  // namespace veldane
