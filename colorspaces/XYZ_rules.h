// SPDX-License-Identifier: MIT
// XYZ_rules.h - the rules of a CIE XYZ color string that the parser applies
// and ombel-parse explains: the valid range of Y, and the exchange of '.'
// and ',' for the retry. Internal to the library and its tool.
#ifndef OMBEL_COLORSPACES_XYZ_RULES_H
#define OMBEL_COLORSPACES_XYZ_RULES_H

#include <cstddef>

namespace ombel::xyz {

// The luminance Y may stray from [0, 1] by 0.00001 at either end.
constexpr double kLowestY = -0.00001;
constexpr double kHighestY = 1.00001;

// Whether `c` is one of the two decimal signs that the retry exchanges.
constexpr bool IsExchangedRadix(char c) { return c == '.' || c == ','; }

// Exchanges every '.' for ',' and every ',' for '.' in the `length` bytes
// at `text`. The two differ only in the bit 0x02, and they are the only
// bytes that equal '.' with that bit set, so flipping it for those bytes
// exchanges them. A counted loop without branches, so that many bytes can
// be exchanged at a time.
inline void ExchangeRadixes(char *text, std::size_t length) {
    constexpr unsigned char kExchangeBit = '.' ^ ',';
    static_assert(kExchangeBit == 0x02 && ('.' | kExchangeBit) == '.');
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool is_radix = (c | kExchangeBit) == '.';
        text[i] = static_cast<char>(c ^ (is_radix ? kExchangeBit : 0));
    }
}

} // namespace ombel::xyz

#endif
