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
//   2. other decimal items, when rounding to nearest: std::from_chars,
//      which rounds correctly, on a '.'-spelled copy on the stack when the
//      locale's decimal sign is not '.';
//   3. strtod for the rest: hexadecimal, infinity, NaN, results out of
//      range, other rounding modes, items too long for the stack copy.

#include "scan.h"

#include <cctype>
#include <cerrno>
#include <cfenv>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <langinfo.h>

namespace ombel::platform {
namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) {
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Letters are compared without regard to case, in ASCII: the words a
// number may spell ("inf", "nan", the exponent letters) are ASCII.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A byte of the n-char-sequence in "nan(n-char-sequence)".
bool IsNanChar(char c) {
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// No locale classes a graphic ASCII character as white space, so only the
// other bytes need the locale's table.
bool IsSpace(char c) {
    if (c > ' ' && c <= '~') {
        return false;
    }
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// How much of a (possibly multi-byte) decimal sign stands at p.
enum class SignMatch { kNone, kPartial, kFull };

SignMatch MatchDecimalSign(const char *p, DecimalSign sign) {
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
const char *EndOfInfinity(const char *p) {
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
const char *EndOfNan(const char *p) {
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

// Hexadecimal digits with at most one decimal sign among them, at least one
// digit.
const char *EndOfHexMantissa(const char *p, DecimalSign sign) {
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
    return any_digit ? p : nullptr;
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

// The value of a decimal item as the recognizer gathers it: the first 19
// significant digits as an integer, and the power of ten that scales them.
constexpr int kMantissaDigits = 19; // as many as any uint64_t holds

struct DecimalDigits {
    std::uint64_t mantissa = 0;
    std::int64_t significant = 0; // digits from the first nonzero one on
    std::int64_t exponent = 0;
    const char *decimal_sign = nullptr; // where the item's decimal sign stands
};

// Reads a run of decimal digits into *digits; a digit of the fraction, kept
// in the mantissa, lowers the exponent, and one of the integer part, dropped
// from it, raises it.
const char *ReadDecimalDigits(const char *p, bool fraction, DecimalDigits *digits) {
    for (; IsDecimalDigit(*p); ++p) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        if (digits->significant == 0 && digit == 0) {
            digits->exponent -= fraction ? 1 : 0;
            continue;
        }
        if (digits->significant < kMantissaDigits) {
            digits->mantissa = digits->mantissa * 10 + digit;
            digits->exponent -= fraction ? 1 : 0;
        } else {
            digits->exponent += fraction ? 0 : 1;
        }
        ++digits->significant;
    }
    return p;
}

// Decimal digits with at most one decimal sign among them, at least one
// digit, then an optional exponent.
const char *EndOfDecimal(const char *p, DecimalSign sign, DecimalDigits *digits) {
    const char *const start = p;
    p = ReadDecimalDigits(p, false, digits);
    bool any_digit = p != start;
    switch (MatchDecimalSign(p, sign)) {
    case SignMatch::kPartial:
        return nullptr;
    case SignMatch::kFull: {
        digits->decimal_sign = p;
        p += sign.length;
        const char *const fraction = p;
        p = ReadDecimalDigits(p, true, digits);
        any_digit = any_digit || p != fraction;
        break;
    }
    case SignMatch::kNone:
        break;
    }
    if (!any_digit) {
        return nullptr;
    }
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
    const char first = LowerAscii(*p);
    if (first == 'i') {
        item->end = EndOfInfinity(p);
    } else if (first == 'n') {
        item->end = EndOfNan(p);
    } else if (p[0] == '0' && LowerAscii(p[1]) == 'x') {
        p = EndOfHexMantissa(p + 2, sign);
        if (p != nullptr && LowerAscii(*p) == 'p') {
            std::int64_t ignored = 0;
            p = EndOfExponent(p, &ignored);
        }
        item->end = p;
    } else {
        item->decimal = true;
        item->end = EndOfDecimal(p, sign, &item->digits);
    }
    return item->end != nullptr;
}

// 10^0 to 10^22: every power of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
constexpr std::int64_t kLargestExactPower = 22;
constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;

// Way 1: both operands are exact, so the one rounding of the product or
// quotient is the correctly rounded value in the current rounding mode, as
// strtod's. The sign goes on before the operation so that directed rounding
// sees the signed value.
bool ConvertExactly(const Item &item, double *value) {
    const DecimalDigits &d = item.digits;
    if (d.significant > kMantissaDigits) {
        return false;
    }
    if (d.mantissa == 0) {
        *value = item.negative ? -0.0 : 0.0;
        return true;
    }
    std::uint64_t mantissa = d.mantissa;
    std::int64_t exponent = d.exponent;
    // Move surplus powers of ten into the mantissa while it stays exact.
    while (exponent > kLargestExactPower && mantissa <= kLargestExactInteger / 10) {
        mantissa *= 10;
        --exponent;
    }
    if (mantissa > kLargestExactInteger || exponent > kLargestExactPower || exponent < -kLargestExactPower) {
        return false;
    }
    const double magnitude = static_cast<double>(mantissa);
    const double signed_mantissa = item.negative ? -magnitude : magnitude;
    *value = exponent >= 0 ? signed_mantissa * kExactPowersOfTen[exponent]
                           : signed_mantissa / kExactPowersOfTen[-exponent];
    return true;
}

// Way 2, for rounding to nearest only: from_chars rounds to nearest, ties to
// even, always. It reads '.' as the decimal sign and takes no '+'.
constexpr std::size_t kStackCopyLimit = 256;

bool ConvertNearest(const Item &item, DecimalSign sign, double *value) {
    const char *begin = item.begin;
    if (*begin == '+') {
        ++begin;
    }
    const char *end = item.end;
    char copy[kStackCopyLimit];
    const char *const decimal_sign = item.digits.decimal_sign;
    if (decimal_sign != nullptr && !(sign.length == 1 && sign.text[0] == '.')) {
        const std::size_t before = static_cast<std::size_t>(decimal_sign - begin);
        const std::size_t after = static_cast<std::size_t>(end - (decimal_sign + sign.length));
        if (before + 1 + after > sizeof copy) {
            return false;
        }
        std::memcpy(copy, begin, before);
        copy[before] = '.';
        std::memcpy(copy + before + 1, decimal_sign + sign.length, after);
        begin = copy;
        end = copy + before + 1 + after;
    }
    double result;
    const std::from_chars_result outcome = std::from_chars(begin, end, result);
    if (outcome.ec != std::errc() || outcome.ptr != end) {
        return false; // out of range: strtod gives the infinity or the tiny value
    }
    *value = result;
    return true;
}

// Way 3: strtod reads exactly a complete subject sequence; errno is the
// caller's.
double ConvertWithStrtod(const char *subject) {
    const int saved_errno = errno;
    const double value = std::strtod(subject, nullptr);
    errno = saved_errno;
    return value;
}

double Convert(const Item &item, DecimalSign sign) {
    double value;
    if (item.decimal) {
        if (ConvertExactly(item, &value)) {
            return value;
        }
        if (std::fegetround() == FE_TONEAREST && ConvertNearest(item, sign, &value)) {
            return value;
        }
    }
    return ConvertWithStrtod(item.begin);
}

} // namespace

DecimalSign CurrentDecimalSign() {
    // nl_langinfo reads the calling thread's locale without writing shared
    // state, unlike localeconv.
    const char *text = nl_langinfo(RADIXCHAR);
    if (text == nullptr) {
        text = "";
    }
    return DecimalSign{text, std::strlen(text)};
}

const char *ScanNumber(const char *text, DecimalSign sign, double *value) {
    while (IsSpace(*text)) {
        ++text;
    }
    Item item;
    if (!RecognizeItem(text, sign, &item)) {
        return nullptr;
    }
    *value = Convert(item, sign);
    return item.end;
}

int ScanSlashedTriple(const char *text, double *first, double *second, double *third) {
    const DecimalSign sign = CurrentDecimalSign();
    double *const members[] = {first, second, third};
    const char *p = text;
    int converted = 0;
    for (double *member : members) {
        if (converted > 0) {
            if (*p != '/') {
                break;
            }
            ++p;
        }
        p = ScanNumber(p, sign, member);
        if (p == nullptr) {
            break;
        }
        ++converted;
    }
    return converted;
}

} // namespace ombel::platform
