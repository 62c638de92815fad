// SPDX-License-Identifier: MIT
// hex.h - a byte as two lower-case hexadecimal digits: the one encoder of
// every place the tool writes bytes, code units or channels in hexadecimal.
#ifndef OMBEL_TOOLS_HEX_H
#define OMBEL_TOOLS_HEX_H

namespace ombel::tool {

// Writes the two digits of `byte` from `p`; returns the end.
inline char *PutHexByte(char *p, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    *p++ = kDigits[byte >> 4];
    *p++ = kDigits[byte & 0xF];
    return p;
}

} // namespace ombel::tool

#endif
