// SPDX-License-Identifier: MIT
// convert.h - the platform layer's conversion of a number the scanner has
// found: exactly what strtod gives for it, under the same locale and in the
// current rounding mode. ConvertItem takes the first of these that settles
// the item:
//   TryExactDivision, TryExactMultiplication: decimal digits that fit in
//      53 bits over or times a power of ten that is itself exact, one IEEE
//      operation, which rounds as strtod rounds in every rounding mode;
//   TryEiselLemire, when rounding to nearest: fast_float's algorithm on the
//      digits already gathered, at most kMantissaDigits significant ones;
//   TryParsingText, when rounding to nearest: fast_float's parser on the
//      text (std::from_chars where the build has no fast_float), on a
//      '.'-spelled copy for a radix it does not read;
//   TryExactHexadecimal: hexadecimal digits that fit in 53 bits times a
//      power of two that keeps them a normal double, which no rounding
//      changes;
//   ConvertWithStrtod, the C library's strtod, for the rest: other
//      hexadecimal items, NaN (whose bits are the C library's), the cases
//      the tries above leave undecided, other rounding modes, items too long
//      for the copy.
// Infinity has one value for each sign. Internal to the platform layer.
#ifndef OMBEL_PLATFORM_CONVERT_H
#define OMBEL_PLATFORM_CONVERT_H

#include <cfloat>
#include <cstdint>
#include <limits>
#include <system_error>

#include "item.h"

namespace ombel::platform {

// 10^0 to 10^22: every power of ten that a double holds exactly.
inline constexpr double kExactPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
constexpr std::int64_t kLargestExactPower = 22;
constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;

// Whether one operation on two doubles is rounded once, straight to double.
// Where FLT_EVAL_METHOD is 2 (the x87 of 32-bit x86) it is computed wider
// and rounded again when stored; to nearest, the two roundings miss the
// correctly rounded value by one unit now and then. There the exact
// decimal operations are skipped.
constexpr bool kArithmeticRoundsOnce = FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1;

// A fraction, mantissa / 10^-exponent, by one division. Both operands are exact,
// so the one rounding of the quotient is the correctly rounded value in the
// current rounding mode, as strtod's. The sign goes on first (exactly, and
// keeping -0) so that directed rounding sees the signed value. False, with
// *value untouched, when an operand would not be exact.
inline bool TryExactDivision(const Item &item, double *value) {
    // Unsigned, an exponent above 0 is out of range too.
    const std::uint64_t fraction_digits = static_cast<std::uint64_t>(-item.exponent);
    if (item.mantissa > kLargestExactInteger || fraction_digits > kLargestExactPower) {
        return false;
    }
    const double magnitude = static_cast<double>(static_cast<std::int64_t>(item.mantissa));
    *value = (item.negative ? -magnitude : magnitude) / kExactPowersOfTen[fraction_digits];
    return true;
}

// An integer times a power of ten (an exponent above 0), by one
// multiplication; false, with *value untouched, when an operand would not
// be exact. A zero is zero whatever its exponent.
bool TryExactMultiplication(const Item &item, double *value);

// Whether the floating-point unit rounds to nearest, as TryEiselLemire and
// TryParsingText need:
// under any other mode, one of the two sums differs from 1. The volatile
// keeps the compiler from working the answer out for the default mode at
// build time. Cheaper than fegetround, and it asks the very unit that the
// exact operations compute on.
inline bool RoundsToNearest() {
    volatile double tiny = DBL_MIN;
    const double t = tiny;
    return 1.0 + t == 1.0 - t;
}

} // namespace ombel::platform

// Eisel-Lemire and the text's parser come from fast_float where the build
// has its header (it defines OMBEL_SCAN_WITH_FAST_FLOAT then); without it,
// TryEiselLemire always declines and the parser is std::from_chars, which
// reads only a '.' radix.
#if OMBEL_SCAN_WITH_FAST_FLOAT
#include <fast_float/fast_float.h>

namespace ombel::platform {

constexpr bool kReadsAnyOneByteRadix = true;

// Eisel-Lemire on gathered digits, for a unit that rounds to nearest;
// false, with *value untouched, when it cannot decide. Forced inline: a call
// would take the caller's Item by address, and the scanner's plain path
// would then store the record it holds in registers (gcc 12 -O2, typical
// string: 396 instructions so, 435 without).
[[gnu::always_inline]] inline bool TryEiselLemire(const Item &item, double *value) {
    using Double = fast_float::binary_format<double>;
    const fast_float::adjusted_mantissa rounded = fast_float::compute_float<Double>(item.exponent, item.mantissa);
    if (rounded.power2 < 0) {
        return false;
    }
    fast_float::to_float(item.negative, rounded, *value);
    return true;
}

// The parser on the text from `begin` to `end`, which holds no '+',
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

inline bool TryEiselLemire(const Item &, double *) { return false; }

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

// The item's text through the parser, for a unit that rounds to nearest;
// false when it cannot decide.
bool TryParsingText(const Item &item, Radix radix, double *value);

// False for an item whose value is not exact as a normal double.
bool TryExactHexadecimal(const Item &item, double *value);

// strtod's value for any complete item.
double ConvertWithStrtod(const Item &item);

// The value of a complete item, by the first conversion that settles it.
// The conversions after Eisel-Lemire, out of line, take a copy of the item,
// so that the caller's record never has its address taken. Forced inline:
// the scanner's plain path then keeps its record in registers from the
// first digit to the value (gcc 12 -O2, typical string: 396 instructions
// so, 516 without).
[[gnu::always_inline]] inline double ConvertItem(const Item &item, Radix radix) {
    double value;
    const bool gathered = item.form == ItemForm::kDecimal && !item.too_many_digits;
    if (kArithmeticRoundsOnce && gathered &&
        (item.exponent <= 0 ? TryExactDivision(item, &value) : TryExactMultiplication(item, &value))) {
        return value;
    }
    const bool to_nearest = item.form == ItemForm::kDecimal && RoundsToNearest();
    if (to_nearest && gathered && TryEiselLemire(item, &value)) {
        return value;
    }
    const Item copy = item;
    if (to_nearest && TryParsingText(copy, radix, &value)) {
        return value;
    }
    if (copy.form == ItemForm::kHexadecimal && TryExactHexadecimal(copy, &value)) {
        return value;
    }
    if (copy.form == ItemForm::kInfinity) {
        return copy.negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return ConvertWithStrtod(copy);
}

} // namespace ombel::platform

#endif
