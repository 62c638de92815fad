// SPDX-License-Identifier: MIT
// item.h - what the number scanner and the converter share: the locale's
// radix, the record of a number the scanner has found (an Item), and the
// record of where and why the scanner stopped (an ItemStop). scan.h and
// convert.h include it; it includes neither.
#ifndef OMBEL_PLATFORM_ITEM_H
#define OMBEL_PLATFORM_ITEM_H

#include <cstddef>
#include <cstdint>

namespace ombel::platform {

// The radix character of a numeric locale, the byte or bytes between a
// number's whole part and its fraction ('.' in C, ',' in de_DE).
struct Radix {
    const char *text;
    std::size_t length;
};

// The radix as one byte, for code that handles only a one-byte radix; '\0'
// for a radix of more bytes (or none).
inline char OneByteRadix(Radix radix) { return radix.length == 1 ? radix.text[0] : '\0'; }

// The significant decimal digits a mantissa holds: every 19-digit number
// fits in a uint64_t, not every 20-digit one.
constexpr std::int64_t kMantissaDigits = 19;

// The forms of POSIX formatted input's floating-point items.
enum class ItemForm : std::uint8_t { kDecimal, kHexadecimal, kInfinity, kNan };

// A number as the scanner found it, and all the converter takes.
struct Item {
    ItemForm form = ItemForm::kDecimal;
    bool negative = false;
    // The mantissa does not hold the digits: more than kMantissaDigits
    // significant decimal digits, or hexadecimal digits beyond 53 bits.
    bool too_many_digits = false;
    const char *begin = nullptr; // its first byte: its sign, if it has one
    const char *end = nullptr;   // the byte after it; while it is read, the next byte to read
    const char *radix = nullptr; // where its radix stands; nullptr for none
    std::uint64_t mantissa = 0;  // its digits as an integer
    std::int64_t exponent = 0;   // the power of ten (hexadecimal: of two) that scales them
};

// Why an item does not convert, or that it does.
enum class ItemProblem : std::uint8_t {
    kNone,                        // the item is a complete number
    kEndOfText,                   // the text ends where a number should begin
    kNoNumber,                    // no number begins here
    kNoDigits,                    // a sign or a radix with no digit
    kExponentWithoutDigits,       // "1e", "1e+"
    kHexadecimalWithoutDigits,    // "0x", "0x."
    kBinaryExponentWithoutDigits, // "0x1p", "0x1p-"
    kIncompleteInfinity,          // "in", "infin"
    kIncompleteNan,               // "na", "nan(ab"
    kPartialRadix,                // only the first bytes of a multi-byte radix
};

// Where the scan of one item stopped, and why: for a complete number
// (kNone), the byte after it; otherwise the first byte that does not
// continue the item.
struct ItemStop {
    const char *at;
    ItemProblem problem;
};

} // namespace ombel::platform

#endif
