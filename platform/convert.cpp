// SPDX-License-Identifier: MIT
// convert.cpp - ways 1 to 3 of convert.h for the items that ConvertItem
// does not settle inline.
#include "convert.h"

#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#if !OMBEL_SCAN_WITH_FAST_FLOAT
#include <charconv>
#endif

namespace ombel::platform {
namespace {

// The rest of way 1, after ConvertItem's division: an integer times a power
// of ten, moving surplus powers of ten into the mantissa while it stays
// exact.
bool MultiplyExactly(const Item &item, double *value) {
    if (item.too_many_digits || item.exponent <= 0) {
        return false;
    }
    if (item.mantissa == 0) {
        *value = item.negative ? -0.0 : 0.0;
        return true;
    }
    std::uint64_t mantissa = item.mantissa;
    std::int64_t exponent = item.exponent;
    while (exponent > kLargestExactPower && mantissa <= kLargestExactInteger / 10) {
        mantissa *= 10;
        --exponent;
    }
    if (!kArithmeticRoundsOnce || mantissa > kLargestExactInteger || exponent > kLargestExactPower) {
        return false;
    }
    const double plus_or_minus_one = item.negative ? -1.0 : 1.0;
    *value = plus_or_minus_one * static_cast<double>(static_cast<std::int64_t>(mantissa)) * kExactPowersOfTen[exponent];
    return true;
}

// The text itself, for digits too many to gather. Both converters round to
// nearest, ties to even, always, and take no '+'. fast_float reads any
// one-byte radix; std::from_chars only '.', so another radix is spelled '.'
// in a copy on the stack.
#if OMBEL_SCAN_WITH_FAST_FLOAT
constexpr bool kReadsAnyOneByteRadix = true;
#else
constexpr bool kReadsAnyOneByteRadix = false;
#endif

bool ReadRoundedToNearest(const char *begin, const char *end, char radix, double *value) {
    double result;
#if OMBEL_SCAN_WITH_FAST_FLOAT
    const fast_float::parse_options options(fast_float::chars_format::general, radix);
    const fast_float::from_chars_result outcome = fast_float::from_chars_advanced(begin, end, result, options);
#else
    (void)radix;
    // The C++ library's from_chars computes in doubles too, and where they
    // round twice it was seen one unit off (g++ 12 on 32-bit x86): strtod
    // decides there.
    if constexpr (!kArithmeticRoundsOnce) {
        return false;
    }
    const std::from_chars_result outcome = std::from_chars(begin, end, result);
#endif
    // Short of the whole item, or out of range (std::from_chars reports it;
    // strtod then gives the infinity or the tiny value), strtod decides.
    const bool read_whole = outcome.ec == std::errc() && outcome.ptr == end;
    if (read_whole) {
        *value = result;
    }
    return read_whole;
}

constexpr std::size_t kStackCopyLimit = 256;

bool ConvertText(const Item &item, Radix radix, double *value) {
    const char *begin = item.begin;
    if (*begin == '+') {
        ++begin;
    }
    const char *const end = item.end;
    if (item.radix == nullptr) {
        return ReadRoundedToNearest(begin, end, '.', value);
    }
    const char radix_byte = OneByteRadix(radix);
    if (radix_byte == '.' || (radix_byte != '\0' && kReadsAnyOneByteRadix)) {
        return ReadRoundedToNearest(begin, end, radix_byte, value);
    }
    const std::size_t before = static_cast<std::size_t>(item.radix - begin);
    const std::size_t after = static_cast<std::size_t>(end - (item.radix + radix.length));
    char copy[kStackCopyLimit];
    if (before + 1 + after > sizeof copy) {
        return false;
    }
    std::memcpy(copy, begin, before);
    copy[before] = '.';
    std::memcpy(copy + before + 1, item.radix + radix.length, after);
    return ReadRoundedToNearest(copy, copy + before + 1 + after, '.', value);
}

// Way 1 for hexadecimal items.

// The powers of two that a double holds: from the least subnormal, 2^-1074,
// to 2^1023.
constexpr std::int64_t kLeastPowerOfTwo = DBL_MIN_EXP - DBL_MANT_DIG;
constexpr std::int64_t kGreatestPowerOfTwo = DBL_MAX_EXP - 1;

// 2^e for e from kLeastPowerOfTwo to kGreatestPowerOfTwo, from its bits: a
// normal double from 2^-1022 on, a subnormal one below.
double PowerOfTwo(std::int64_t e) {
    const std::uint64_t bits =
        e >= DBL_MIN_EXP - 1 ? static_cast<std::uint64_t>(e + 1023) << 52 : std::uint64_t{1} << (e - kLeastPowerOfTwo);
    double power;
    std::memcpy(&power, &bits, sizeof power);
    return power;
}

// A hexadecimal item whose digits fit in 53 bits and whose value is a
// normal double: that value exactly, which is strtod's in every rounding
// mode. False, with *value untouched, for any other.
bool ConvertHexadecimalExactly(const Item &item, double *value) {
    if (item.too_many_digits) {
        return false;
    }
    if (item.mantissa == 0) {
        *value = item.negative ? -0.0 : 0.0;
        return true;
    }
    // The value lies in [2^top, 2^(top + 1)); normal doubles reach from
    // 2^(DBL_MIN_EXP - 1) to below 2^DBL_MAX_EXP. The mantissa's top bit is
    // bit 52 at most, so a normal value's power of two lies between
    // 2^-1074 and 2^1023: the last two tests only say so.
    const std::int64_t exponent = item.exponent;
    const std::int64_t top = exponent + (63 - __builtin_clzll(item.mantissa));
    if (top < DBL_MIN_EXP - 1 || top >= DBL_MAX_EXP || exponent < kLeastPowerOfTwo || exponent > kGreatestPowerOfTwo) {
        return false;
    }
    // Both factors and the product are exact, so no rounding mode can
    // change the product.
    const double magnitude = static_cast<double>(item.mantissa) * PowerOfTwo(exponent);
    *value = item.negative ? -magnitude : magnitude;
    return true;
}

// Way 3: strtod reads exactly a complete subject sequence. errno is the
// caller's: it is kept.
double ConvertWithStrtod(const char *subject) {
    const int saved_errno = errno;
    const double value = std::strtod(subject, nullptr);
    errno = saved_errno;
    return value;
}

// Way 3 for an item: strtod reads a copy of the item alone where it fits,
// so that it stops where the scanner did, even for a radix other than the
// locale's.
double ConvertItemWithStrtod(const Item &item) {
    const std::size_t length = static_cast<std::size_t>(item.end - item.begin);
    char copy[kStackCopyLimit];
    if (length >= sizeof copy) {
        return ConvertWithStrtod(item.begin);
    }
    std::memcpy(copy, item.begin, length);
    copy[length] = '\0';
    return ConvertWithStrtod(copy);
}

// A decimal item that neither one division nor Eisel-Lemire settled: an
// exact multiplication, the text when rounding to nearest, then strtod.
double ConvertDecimal(const Item &item, Radix radix) {
    double value;
    if (MultiplyExactly(item, &value) || (RoundsToNearest() && ConvertText(item, radix, &value))) {
        return value;
    }
    return ConvertItemWithStrtod(item);
}

} // namespace

double ConvertOtherwise(const Item &item, Radix radix) {
    double value;
    switch (item.form) {
        case ItemForm::kDecimal:
            return ConvertDecimal(item, radix);
        case ItemForm::kHexadecimal:
            if (ConvertHexadecimalExactly(item, &value)) {
                return value;
            }
            break;
        case ItemForm::kInfinity:
            // One value for each sign. NaN is left to strtod, whose bits
            // for it are the C library's own.
            return item.negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        case ItemForm::kNan:
            // No radix in it: strtod stops where the scanner did.
            return ConvertWithStrtod(item.begin);
    }
    return ConvertItemWithStrtod(item);
}

} // namespace ombel::platform
