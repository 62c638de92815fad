// SPDX-License-Identifier: MIT
// scan.cpp - reads numbers as POSIX formatted input does.
//
// An input item is the longest run of bytes that begins a strtod subject
// sequence; an item that does not complete one ("1e", "0x", "nan(ab") is a
// matching failure. Finding the item is a small recognizer over the bytes,
// which gathers the digits of a decimal item on its way through it.
//
// A complete item converts to exactly what strtod gives for it under the
// same locale and rounding mode, by the cheapest of three exact ways:
//   1. digits that fit in 53 bits times or over a power of ten that is
//      itself exact: one IEEE operation, rounded as strtod rounds in every
//      rounding mode;
//   2. other decimal items, when rounding to nearest: with at most 19
//      significant digits, the Eisel-Lemire algorithm of fast_float on the
//      digits already gathered; with more, fast_float's parser on the text
//      (on a '.'-spelled copy on the stack for a multi-byte decimal sign).
//      Without the fast_float header, std::from_chars on the text instead;
//   3. strtod for the rest: hexadecimal, infinity, NaN, the rare cases
//      fast_float leaves undecided, results out of from_chars' range, other
//      rounding modes, items too long for the stack copy.

#include "scan.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <langinfo.h>

// The build defines OMBEL_SCAN_WITH_FAST_FLOAT when the header is there.
#if OMBEL_SCAN_WITH_FAST_FLOAT
#include <fast_float/fast_float.h>
#else
#include <charconv>
#endif

namespace ombel::platform {
namespace {

// Character classes. Letters are compared in ASCII without regard to case:
// the words a number may spell ("inf", "nan", the exponent letters) are
// ASCII.

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A byte of the n-char-sequence in "nan(n-char-sequence)".
bool IsNanChar(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Every locale classes the six standard white-space characters as white
// space and no graphic ASCII character as such, so only the other bytes
// need the locale's table.
bool IsSpace(char c) {
    if (c > ' ' && c <= '~') {
        return false;
    }
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
        return true;
    }
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// How much of a (possibly multi-byte) decimal sign stands at p.
enum class SignMatch { kNone, kPartial, kFull };

SignMatch MatchDecimalSign(const char *p, DecimalSign sign) {
    if (sign.length == 1) {
        return *p == sign.text[0] ? SignMatch::kFull : SignMatch::kNone;
    }
    if (sign.length == 0) {
        return SignMatch::kNone;
    }
    for (std::size_t i = 0; i < sign.length; ++i) {
        // The sign holds no NUL, so a mismatch stops the loop at the latest
        // at the string's terminator.
        if (p[i] != sign.text[i]) {
            return i == 0 ? SignMatch::kNone : SignMatch::kPartial;
        }
    }
    return SignMatch::kFull;
}

// How many leading bytes of the decimal sign stand at p.
std::size_t MatchedSignBytes(const char *p, DecimalSign sign) {
    std::size_t i = 0;
    while (i < sign.length && p[i] == sign.text[i]) {
        ++i;
    }
    return i;
}

// How many leading bytes of `word` (lower-case ASCII) stand at p, in any case.
std::size_t MatchWord(const char *p, const char *word) {
    std::size_t i = 0;
    while (word[i] != '\0' && LowerAscii(p[i]) == word[i]) {
        ++i;
    }
    return i;
}

// Each EndOf* reads one part of an item that starts at p and returns the
// byte after it, or nullptr when the item stops before the part is complete.

// "inf" or "infinity"; "infin" begins "infinity" and so is incomplete.
[[gnu::noinline, gnu::cold]] const char *EndOfInfinity(const char *p) {
    if (MatchWord(p, "inf") != 3) {
        return nullptr;
    }
    p += 3;
    const std::size_t rest = MatchWord(p, "inity");
    if (rest == 0) {
        return p;
    }
    return rest == 5 ? p + 5 : nullptr;
}

// "nan" or "nan(n-char-sequence)".
[[gnu::noinline, gnu::cold]] const char *EndOfNan(const char *p) {
    if (MatchWord(p, "nan") != 3) {
        return nullptr;
    }
    p += 3;
    if (*p != '(') {
        return p;
    }
    ++p;
    while (IsNanChar(*p)) {
        ++p;
    }
    return *p == ')' ? p + 1 : nullptr;
}

// An exponent letter, an optional sign and at least one decimal digit.
// Stores the exponent's value, held within +-kExponentLimit, in *exponent.
constexpr std::int64_t kExponentLimit = 1000000000;

const char *EndOfExponent(const char *p, std::int64_t *exponent) {
    ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (!IsDecimalDigit(*p)) {
        return nullptr;
    }
    std::int64_t value = 0;
    for (; IsDecimalDigit(*p); ++p) {
        if (value < kExponentLimit) {
            value = value * 10 + (*p - '0');
        }
    }
    *exponent = negative ? -value : value;
    return p;
}

// "0x", then hexadecimal digits with at most one decimal sign among them, at
// least one digit, then an optional binary exponent.
[[gnu::noinline, gnu::cold]] const char *EndOfHexadecimal(const char *p, DecimalSign sign) {
    p += 2;
    const char *const start = p;
    while (IsHexDigit(*p)) {
        ++p;
    }
    bool any_digit = p != start;
    switch (MatchDecimalSign(p, sign)) {
        case SignMatch::kPartial:
            return nullptr;
        case SignMatch::kFull: {
            p += sign.length;
            const char *const fraction = p;
            while (IsHexDigit(*p)) {
                ++p;
            }
            any_digit = any_digit || p != fraction;
            break;
        }
        case SignMatch::kNone:
            break;
    }
    if (!any_digit) {
        return nullptr;
    }
    if (LowerAscii(*p) == 'p') {
        std::int64_t ignored = 0;
        return EndOfExponent(p, &ignored);
    }
    return p;
}

// Decimal digits, read eight at a time where eight bytes remain.

constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// Eight bytes as one little-endian word, first byte lowest.
std::uint64_t LoadEightBytes(const char *p) {
    std::uint64_t chunk;
    std::memcpy(&chunk, p, sizeof chunk);
    return chunk;
}

bool AreEightDigits(std::uint64_t chunk) {
    // A byte is a digit when its high nibble is 3 and adding 6 keeps it so.
    const std::uint64_t high_nibbles = chunk & 0xF0F0F0F0F0F0F0F0u;
    const std::uint64_t carried = ((chunk + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) >> 4;
    return (high_nibbles | carried) == 0x3333333333333333u;
}

// The value of eight digits, combined pairwise: into 2-digit lanes, then
// 4-digit lanes, then the whole.
std::uint64_t EightDigitsValue(std::uint64_t chunk) {
    chunk -= 0x3030303030303030u;
    chunk = (chunk & 0x000F000F000F000Fu) * 10 + ((chunk >> 8) & 0x000F000F000F000Fu);
    chunk = (chunk & 0x000000FF000000FFu) * 100 + ((chunk >> 16) & 0x000000FF000000FFu);
    chunk = (chunk & 0x000000000000FFFFu) * 10000 + ((chunk >> 32) & 0x000000000000FFFFu);
    return chunk;
}

constexpr std::uint64_t kNineteenDigits = 1000000000000000000u; // 10^18

// Continues a run of more than eight digits, eight at a time while eight
// bytes remain before the terminator. Such runs are rare, so measuring the
// rest of the string for them costs the common case nothing.
[[gnu::noinline, gnu::cold]] const char *AccumulateLongRun(const char *p, std::uint64_t *mantissa) {
    std::uint64_t m = *mantissa;
    if (kLittleEndian) {
        const char *const end = p + std::strlen(p);
        while (end - p >= 8) {
            const std::uint64_t chunk = LoadEightBytes(p);
            if (!AreEightDigits(chunk)) {
                break;
            }
            p += 8;
            // With 19 significant digits in, any more make too many, and the
            // mantissa goes unused: the rest only needs counting.
            if (m < kNineteenDigits) {
                m = m * 100000000u + EightDigitsValue(chunk);
            }
        }
    }
    for (; IsDecimalDigit(*p); ++p) {
        m = m * 10 + static_cast<unsigned>(*p - '0');
    }
    *mantissa = m;
    return p;
}

// Accumulates a run of decimal digits into *mantissa, wrapping on overflow:
// the caller counts the digits and discards a mantissa that cannot hold
// them. Most runs end within eight digits, so those go one by one.
inline const char *AccumulateDigits(const char *p, std::uint64_t *mantissa) {
    std::uint64_t m = *mantissa;
    const char *const short_run_end = p + 8;
    while (p != short_run_end && IsDecimalDigit(*p)) {
        m = m * 10 + static_cast<unsigned>(*p - '0');
        ++p;
    }
    *mantissa = m;
    return IsDecimalDigit(*p) ? AccumulateLongRun(p, mantissa) : p;
}

// The value of a decimal item as the recognizer gathers it: its digits as
// an integer, while there are at most 19 significant ones, and the power of
// ten that scales them.
constexpr std::int64_t kMantissaDigits = 19; // as many as any uint64_t holds

struct DecimalDigits {
    std::uint64_t mantissa = 0; // meaningful only when !too_many_digits
    std::int64_t exponent = 0;
    bool too_many_digits = false;
    const char *decimal_sign = nullptr; // where the item's decimal sign stands
};

// Whether the digits from `start` to `end` hold more than 19 significant
// ones: leading zeros, and a decimal sign among them, do not count.
[[gnu::noinline, gnu::cold]] bool HasTooManyDigits(const char *start, const char *end, std::int64_t digit_count,
                                                   const DecimalDigits &digits, DecimalSign sign) {
    std::int64_t leading_zeros = 0;
    for (const char *q = start; q != end; ++q) {
        if (q == digits.decimal_sign) {
            q += sign.length - 1;
        } else if (*q == '0') {
            ++leading_zeros;
        } else {
            break;
        }
    }
    return digit_count - leading_zeros > kMantissaDigits;
}

// Decimal digits with at most one decimal sign among them, at least one
// digit, then an optional exponent.
const char *EndOfDecimal(const char *p, DecimalSign sign, DecimalDigits *digits) {
    const char *const start = p;
    std::uint64_t mantissa = 0;
    p = AccumulateDigits(p, &mantissa);
    std::int64_t digit_count = p - start;
    std::int64_t fraction_digits = 0;
    switch (MatchDecimalSign(p, sign)) {
        case SignMatch::kPartial:
            return nullptr;
        case SignMatch::kFull: {
            digits->decimal_sign = p;
            p += sign.length;
            const char *const fraction = p;
            p = AccumulateDigits(p, &mantissa);
            fraction_digits = p - fraction;
            digit_count += fraction_digits;
            break;
        }
        case SignMatch::kNone:
            break;
    }
    if (digit_count == 0) {
        return nullptr;
    }
    if (digit_count > kMantissaDigits) {
        digits->too_many_digits = HasTooManyDigits(start, p, digit_count, *digits, sign);
    }
    digits->mantissa = mantissa;
    digits->exponent = -fraction_digits;
    if (LowerAscii(*p) == 'e') {
        std::int64_t exponent = 0;
        p = EndOfExponent(p, &exponent);
        digits->exponent += exponent;
    }
    return p;
}

// A complete item: where it starts and ends, and for a decimal one, its
// digits.
struct Item {
    const char *begin = nullptr;
    const char *end = nullptr;
    bool negative = false;
    bool decimal = false;
    DecimalDigits digits;
};

// Recognizes the item at p; false when it is not a complete subject sequence.
bool RecognizeItem(const char *p, DecimalSign sign, Item *item) {
    item->begin = p;
    if (*p == '+' || *p == '-') {
        item->negative = *p == '-';
        ++p;
    }
    const bool hexadecimal = p[0] == '0' && LowerAscii(p[1]) == 'x';
    if (!hexadecimal && (IsDecimalDigit(*p) || *p == sign.text[0])) {
        item->decimal = true;
        item->end = EndOfDecimal(p, sign, &item->digits);
    } else if (hexadecimal) {
        item->end = EndOfHexadecimal(p, sign);
    } else if (LowerAscii(*p) == 'i') {
        item->end = EndOfInfinity(p);
    } else if (LowerAscii(*p) == 'n') {
        item->end = EndOfNan(p);
    }
    return item->end != nullptr;
}

// Way 1. Both operands are exact, so the one rounding of the product or
// quotient is the correctly rounded value in the current rounding mode, as
// strtod's. The sign goes on before the operation so that directed rounding
// sees the signed value.

// 10^0 to 10^22: every power of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
constexpr std::int64_t kLargestExactPower = 22;
constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;

bool ConvertExactly(const Item &item, double *value) {
    const DecimalDigits &d = item.digits;
    if (d.too_many_digits) {
        return false;
    }
    if (d.mantissa == 0) {
        *value = item.negative ? -0.0 : 0.0;
        return true;
    }
    if (d.mantissa > kLargestExactInteger) {
        return false;
    }
    const double sign = item.negative ? -1.0 : 1.0;
    if (d.exponent < 0) {
        // The common case: a fraction, with no exponent or a small one.
        if (d.exponent < -kLargestExactPower) {
            return false;
        }
        *value = sign * static_cast<double>(static_cast<std::int64_t>(d.mantissa)) / kExactPowersOfTen[-d.exponent];
        return true;
    }
    // Move surplus powers of ten into the mantissa while it stays exact.
    std::uint64_t mantissa = d.mantissa;
    std::int64_t exponent = d.exponent;
    while (exponent > kLargestExactPower && mantissa <= kLargestExactInteger / 10) {
        mantissa *= 10;
        --exponent;
    }
    if (exponent > kLargestExactPower) {
        return false;
    }
    *value = sign * static_cast<double>(static_cast<std::int64_t>(mantissa)) * kExactPowersOfTen[exponent];
    return true;
}

// Way 2, for rounding to nearest only.

// Whether the floating-point unit rounds to nearest: under any other mode,
// one of the two sums differs from 1. The volatile keeps the compiler from
// working the answer out for the default mode at build time. Cheaper than
// fegetround, and it asks the very unit that the exact way computes on.
bool RoundsToNearest() {
    volatile double tiny = DBL_MIN;
    const double t = tiny;
    return 1.0 + t == 1.0 - t;
}

// The digits already gathered, when they are all the significant ones;
// fast_float declines the rare cases it cannot decide.
bool ConvertGathered(const Item &item, double *value) {
#if OMBEL_SCAN_WITH_FAST_FLOAT
    if (item.digits.too_many_digits) {
        return false;
    }
    using Double = fast_float::binary_format<double>;
    const fast_float::adjusted_mantissa rounded =
        fast_float::compute_float<Double>(item.digits.exponent, item.digits.mantissa);
    if (rounded.power2 < 0) {
        return false;
    }
    fast_float::to_float(item.negative, rounded, *value);
    return true;
#else
    (void)item;
    (void)value;
    return false;
#endif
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

[[gnu::noinline, gnu::cold]] bool ConvertText(const Item &item, DecimalSign sign, double *value) {
    const char *begin = item.begin;
    if (*begin == '+') {
        ++begin;
    }
    const char *const end = item.end;
    const char *const decimal_sign = item.digits.decimal_sign;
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

// Way 3: strtod reads exactly a complete subject sequence; errno is the
// caller's.
[[gnu::noinline, gnu::cold]] double ConvertWithStrtod(const char *subject) {
    const int saved_errno = errno;
    const double value = std::strtod(subject, nullptr);
    errno = saved_errno;
    return value;
}

// Ways 2 and 3, out of line: the exact way takes nearly every number.
[[gnu::noinline]] double ConvertInexactly(const Item &item, DecimalSign sign) {
    double value;
    if (item.decimal && RoundsToNearest() && (ConvertGathered(item, &value) || ConvertText(item, sign, &value))) {
        return value;
    }
    return ConvertWithStrtod(item.begin);
}

double Convert(const Item &item, DecimalSign sign) {
    double value;
    if (item.decimal && ConvertExactly(item, &value)) {
        return value;
    }
    return ConvertInexactly(item, sign);
}

// White space before an item: plain spaces are nearly all there is, and a
// loop of one comparison takes long runs of them at twice IsSpace's pace.
inline const char *SkipSpace(const char *text) {
    while (*text == ' ') {
        ++text;
    }
    while (IsSpace(*text)) {
        ++text;
    }
    return text;
}

// One "%lf" conversion of the item at `text`, past its white space.
inline const char *ScanItemAt(const char *text, DecimalSign sign, double *value) {
    Item item;
    if (!RecognizeItem(text, sign, &item)) {
        return nullptr;
    }
    *value = Convert(item, sign);
    return item.end;
}

// "%lf/%lf/%lf", telling where it ended.
inline int ScanTriple(const char *text, DecimalSign sign, double *const members[3], TripleScanEnd *scan_end) {
    const char *p = text;
    for (int converted = 0; converted < 3; ++converted) {
        if (converted > 0) {
            if (*p != '/') {
                *scan_end = {p, true};
                return converted;
            }
            ++p;
        }
        p = SkipSpace(p);
        const char *const end = ScanItemAt(p, sign, members[converted]);
        if (end == nullptr) {
            *scan_end = {p, false};
            return converted;
        }
        p = end;
    }
    *scan_end = {p, false};
    return 3;
}

// The explaining walk mirrors RecognizeItem part by part, keeping where
// each part stops.
ItemDiagnosis DiagnoseDigitsAndExponent(const char *p, DecimalSign sign, bool hexadecimal) {
    const auto is_digit = hexadecimal ? IsHexDigit : IsDecimalDigit;
    bool any_digit = false;
    for (; is_digit(*p); ++p) {
        any_digit = true;
    }
    switch (MatchDecimalSign(p, sign)) {
        case SignMatch::kPartial:
            return {ItemProblem::kPartialDecimalSign, p + MatchedSignBytes(p, sign)};
        case SignMatch::kFull:
            p += sign.length;
            for (; is_digit(*p); ++p) {
                any_digit = true;
            }
            break;
        case SignMatch::kNone:
            break;
    }
    if (!any_digit) {
        return {hexadecimal ? ItemProblem::kHexadecimalWithoutDigits : ItemProblem::kNoDigits, p};
    }
    if (LowerAscii(*p) != (hexadecimal ? 'p' : 'e')) {
        return {ItemProblem::kNone, p};
    }
    ++p;
    if (*p == '+' || *p == '-') {
        ++p;
    }
    if (!IsDecimalDigit(*p)) {
        return {hexadecimal ? ItemProblem::kBinaryExponentWithoutDigits : ItemProblem::kExponentWithoutDigits, p};
    }
    while (IsDecimalDigit(*p)) {
        ++p;
    }
    return {ItemProblem::kNone, p};
}

} // namespace

DecimalSign CurrentDecimalSign() {
    // nl_langinfo reads the calling thread's locale without writing shared
    // state, unlike localeconv.
    const char *const text = nl_langinfo(RADIXCHAR);
    // Nearly every locale's sign is one byte.
    return DecimalSign{text, (text[0] != '\0' && text[1] == '\0') ? 1 : std::strlen(text)};
}

const char *ScanNumber(const char *text, DecimalSign sign, double *value) {
    return ScanItemAt(SkipSpace(text), sign, value);
}

int ScanSlashedTriple(const char *text, double *first, double *second, double *third) {
    double *const members[] = {first, second, third};
    TripleScanEnd unused;
    return ScanTriple(text, CurrentDecimalSign(), members, &unused);
}

int ScanSlashedTripleUntil(const char *text, double *first, double *second, double *third, TripleScanEnd *end) {
    double *const members[] = {first, second, third};
    return ScanTriple(text, CurrentDecimalSign(), members, end);
}

ItemDiagnosis DiagnoseItem(const char *text, DecimalSign sign) {
    const char *p = SkipSpace(text);
    if (*p == '\0') {
        return {ItemProblem::kEndOfText, p};
    }
    const char *const start = p;
    if (*p == '+' || *p == '-') {
        ++p;
    }
    if (p[0] == '0' && LowerAscii(p[1]) == 'x') {
        return DiagnoseDigitsAndExponent(p + 2, sign, true);
    }
    if (IsDecimalDigit(*p) || (sign.length > 0 && *p == sign.text[0])) {
        return DiagnoseDigitsAndExponent(p, sign, false);
    }
    if (LowerAscii(*p) == 'i') {
        const std::size_t matched = MatchWord(p, "inf");
        if (matched < 3) {
            return {ItemProblem::kIncompleteInfinity, p + matched};
        }
        const std::size_t rest = MatchWord(p + 3, "inity");
        const bool complete = rest == 0 || rest == 5;
        return {complete ? ItemProblem::kNone : ItemProblem::kIncompleteInfinity, p + 3 + rest};
    }
    if (LowerAscii(*p) == 'n') {
        const std::size_t matched = MatchWord(p, "nan");
        if (matched < 3) {
            return {ItemProblem::kIncompleteNan, p + matched};
        }
        p += 3;
        if (*p != '(') {
            return {ItemProblem::kNone, p};
        }
        ++p;
        while (IsNanChar(*p)) {
            ++p;
        }
        return *p == ')' ? ItemDiagnosis{ItemProblem::kNone, p + 1} : ItemDiagnosis{ItemProblem::kIncompleteNan, p};
    }
    return {p == start ? ItemProblem::kNoNumber : ItemProblem::kNoDigits, p};
}

} // namespace ombel::platform
