// SPDX-License-Identifier: MIT
// hex_digits.h - the lower-case hexadecimal digits, for every place the tool
// writes a byte or a channel in hexadecimal.
#ifndef OMBEL_TOOLS_HEX_DIGITS_H
#define OMBEL_TOOLS_HEX_DIGITS_H

namespace ombel::tool {

inline constexpr char kHexDigits[] = "0123456789abcdef";

} // namespace ombel::tool

#endif
