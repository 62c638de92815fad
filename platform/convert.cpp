// SPDX-License-Identifier: MIT
// convert.cpp - the conversions of convert.h that ConvertItem calls out of
// line.
#include "convert.h"

#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <cstring>

namespace ombel::platform {
namespace {

constexpr std::size_t kStackCopyLimit = 256;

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

// strtod reads exactly a complete subject sequence. errno is the caller's:
// it is kept.
double ReadWithStrtod(const char *subject) {
    const int saved_errno = errno;
    const double value = std::strtod(subject, nullptr);
    errno = saved_errno;
    return value;
}

} // namespace

// Surplus powers of ten move into the mantissa while it stays exact. A
// zero returns first: it would take one step for each power its exponent
// holds, and stays zero.
bool TryExactMultiplication(const Item &item, double *value) {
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
    if (mantissa > kLargestExactInteger || exponent > kLargestExactPower) {
        return false;
    }
    const double plus_or_minus_one = item.negative ? -1.0 : 1.0;
    *value = plus_or_minus_one * static_cast<double>(static_cast<std::int64_t>(mantissa)) * kExactPowersOfTen[exponent];
    return true;
}

// The parser takes no '+'. A radix it does not read is spelled '.' in a
// copy on the stack; an item too long for the copy is left to strtod.
bool TryParsingText(const Item &item, Radix radix, double *value) {
    const char *begin = item.begin;
    if (*begin == '+') {
        ++begin;
    }
    const char *end = item.end;
    char text_radix = '.';
    char copy[kStackCopyLimit];
    if (item.radix != nullptr) {
        const char radix_byte = OneByteRadix(radix);
        if (radix_byte == '.' || (radix_byte != '\0' && kReadsAnyOneByteRadix)) {
            text_radix = radix_byte;
        } else {
            const std::size_t before = static_cast<std::size_t>(item.radix - begin);
            const std::size_t after = static_cast<std::size_t>(end - (item.radix + radix.length));
            if (before + 1 + after > sizeof copy) {
                return false;
            }
            std::memcpy(copy, begin, before);
            copy[before] = '.';
            std::memcpy(copy + before + 1, item.radix + radix.length, after);
            begin = copy;
            end = copy + before + 1 + after;
        }
    }
    double result;
    if (ReadTextToNearest(begin, end, text_radix, &result) != end) {
        return false;
    }
    *value = result;
    return true;
}

// A normal value is exact, so no rounding mode can change it.
bool TryExactHexadecimal(const Item &item, double *value) {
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
    const double magnitude = static_cast<double>(item.mantissa) * PowerOfTwo(exponent);
    *value = item.negative ? -magnitude : magnitude;
    return true;
}

// strtod reads a copy of the item alone where it fits, so that it stops
// where the scanner did, even for a radix other than the locale's. A NaN
// holds no radix, and is read where it stands.
double ConvertWithStrtod(const Item &item) {
    if (item.form == ItemForm::kNan) {
        return ReadWithStrtod(item.begin);
    }
    const std::size_t length = static_cast<std::size_t>(item.end - item.begin);
    char copy[kStackCopyLimit];
    if (length >= sizeof copy) {
        return ReadWithStrtod(item.begin);
    }
    std::memcpy(copy, item.begin, length);
    copy[length] = '\0';
    return ReadWithStrtod(copy);
}

} // namespace ombel::platform
