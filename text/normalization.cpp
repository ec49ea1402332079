// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/normalization.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

namespace veldane {

NormalizeStatus NormalizeNfkc(std::u16string& text)
{
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        return NormalizeStatus::TooLong;
    }
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(error);
    if (U_FAILURE(error)) {
        throw std::runtime_error(std::string("NFKC normaliser: ") + u_errorName(error));
    }
    // A read-only alias: ICU reads the text in place.
    const icu::UnicodeString source(false, text.data(), static_cast<int32_t>(text.size()));
    const int32_t normalPrefix = nfkc->spanQuickCheckYes(source, error);
    if (U_SUCCESS(error) && normalPrefix == source.length()) {
        return NormalizeStatus::Ok;
    }
    // Only the part after the longest prefix that is surely normal needs the normaliser.
    icu::UnicodeString normal(source, 0, normalPrefix);
    nfkc->normalizeSecondAndAppend(normal, source.tempSubString(normalPrefix), error);
    if (error == U_MEMORY_ALLOCATION_ERROR) {
        throw std::bad_alloc();
    }
    if (U_FAILURE(error) || normal.isBogus()) {
        // The only other failure is a result longer than a UnicodeString can hold.
        return NormalizeStatus::TooLong;
    }
    text.assign(normal.getBuffer(), static_cast<std::size_t>(normal.length()));
    return NormalizeStatus::Ok;
}

}  // namespace veldane
