// SPDX-License-Identifier: MIT
// convert.h - the platform layer's conversion of a number the scanner has
// found: exactly what strtod gives for it, under the same locale and in the
// current rounding mode, by the cheapest of three exact ways:
//   1. digits that fit in 53 bits over or times a power of ten that is
//      itself exact: one IEEE operation, rounded as strtod rounds in every
//      rounding mode (the division inline here, as it takes nearly every
//      number; the multiplication out of line); and
//      hexadecimal digits that fit in 53 bits times a power of two that
//      keeps them a normal double, which no rounding changes;
//   2. other decimal items, when rounding to nearest: with at most 19
//      significant digits, the Eisel-Lemire algorithm of fast_float on the
//      digits already gathered; with more, fast_float's parser on the text
//      (on a '.'-spelled copy on the stack for a multi-byte radix).
//      Without the fast_float header, std::from_chars on the text instead;
//   3. strtod for the rest: other hexadecimal items, NaN (whose bits are
//      the C library's), the rare cases fast_float leaves undecided,
//      results out of from_chars' range, other rounding modes, items too
//      long for the stack copy. Infinity has one value for each sign.
// Internal to the platform layer.
#ifndef OMBEL_PLATFORM_CONVERT_H
#define OMBEL_PLATFORM_CONVERT_H

#include <cfloat>
#include <cstdint>

#include "scan.h"

// The build defines OMBEL_SCAN_WITH_FAST_FLOAT when the header is there.
#if OMBEL_SCAN_WITH_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

namespace ombel::platform {

// As many decimal digits as any uint64_t holds.
constexpr std::int64_t kMantissaDigits = 19;

// What the recognizer found of an item, and all the converter takes.
enum class ItemForm : std::uint8_t { kDecimal, kHexadecimal, kInfinity, kNan };

struct Item {
    ItemForm form = ItemForm::kDecimal;
    bool negative = false;
    // The mantissa does not hold the digits: more than 19 significant
    // decimal digits, or hexadecimal digits beyond 53 bits.
    bool too_many_digits = false;
    const char *begin = nullptr; // its first byte: its sign, if it has one
    const char *end = nullptr;   // the byte after it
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
// operations are skipped: Eisel-Lemire, which works on integers, and
// strtod remain.
constexpr bool kArithmeticRoundsOnce = FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1;

// The common case of way 1: a fraction, mantissa / 10^fraction_digits. Both
// operands are exact, so the one rounding of the quotient is the correctly
// rounded value in the current rounding mode, as strtod's. The sign goes on
// first (exactly, and keeping -0) so that directed rounding sees the signed
// value. False, with *value untouched, when an operand would not be exact
// or the quotient would be rounded twice.
inline bool DivideExactly(bool negative, std::uint64_t mantissa, std::int64_t fraction_digits, double *value) {
    // Unsigned, a negative count (an exponent above 0) is out of range too.
    if (!kArithmeticRoundsOnce || mantissa > kLargestExactInteger ||
        static_cast<std::uint64_t>(fraction_digits) > kLargestExactPower) {
        return false;
    }
    const double magnitude = static_cast<double>(static_cast<std::int64_t>(mantissa));
    *value = (negative ? -magnitude : magnitude) / kExactPowersOfTen[fraction_digits];
    return true;
}

// Whether the floating-point unit rounds to nearest, as way 2 needs: under
// any other mode, one of the two sums differs from 1. The volatile keeps the
// compiler from working the answer out for the default mode at build time.
// Cheaper than fegetround, and it asks the very unit that the exact way
// computes on. The one way the converter asks the rounding mode, wherever a
// way depends on it.
inline bool RoundsToNearest() {
    volatile double tiny = DBL_MIN;
    const double t = tiny;
    return 1.0 + t == 1.0 - t;
}

// Way 2 on gathered digits (at most 19 significant ones), for a unit that
// rounds to nearest; false, with *value untouched, when it cannot decide
// (and always without fast_float).
inline bool ConvertToNearest(bool negative, std::uint64_t mantissa, std::int64_t exponent, double *value) {
#if OMBEL_SCAN_WITH_FAST_FLOAT
    using Double = fast_float::binary_format<double>;
    const fast_float::adjusted_mantissa rounded = fast_float::compute_float<Double>(exponent, mantissa);
    if (rounded.power2 < 0) {
        return false; // Eisel-Lemire cannot decide
    }
    fast_float::to_float(negative, rounded, *value);
    return true;
#else
    (void)negative;
    (void)mantissa;
    (void)exponent;
    (void)value;
    return false;
#endif
}

// Ways 1 to 3 for any complete item, out of line: what ConvertItem does not
// settle itself.
double ConvertOtherwise(const Item &item, Radix radix);

// The converter's one entry, for the plain decimal path and the recognizer
// alike: the value of a complete item. A decimal fraction of gathered
// digits, nearly every number, takes one exact division or, past 2^53 (as
// most stored 17-digit numbers are), Eisel-Lemire; every other item goes on
// to ConvertOtherwise.
inline double ConvertItem(const Item &item, Radix radix) {
    double value;
    if (item.form == ItemForm::kDecimal && !item.too_many_digits) {
        if (DivideExactly(item.negative, item.mantissa, -item.exponent, &value)) {
            return value;
        }
        if (RoundsToNearest() && ConvertToNearest(item.negative, item.mantissa, item.exponent, &value)) {
            return value;
        }
    }
    // A decimal record is copied for the call, so that the plain decimal
    // path's, built in registers, never has its address taken. Items of
    // the other forms, which only the recognizer gives, go as they stand:
    // copied, a record just written to memory field by field is loaded
    // back wider than it was stored, which stalls.
    if (item.form == ItemForm::kDecimal) {
        const Item rest = item;
        return ConvertOtherwise(rest, radix);
    }
    return ConvertOtherwise(item, radix);
}

} // namespace ombel::platform

#endif
