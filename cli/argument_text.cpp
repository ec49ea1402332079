// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/argument_text.h"

namespace veldane {

// Builds the quoted text one byte at a time, so that a newline in an argument can't split a
// message.
std::string ShownArgument(std::string_view argument)
{
    std::string shown = "'";
    for (const char c : argument) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            constexpr char kHex[] = "0123456789abcdef";
            shown += "\\x";
            // The high four bits give the first digit: byte 0x1B is written as \x1b.
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    shown += '\'';
    return shown;
}

}  // namespace veldane
