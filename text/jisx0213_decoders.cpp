// SPDX-License-Identifier: GPL-3.0-or-later

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <new>
#include <stdexcept>
#include <string>

#include "text/decoders.h"

namespace veldane::decoding {

namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;

// ICU has no JIS X 0213 converters; glibc's iconv has both, as its gconv modules.
const char* IconvName(Encoding encoding) noexcept
{
    return encoding == Encoding::EucJis2004 ? "EUC-JISX0213" : "SHIFT_JISX0213";
}

// Owns one iconv conversion descriptor, from `encoding` to UTF-16 in the machine's order.
class CIconv {
public:
    explicit CIconv(Encoding encoding)
        : m_descriptor(
              iconv_open(std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE",
                         IconvName(encoding)))
    {
        if (m_descriptor == reinterpret_cast<iconv_t>(-1)) {
            if (errno == ENOMEM) throw std::bad_alloc();
            throw std::runtime_error(std::string("iconv converter ") + IconvName(encoding) +
                                     " is missing");
        }
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;
    ~CIconv() { iconv_close(m_descriptor); }

    iconv_t Get() const noexcept { return m_descriptor; }

private:
    iconv_t m_descriptor;
};

}  // namespace

CDecodeResult DecodeJisX0213Bytes(std::string_view bytes, std::size_t start, Encoding encoding,
                                  InvalidBytes invalid, std::size_t maxUnits)
{
    CDecodeResult result;
    result.encoding = encoding;
    const CIconv converter(encoding);
    // Every character gives at most as many units as it has bytes (two units, a pair or a kana
    // with U+309A, come from two or three bytes), and a refused byte one U+FFFD.
    const std::size_t capacity = std::min(bytes.size() - start, maxUnits);
    std::u16string& text = result.text;
    SizeText(text, capacity);
    char* source = const_cast<char*>(bytes.data()) + start;
    std::size_t sourceLeft = bytes.size() - start;
    char* target = reinterpret_cast<char*>(text.data());
    std::size_t targetLeft = capacity * sizeof(char16_t);
    const auto used = [&] { return capacity - targetLeft / sizeof(char16_t); };
    const auto offset = [&] { return static_cast<std::size_t>(source - bytes.data()); };

    while (sourceLeft > 0) {
        if (iconv(converter.Get(), &source, &sourceLeft, &target, &targetLeft) !=
            static_cast<std::size_t>(-1)) {
            break;
        }
        if (errno == E2BIG) {
            FailTooLong(result);  // only a limit below one unit per byte runs out of room
            return result;
        }
        if (errno != EILSEQ && errno != EINVAL) {
            throw std::runtime_error(std::string("iconv ") + IconvName(encoding) + " failed");
        }
        const DecodeProblem problem =
            errno == EINVAL ? DecodeProblem::Incomplete : DecodeProblem::IllegalSequence;
        if (invalid == InvalidBytes::Error) {
            FailAt(result, problem, offset(), used());
            return result;
        }
        if (targetLeft < sizeof(char16_t)) {
            FailTooLong(result);
            return result;
        }
        text[used()] = kReplacementCharacter;
        target += sizeof(char16_t);
        targetLeft -= sizeof(char16_t);
        // An incomplete sequence is the end of the input: all of it is one U+FFFD.
        const std::size_t skipped = problem == DecodeProblem::Incomplete ? sourceLeft : 1;
        source += skipped;
        sourceLeft -= skipped;
    }
    if (iconv(converter.Get(), nullptr, nullptr, &target, &targetLeft) ==
        static_cast<std::size_t>(-1)) {
        FailTooLong(result);  // a held-back character found no room
        return result;
    }
    const std::size_t units = used();
    // Two-byte text gives about one unit for two bytes: the spare half goes back.
    if (units < capacity - capacity / 4) {
        ResizeTightly(text, units, units);
    } else {
        text.resize(units);
    }
    return result;
}

}  // namespace veldane::decoding
