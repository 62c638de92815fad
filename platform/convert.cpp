// SPDX-License-Identifier: MIT
// convert.cpp - ways 1 to 3 of convert.h for the items the scanner's common
// path does not convert itself.
#include "convert.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#if !OMBEL_SCAN_WITH_FAST_FLOAT
#include <charconv>
#endif

namespace ombel::platform {
namespace {

// Way 1 in full: a fraction, or an integer times a power of ten, moving
// surplus powers of ten into the mantissa while it stays exact.
bool ConvertExactly(const DecimalItem &item, double *value) {
    if (item.too_many_digits) {
        return false;
    }
    if (item.exponent <= 0) {
        return DivideExactly(item.negative, item.mantissa, -item.exponent, value);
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
    if (mantissa > kLargestExactInteger || exponent > kLargestExactPower) {
        return false;
    }
    const double sign = item.negative ? -1.0 : 1.0;
    *value = sign * static_cast<double>(static_cast<std::int64_t>(mantissa)) * kExactPowersOfTen[exponent];
    return true;
}

// The text itself, for digits too many to gather. Both converters round to
// nearest, ties to even, always, and take no '+'. fast_float reads any
// one-byte decimal sign; std::from_chars only '.', so another sign is
// spelled '.' in a copy on the stack.
#if OMBEL_SCAN_WITH_FAST_FLOAT
constexpr bool kReadsAnyOneBytePoint = true;
#else
constexpr bool kReadsAnyOneBytePoint = false;
#endif

bool ReadRoundedToNearest(const char *begin, const char *end, char point, double *value) {
    double result;
#if OMBEL_SCAN_WITH_FAST_FLOAT
    const fast_float::parse_options options(fast_float::chars_format::general, point);
    const fast_float::from_chars_result outcome = fast_float::from_chars_advanced(begin, end, result, options);
#else
    (void)point;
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

bool ConvertText(const DecimalItem &item, DecimalSign sign, double *value) {
    const char *begin = item.begin;
    if (*begin == '+') {
        ++begin;
    }
    const char *const end = item.end;
    const char *const decimal_sign = item.decimal_sign;
    if (decimal_sign == nullptr) {
        return ReadRoundedToNearest(begin, end, '.', value);
    }
    if (sign.length == 1 && (sign.text[0] == '.' || kReadsAnyOneBytePoint)) {
        return ReadRoundedToNearest(begin, end, sign.text[0], value);
    }
    const std::size_t before = static_cast<std::size_t>(decimal_sign - begin);
    const std::size_t after = static_cast<std::size_t>(end - (decimal_sign + sign.length));
    char copy[kStackCopyLimit];
    if (before + 1 + after > sizeof copy) {
        return false;
    }
    std::memcpy(copy, begin, before);
    copy[before] = '.';
    std::memcpy(copy + before + 1, decimal_sign + sign.length, after);
    return ReadRoundedToNearest(copy, copy + before + 1 + after, '.', value);
}

} // namespace

double ConvertDecimal(const DecimalItem &item, DecimalSign sign) {
    double value;
    if (ConvertExactly(item, &value)) {
        return value;
    }
    if (RoundsToNearest() &&
        ((!item.too_many_digits && ConvertToNearest(item.negative, item.mantissa, item.exponent, &value)) ||
         ConvertText(item, sign, &value))) {
        return value;
    }
    return ConvertWithStrtod(item.begin);
}

double ConvertWithStrtod(const char *subject) {
    const int saved_errno = errno;
    const double value = std::strtod(subject, nullptr);
    errno = saved_errno;
    return value;
}

} // namespace ombel::platform
