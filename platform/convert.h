// SPDX-License-Identifier: MIT
// convert.h - the platform layer's conversion of a number the scanner has
// found: exactly what strtod gives for it, under the same locale and in the
// current rounding mode. ConvertItem tries, in this order:
//   1. exact division or multiplication: decimal digits that fit in 53 bits
//      over or times a power of ten that is itself exact, one IEEE
//      operation, which rounds as strtod rounds in every rounding mode;
//   2. Eisel-Lemire, when rounding to nearest: fast_float's algorithm on
//      the digits already gathered, at most 19 significant ones;
//   3. the slow path, when rounding to nearest: fast_float's parser on the
//      text (std::from_chars where the build has no fast_float), on a
//      '.'-spelled copy for a radix it does not read;
//   4. exact hexadecimal: hexadecimal digits that fit in 53 bits times a
//      power of two that keeps them a normal double, which no rounding
//      changes;
//   5. the C library's strtod for the rest: other hexadecimal items, NaN
//      (whose bits are the C library's), the cases the ways above leave
//      undecided, other rounding modes, items too long for the copy.
// Infinity has one value for each sign. Internal to the platform layer.
#ifndef OMBEL_PLATFORM_CONVERT_H
#define OMBEL_PLATFORM_CONVERT_H

#include <cfloat>
#include <cstdint>
#include <limits>
#include <system_error>

#include "scan.h"

namespace ombel::platform {

// As many decimal digits as any uint64_t holds.
constexpr std::int64_t kMantissaDigits = 19;

// What the scanner found of an item, and all the converter takes: the
// plain decimal path and the recognizer fill it alike.
enum class ItemForm : std::uint8_t { kDecimal, kHexadecimal, kInfinity, kNan };

struct Item {
    ItemForm form = ItemForm::kDecimal;
    bool negative = false;
    // The mantissa does not hold the digits: more than 19 significant
    // decimal digits, or hexadecimal digits beyond 53 bits.
    bool too_many_digits = false;
    const char *begin = nullptr; // its first byte: its sign, if it has one
    const char *end = nullptr;   // the byte after it; while it is read, the next byte to read
    const char *radix = nullptr; // where its radix stands; nullptr for none
    std::uint64_t mantissa = 0;  // its digits as an integer
    std::int64_t exponent = 0;   // the power of ten (hexadecimal: of two) that scales them
};

// Way 1. 10^0 to 10^22: every power of ten that a double holds exactly.
inline constexpr double kExactPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
constexpr std::int64_t kLargestExactPower = 22;
constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;

// Whether one operation on two doubles is rounded once, straight to double.
// Where FLT_EVAL_METHOD is 2 (the x87 of 32-bit x86) it is computed wider
// and rounded again when stored; to nearest, the two roundings miss the
// correctly rounded value by one unit now and then. There way 1's decimal
// operations are skipped.
constexpr bool kArithmeticRoundsOnce = FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1;

// Way 1 for a fraction, mantissa / 10^-exponent. Both operands are exact,
// so the one rounding of the quotient is the correctly rounded value in the
// current rounding mode, as strtod's. The sign goes on first (exactly, and
// keeping -0) so that directed rounding sees the signed value. False, with
// *value untouched, when an operand would not be exact.
inline bool DivideExactly(const Item &item, double *value) {
    // Unsigned, an exponent above 0 is out of range too.
    const std::uint64_t fraction_digits = static_cast<std::uint64_t>(-item.exponent);
    if (item.mantissa > kLargestExactInteger || fraction_digits > kLargestExactPower) {
        return false;
    }
    const double magnitude = static_cast<double>(static_cast<std::int64_t>(item.mantissa));
    *value = (item.negative ? -magnitude : magnitude) / kExactPowersOfTen[fraction_digits];
    return true;
}

// Way 1 for an integer times a power of ten (an exponent above 0).
bool MultiplyExactly(const Item &item, double *value);

// Whether the floating-point unit rounds to nearest, as ways 2 and 3 need:
// under any other mode, one of the two sums differs from 1. The volatile
// keeps the compiler from working the answer out for the default mode at
// build time. Cheaper than fegetround, and it asks the very unit that way 1
// computes on.
inline bool RoundsToNearest() {
    volatile double tiny = DBL_MIN;
    const double t = tiny;
    return 1.0 + t == 1.0 - t;
}

} // namespace ombel::platform

// Ways 2 and 3 come from fast_float where the build has its header (it
// defines OMBEL_SCAN_WITH_FAST_FLOAT then); without it, way 2 is not built
// and way 3 is std::from_chars, which reads only a '.' radix.
#if OMBEL_SCAN_WITH_FAST_FLOAT
#include <fast_float/fast_float.h>

namespace ombel::platform {

constexpr bool kReadsAnyOneByteRadix = true;

// Way 2 on gathered digits, for a unit that rounds to nearest; false, with
// *value untouched, when it cannot decide. Forced inline, as ConvertItem
// is: the record it reads then stays in registers.
[[gnu::always_inline]] inline bool ConvertWithEiselLemire(const Item &item, double *value) {
    using Double = fast_float::binary_format<double>;
    const fast_float::adjusted_mantissa rounded = fast_float::compute_float<Double>(item.exponent, item.mantissa);
    if (rounded.power2 < 0) {
        return false;
    }
    fast_float::to_float(item.negative, rounded, *value);
    return true;
}

// Way 3's parser on the text from `begin` to `end`, which holds no '+',
// rounded to nearest: where it stops reading, with the value in *result,
// or nullptr when it cannot decide.
inline const char *ReadTextToNearest(const char *begin, const char *end, char radix, double *result) {
    const fast_float::parse_options options(fast_float::chars_format::general, radix);
    const fast_float::from_chars_result outcome = fast_float::from_chars_advanced(begin, end, *result, options);
    return outcome.ec == std::errc() ? outcome.ptr : nullptr;
}

} // namespace ombel::platform
#else
#include <charconv>

namespace ombel::platform {

constexpr bool kReadsAnyOneByteRadix = false;

inline bool ConvertWithEiselLemire(const Item &, double *) { return false; }

// The C++ library's from_chars computes in doubles too, and where they
// round twice it was seen one unit off (g++ 12 on 32-bit x86): strtod
// decides there. Out of range, it reports an error, and strtod gives the
// infinity or the tiny value.
inline const char *ReadTextToNearest(const char *begin, const char *end, char radix, double *result) {
    (void)radix;
    if constexpr (!kArithmeticRoundsOnce) {
        return nullptr;
    }
    const std::from_chars_result outcome = std::from_chars(begin, end, *result);
    return outcome.ec == std::errc() ? outcome.ptr : nullptr;
}

} // namespace ombel::platform
#endif

namespace ombel::platform {

// Way 3, for a unit that rounds to nearest; false when it cannot decide.
bool ConvertText(const Item &item, Radix radix, double *value);

// Way 4; false for an item that it does not settle.
bool ConvertHexadecimalExactly(const Item &item, double *value);

// Way 5.
double ConvertWithStrtod(const Item &item);

// The value of a complete item, by the first way that settles it. The
// ways after Eisel-Lemire, out of line, take a copy of the item, so that
// the caller's record never has its address taken and stays in registers.
// Forced inline, as the plain decimal path's reader is, for the same
// reason.
[[gnu::always_inline]] inline double ConvertItem(const Item &item, Radix radix) {
    double value;
    const bool gathered = item.form == ItemForm::kDecimal && !item.too_many_digits;
    if (kArithmeticRoundsOnce && gathered &&
        (item.exponent <= 0 ? DivideExactly(item, &value) : MultiplyExactly(item, &value))) {
        return value;
    }
    const bool to_nearest = item.form == ItemForm::kDecimal && RoundsToNearest();
    if (to_nearest && gathered && ConvertWithEiselLemire(item, &value)) {
        return value;
    }
    const Item copy = item;
    if (to_nearest && ConvertText(copy, radix, &value)) {
        return value;
    }
    if (copy.form == ItemForm::kHexadecimal && ConvertHexadecimalExactly(copy, &value)) {
        return value;
    }
    if (copy.form == ItemForm::kInfinity) {
        return copy.negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return ConvertWithStrtod(copy);
}

} // namespace ombel::platform

#endif
