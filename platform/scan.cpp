// SPDX-License-Identifier: MIT
// scan.cpp - finds numbers as POSIX formatted input does; convert.cpp gives
// them their values.
//
// An input item is the longest run of bytes that begins a strtod subject
// sequence; an item that does not complete one ("1e", "0x", "nan(ab") is a
// matching failure. Nearly every number in a color string is plain digits
// with at most one decimal sign, so that form has a path of its own that
// reads and converts it in one go; anything else it hands, from the item's
// start, to the full recognizer: a small walk over the bytes that gathers a
// decimal item's digits on its way through it.

#include "scan.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include <langinfo.h>

#include "convert.h"

namespace ombel::platform {
namespace {

// Which way a test nearly always goes, so that the compiler lays the common
// path out in a straight line.
[[gnu::always_inline]] inline bool Likely(bool condition) {
    return __builtin_expect(static_cast<long>(condition), 1L) != 0;
}
[[gnu::always_inline]] inline bool Unlikely(bool condition) {
    return __builtin_expect(static_cast<long>(condition), 0L) != 0;
}

// Character classes. Letters are compared in ASCII without regard to case:
// the words a number may spell ("inf", "nan", the exponent letters) are
// ASCII.

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether c is the ASCII letter `lower` in either case: setting the bit 0x20
// turns each upper case letter into its lower case one, and no other byte
// into a letter.
bool IsLetter(char c, char lower) { return (c | 0x20) == lower; }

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
enum class SignMatch : std::uint8_t { kNone, kPartial, kFull };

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

// How many leading bytes of `word` (lower case ASCII letters) stand at p, in
// any case.
std::size_t MatchWord(const char *p, const char *word) {
    std::size_t i = 0;
    while (word[i] != '\0' && IsLetter(p[i], word[i])) {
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

[[gnu::always_inline]] inline const char *EndOfExponent(const char *p, std::int64_t *exponent) {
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
    if (IsLetter(*p, 'p')) {
        std::int64_t ignored = 0;
        return EndOfExponent(p, &ignored);
    }
    return p;
}

// Decimal digits, read eight at a time where eight bytes are known to lie
// before the terminator.

// Eight bytes as one word, first byte lowest, whatever the byte order.
std::uint64_t LoadEightBytes(const char *p) {
    std::uint64_t chunk;
    std::memcpy(&chunk, p, sizeof chunk);
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) {
        chunk = __builtin_bswap64(chunk);
    }
    return chunk;
}

// The high bit of each byte of `chunk` that is not a decimal digit, or that
// follows one that is not: subtracting '0' sets it for a byte below '0',
// adding 0x46 for one above '9', and a borrow or carry runs only from such a
// byte to the ones after it.
std::uint64_t NotDigitBytes(std::uint64_t chunk) {
    const std::uint64_t below = chunk - 0x3030303030303030u;
    const std::uint64_t above = chunk + 0x4646464646464646u;
    return (below | above) & 0x8080808080808080u;
}

bool AreEightDigits(std::uint64_t chunk) { return NotDigitBytes(chunk) == 0; }

// The value of eight digit values 0 to 9, one a byte, the first byte the
// most significant: into 2-digit lanes, then all four at once, each
// multiplied into place in the high half.
std::uint64_t LanesValue(std::uint64_t lanes) {
    constexpr std::uint64_t kMask = 0x000000FF000000FFu;
    constexpr std::uint64_t kHundredAndMillion = 100 + (std::uint64_t{1000000} << 32);
    constexpr std::uint64_t kOneAndTenThousand = 1 + (std::uint64_t{10000} << 32);
    lanes = lanes * 10 + (lanes >> 8);
    return ((lanes & kMask) * kHundredAndMillion + ((lanes >> 16) & kMask) * kOneAndTenThousand) >> 32;
}

std::uint64_t EightDigitsValue(std::uint64_t chunk) { return LanesValue(chunk - 0x3030303030303030u); }

constexpr std::uint64_t kNineteenDigits = 1000000000000000000u; // 10^18

// Where the text ends, measured once and only when a run of digits or of
// spaces long enough to read eight at a time needs it.
class TextEnd {
public:
    const char *From(const char *p) {
        if (end_ == nullptr) {
            end_ = p + std::strlen(p);
        }
        return end_;
    }

    // Whether eight bytes at p are known to lie before the terminator.
    bool HasEightAt(const char *p) const { return end_ != nullptr && end_ - p >= 8; }

private:
    const char *end_ = nullptr;
};

// Continues a run of more than eight digits, eight at a time while eight
// bytes remain before the terminator. Such runs are rare, so measuring the
// rest of the string for them costs the common case nothing.
[[gnu::noinline, gnu::cold]] const char *AccumulateLongRun(const char *p, std::uint64_t *mantissa, TextEnd *text_end) {
    std::uint64_t m = *mantissa;
    const char *const end = text_end->From(p);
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
    for (; IsDecimalDigit(*p); ++p) {
        m = m * 10 + static_cast<unsigned>(*p - '0');
    }
    *mantissa = m;
    return p;
}

// Accumulates a run of decimal digits into *mantissa, wrapping on overflow:
// the caller counts the digits and discards a mantissa that cannot hold
// them. Most runs end within eight digits, so those go one by one.
inline const char *AccumulateDigits(const char *p, std::uint64_t *mantissa, TextEnd *text_end) {
    std::uint64_t m = *mantissa;
    const char *const short_run_end = p + 8;
    while (p != short_run_end && IsDecimalDigit(*p)) {
        m = m * 10 + static_cast<unsigned>(*p - '0');
        ++p;
    }
    *mantissa = m;
    return IsDecimalDigit(*p) ? AccumulateLongRun(p, mantissa, text_end) : p;
}

// Whether the digits from `start` to `end` hold more than 19 significant
// ones: leading zeros, and a decimal sign among them, do not count.
[[gnu::noinline, gnu::cold]] bool HasTooManyDigits(const char *start, const char *end, std::int64_t digit_count,
                                                   const DecimalItem &digits, DecimalSign sign) {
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
const char *EndOfDecimal(const char *p, DecimalSign sign, DecimalItem *digits, TextEnd *text_end) {
    const char *const start = p;
    std::uint64_t mantissa = 0;
    p = AccumulateDigits(p, &mantissa, text_end);
    std::int64_t digit_count = p - start;
    std::int64_t fraction_digits = 0;
    switch (MatchDecimalSign(p, sign)) {
        case SignMatch::kPartial:
            return nullptr;
        case SignMatch::kFull: {
            digits->decimal_sign = p;
            p += sign.length;
            const char *const fraction = p;
            p = AccumulateDigits(p, &mantissa, text_end);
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
    if (IsLetter(*p, 'e')) {
        std::int64_t exponent = 0;
        p = EndOfExponent(p, &exponent);
        digits->exponent += exponent;
    }
    return p;
}

// A complete item: where it starts and ends, and for a decimal one, its
// digits.
struct Item {
    bool decimal = false;
    DecimalItem digits; // begin, end and negative hold for every item
};

// Recognizes the item at p; false when it is not a complete subject sequence.
bool RecognizeItem(const char *p, DecimalSign sign, Item *item, TextEnd *text_end) {
    DecimalItem &d = item->digits;
    d.begin = p;
    if (*p == '+' || *p == '-') {
        d.negative = *p == '-';
        ++p;
    }
    const bool hexadecimal = p[0] == '0' && IsLetter(p[1], 'x');
    if (!hexadecimal && (IsDecimalDigit(*p) || *p == sign.text[0])) {
        item->decimal = true;
        d.end = EndOfDecimal(p, sign, &d, text_end);
    } else if (hexadecimal) {
        d.end = EndOfHexadecimal(p, sign);
    } else if (IsLetter(*p, 'i')) {
        d.end = EndOfInfinity(p);
    } else if (IsLetter(*p, 'n')) {
        d.end = EndOfNan(p);
    }
    return d.end != nullptr;
}

// One "%lf" conversion by the full recognizer, of the item at `text`, past
// its white space.
inline const char *ScanItemAt(const char *text, DecimalSign sign, TextEnd *text_end, double *value) {
    Item item;
    if (!RecognizeItem(text, sign, &item, text_end)) {
        return nullptr;
    }
    *value = item.decimal ? ConvertDecimal(item.digits, sign) : ConvertNonDecimal(item.digits.begin, sign);
    return item.digits.end;
}

// White space before an item. Plain spaces are nearly all there is: a
// few go one by one, a long run eight at a time where eight bytes lie
// before the terminator, and only other bytes need IsSpace.
[[gnu::noinline]] const char *SkipLongSpaceRun(const char *p, TextEnd *text_end) {
    constexpr std::uint64_t kEightSpaces = 0x2020202020202020u;
    const char *const end = text_end->From(p);
    while (end - p >= 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, p, sizeof chunk);
        if (chunk != kEightSpaces) {
            break;
        }
        p += 8;
    }
    while (*p == ' ') {
        ++p;
    }
    return p;
}

inline const char *SkipPlainSpaces(const char *p, TextEnd *text_end) {
    if (Likely(*p != ' ')) {
        return p;
    }
    for (int i = 0; i < 8; ++i, ++p) {
        if (*p != ' ') {
            return p;
        }
    }
    return SkipLongSpaceRun(p, text_end);
}

inline const char *SkipSpace(const char *text, TextEnd *text_end) {
    text = SkipPlainSpaces(text, text_end);
    while (IsSpace(*text)) {
        ++text;
    }
    return text;
}

// The common paths: the plain form, an optional sign and decimal digits
// with at most one one-byte decimal sign among them and no exponent, read
// and converted in one go. Three numbers after each other with short whole
// parts and up to 19 digits, nearly all the strings there are (stored
// colors among them), take the first path; a number with a long whole part
// the second. A long fraction with more digits or an exponent is finished
// where the first path stopped; anything else goes to the full recognizer,
// from the item's start.

// What the first path leaves to the others, and why. Its base type stays
// int: with one byte, the retry of a comma-spelled string took 12 to 20%
// longer (the same instructions, laid out worse).
enum class Handover { // NOLINT(performance-enum-size)
    kNone,            // nothing: the item was converted, or a '/' was missing before it
    kOtherForm,       // not the plain form: the full recognizer's, from the item's start
    kNoNumber,        // plain digits with an incomplete exponent ("1e", "1e+"): a matching failure
    kLongWhole,       // a whole part of eight digits or more: the second path's, from the item's start
};

// Up to eight digits at p, one by one, into *mantissa; how many there were.
inline int ReadShortRun(const char *p, std::uint64_t *mantissa) {
    std::uint64_t m = *mantissa;
    int count = 0;
    for (; count < 8; ++count) {
        const unsigned digit = static_cast<unsigned char>(p[count]) - unsigned{'0'};
        if (digit > 9) {
            break;
        }
        m = m * 10 + digit;
    }
    *mantissa = m;
    return count;
}

// 10^0 to 10^8, for a mantissa that takes up to eight more digits.
constexpr std::uint64_t kSmallPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The digits that begin the eight bytes at p, up to all eight, into
// *mantissa, from one load; how many there were. The eight bytes must lie
// before the terminator. The bytes after the digits are shifted out before
// the digits are valued, as leading zeros.
inline int ReadUpToEight(const char *p, std::uint64_t *mantissa) {
    const std::uint64_t chunk = LoadEightBytes(p);
    const std::uint64_t not_digits = NotDigitBytes(chunk);
    if (not_digits == 0) {
        *mantissa = *mantissa * 100000000u + EightDigitsValue(chunk);
        return 8;
    }
    const int count = __builtin_ctzll(not_digits) / 8;
    if (count > 0) {
        const std::uint64_t lanes = (chunk - 0x3030303030303030u) << (8 * (8 - count));
        *mantissa = *mantissa * kSmallPowersOfTen[count] + LanesValue(lanes);
    }
    return count;
}

// A run of decimal digits into *mantissa, eight at a time where eight bytes
// lie before the text's end (a fraction's long runs), or one by one (a
// whole part's short ones, and the last few of a long run), while the item
// holds at most 19 digits (one more shows there are too many); *digits
// counts the item's digits.
template <bool kEightAtATime>
inline const char *ReadRun(const char *p, TextEnd *text_end, std::uint64_t *mantissa, std::int64_t *digits) {
    std::uint64_t m = *mantissa;
    std::int64_t n = *digits;
    if constexpr (kEightAtATime) {
        const char *const end = text_end->From(p);
        while (end - p >= 8 && n + 8 <= kMantissaDigits) {
            const std::uint64_t chunk = LoadEightBytes(p);
            if (!AreEightDigits(chunk)) {
                break;
            }
            m = m * 100000000u + EightDigitsValue(chunk);
            p += 8;
            n += 8;
        }
        // Fewer than eight digits are left, or eight more would be too
        // many; either way, eight one by one tell.
        const int count = ReadShortRun(p, &m);
        *mantissa = m;
        *digits = n + count;
        return p + count;
    }
    for (; n <= kMantissaDigits && IsDecimalDigit(*p); ++p, ++n) {
        m = m * 10 + static_cast<unsigned>(*p - '0');
    }
    *mantissa = m;
    *digits = n;
    return p;
}

// What the items of one scan share: the text's end, and the rounding mode,
// asked once and only when a number needs more than one exact division.
class ScanContext {
public:
    explicit ScanContext(DecimalSign sign) : sign(sign) {}
    const DecimalSign sign;
    TextEnd text_end;
    bool RoundsToNearest() {
        if (rounding_ == Rounding::kUnknown) {
            rounding_ = platform::RoundsToNearest() ? Rounding::kToNearest : Rounding::kOther;
        }
        return rounding_ == Rounding::kToNearest;
    }

private:
    enum class Rounding : std::uint8_t { kUnknown, kToNearest, kOther };
    Rounding rounding_ = Rounding::kUnknown;
};

bool IsExponentLetter(char c) { return IsLetter(c, 'e'); }

// Whether the byte after plain digits makes the item another form: an
// exponent letter, or the x of "0x".
inline bool GoesPastPlainForm(char c) { return IsExponentLetter(c) || IsLetter(c, 'x'); }

// A complete plain item, as the paths below find it: digits only between
// `begin` and `end`, apart from the sign and the decimal sign.
struct PlainItem {
    const char *begin;        // its first byte: its sign, if it has one
    const char *decimal_sign; // nullptr for none
    const char *end;
    bool negative;
    std::uint64_t mantissa;
    std::int64_t exponent;
};

// A plain item as the converter takes decimal items: with at most 19
// digits, its mantissa holds them all.
DecimalItem AsDecimalItem(PlainItem plain) {
    DecimalItem item;
    item.begin = plain.begin;
    item.end = plain.end;
    item.decimal_sign = plain.decimal_sign;
    item.negative = plain.negative;
    item.mantissa = plain.mantissa;
    item.exponent = plain.exponent;
    return item;
}

// The value of a plain item that neither one exact division nor
// Eisel-Lemire gives: a case Eisel-Lemire leaves undecided, another
// rounding mode, no fast_float. The item goes by value, so that the paths
// keep it in registers and only this rare call stores it.
[[gnu::noinline, gnu::cold]] double ConvertOtherwise(PlainItem plain, ScanContext *context) {
    return ConvertDecimal(AsDecimalItem(plain), context->sign);
}

// The value of a complete plain item: one exact division, Eisel-Lemire when
// rounding to nearest, or the converter's other ways. The paths below take
// items of up to 19 digits, so the division fails only for more than 2^53;
// most items of 16 digits or more, as stored colors hold, have more, and
// go to Eisel-Lemire without trying it.
inline double ConvertPlain(PlainItem item, ScanContext *context) {
    double value;
    if (item.mantissa > kLargestExactInteger) {
        if (context->RoundsToNearest() && ConvertToNearest(item.negative, item.mantissa, item.exponent, &value)) {
            return value;
        }
    } else if (DivideExactly(item.negative, item.mantissa, -item.exponent, &value)) {
        return value;
    }
    return ConvertOtherwise(item, context);
}

// A plain item's fraction that holds more than 19 digits with the whole
// part, or that an exponent letter follows, at p, where the first path
// stopped reading it: the rest of the item as the full recognizer reads it,
// without reading the digits before p again, then its value. Returns the
// end of the item, or nullptr with *value untouched when its exponent is
// incomplete (the full recognizer then finds the item not a number).
[[gnu::noinline, gnu::cold]] const char *FinishLongDecimal(PlainItem plain, const char *p, std::int64_t whole_digits,
                                                           std::int64_t digits, ScanContext *context, double *value) {
    DecimalItem item = AsDecimalItem(plain);
    const char *const run = p;
    p = AccumulateLongRun(p, &item.mantissa, &context->text_end);
    digits += p - run;
    if (digits > kMantissaDigits) {
        const bool has_sign = *plain.begin == '-' || *plain.begin == '+';
        item.too_many_digits = HasTooManyDigits(plain.begin + (has_sign ? 1 : 0), p, digits, item, context->sign);
    }
    item.exponent = whole_digits - digits;
    if (IsExponentLetter(*p)) {
        std::int64_t exponent = 0;
        p = EndOfExponent(p, &exponent);
        if (p == nullptr) {
            return nullptr;
        }
        item.exponent += exponent;
    }
    item.end = p;
    *value = ConvertDecimal(item, context->sign);
    return p;
}

// A plain item's fraction that goes on past its first eight digits, at p:
// the rest eight at a time, while the item holds at most 19 digits; longer
// ones, and ones with an exponent, are finished as the full recognizer
// would. Returns the end of the item, or nullptr with *value untouched when
// it is not a complete number.
inline const char *FinishLongFraction(PlainItem item, const char *p, std::int64_t digits, ScanContext *context,
                                      double *value) {
    const std::int64_t whole_digits = digits - 8;
    p = ReadRun<true>(p, &context->text_end, &item.mantissa, &digits);
    if (Unlikely(digits > kMantissaDigits || IsExponentLetter(*p))) {
        return FinishLongDecimal(item, p, whole_digits, digits, context, value);
    }
    item.end = p;
    item.exponent = whole_digits - digits;
    *value = ConvertPlain(item, context);
    return p;
}

// The first path: the plain form with at most seven digits before the
// decimal sign. With at most seven after it as well, 14 digits fit in 53
// bits and one exact division converts them; a fraction of eight digits or
// more goes on eight at a time. The item starts at `begin`, past its white
// space; its digits start at p, after its sign if it has one. Returns the
// end of the item, or nullptr with *value untouched and *handover telling
// why.
[[gnu::always_inline]] inline const char *ScanShortPlainDigits(const char *begin, const char *p, bool negative,
                                                               ScanContext *context, double *value,
                                                               Handover *handover) {
    const char point = context->sign.text[0];
    std::uint64_t mantissa = 0;
    const int whole_digits = ReadShortRun(p, &mantissa);
    p += whole_digits;
    if (whole_digits == 8) {
        *handover = Handover::kLongWhole;
        return nullptr;
    }
    int fraction_digits = 0;
    const char *decimal_sign = nullptr;
    if (Likely(*p == point)) {
        decimal_sign = p;
        ++p;
        // Once a long run has measured the text, a fraction starts with
        // one load where it can.
        fraction_digits = context->text_end.HasEightAt(p) ? ReadUpToEight(p, &mantissa) : ReadShortRun(p, &mantissa);
        p += fraction_digits;
        if (fraction_digits == 8) {
            const char *const end = FinishLongFraction({begin, decimal_sign, nullptr, negative, mantissa, 0}, p,
                                                       whole_digits + 8, context, value);
            if (end == nullptr) {
                *handover = Handover::kOtherForm;
            }
            return end;
        }
    }
    if (whole_digits + fraction_digits == 0 || IsLetter(*p, 'x')) {
        *handover = Handover::kOtherForm;
        return nullptr;
    }
    if (IsExponentLetter(*p)) {
        // Digits, then an exponent letter: an exponent without digits makes
        // the item incomplete; a complete one is the full recognizer's.
        const char *exponent = p + 1;
        if (*exponent == '+' || *exponent == '-') {
            ++exponent;
        }
        *handover = IsDecimalDigit(*exponent) ? Handover::kOtherForm : Handover::kNoNumber;
        return nullptr;
    }
    if constexpr (!kArithmeticRoundsOnce) {
        *value = ConvertPlain({begin, decimal_sign, p, negative, mantissa, -fraction_digits}, context);
        return p;
    }
    // The sign goes on before the division (exactly, and keeping -0) so that
    // directed rounding sees the signed value.
    const double magnitude = static_cast<double>(static_cast<std::int64_t>(mantissa));
    *value = (negative ? -magnitude : magnitude) / kExactPowersOfTen[fraction_digits];
    return p;
}

// The first path for an item that does not start with a digit: plain
// spaces before it, a sign, or another form. Out of line: nearly every
// number in a color string starts with a digit, and the path for those is
// shorter for knowing that no space or sign comes first.
[[gnu::noinline]] const char *ScanSpacedOrSignedShortPlainDecimal(const char *p, ScanContext *context, double *value,
                                                                  Handover *handover) {
    p = SkipPlainSpaces(p, &context->text_end);
    const bool negative = *p == '-';
    const char *const digits = (negative || *p == '+') ? p + 1 : p;
    return ScanShortPlainDigits(p, digits, negative, context, value, handover);
}

// The first path for the item at p, which plain spaces may precede.
[[gnu::always_inline]] inline const char *ScanShortPlainDecimal(const char *p, ScanContext *context, double *value,
                                                                Handover *handover) {
    if (Likely(IsDecimalDigit(*p))) {
        return ScanShortPlainDigits(p, p, false, context, value, handover);
    }
    if (*p != ' ' && *p != '-' && *p != '+' && *p != context->sign.text[0]) {
        *handover = Handover::kOtherForm; // infinity, NaN, other white space, no number
        return nullptr;
    }
    return ScanSpacedOrSignedShortPlainDecimal(p, context, value, handover);
}

// The second path: the plain form with at most 19 digits in all, for a
// whole part of eight digits or more. Returns the end of the item, or
// nullptr with *value untouched for the full recognizer when the item is not
// of this form.
[[gnu::noinline]] const char *ScanLongPlainDecimal(const char *p, ScanContext *context, double *value) {
    const char point = context->sign.text[0];
    PlainItem item{p, nullptr, nullptr, *p == '-', 0, 0};
    if (item.negative || *p == '+') {
        ++p;
    }
    std::int64_t digits = 0;
    p = ReadRun<false>(p, &context->text_end, &item.mantissa, &digits);
    if (*p == point) {
        item.decimal_sign = p;
        const std::int64_t whole_digits = digits;
        p = ReadRun<true>(p + 1, &context->text_end, &item.mantissa, &digits);
        item.exponent = whole_digits - digits;
    }
    if (digits > kMantissaDigits || GoesPastPlainForm(*p)) {
        return nullptr;
    }
    item.end = p;
    *value = ConvertPlain(item, context);
    return p;
}

// The first path for "%lf/%lf/%lf": while every number is of its form and
// only plain spaces come before it. Returns how many numbers were
// converted; *stop is where the scan is to go on: after the last of them,
// or at the start of the item *handover tells of.
inline int ScanShortPlainTriple(const char *text, ScanContext *context, double *const members[3], const char **stop,
                                Handover *handover) {
    const char *p = text;
    int converted = 0;
#pragma GCC unroll 3
    for (; converted < 3; ++converted) {
        const char *q = p;
        if (converted > 0) {
            if (*q != '/') {
                break;
            }
            ++q;
        }
        const char *const end = ScanShortPlainDecimal(q, context, members[converted], handover);
        if (end == nullptr) {
            q = SkipPlainSpaces(q, &context->text_end);
            if (*handover == Handover::kOtherForm && IsSpace(*q)) {
                *handover = Handover::kNone; // white space other than spaces: the rest skips it
            } else {
                p = q; // the item's start, where the rest goes on or the scan ends
            }
            break;
        }
        p = end;
    }
    *stop = p;
    return converted;
}

// Whether the item at p may be of the plain form: after an optional sign, a
// digit (but not the 0 of "0x") or the decimal sign. The rest of a scan
// asks, to spare the first path items of other forms: hexadecimal, inf and
// NaN strings have them throughout.
inline bool MayBePlain(const char *p, char point) {
    if (*p == '-' || *p == '+') {
        ++p;
    }
    if (p[0] == '0') {
        return !IsLetter(p[1], 'x');
    }
    return IsDecimalDigit(*p) || *p == point;
}

// The rest of one "%lf" conversion, of the item at `text` that the first
// path handed over.
inline const char *ScanHandedOver(const char *text, Handover handover, ScanContext *context, double *value) {
    switch (handover) {
        case Handover::kNoNumber:
            return nullptr;
        case Handover::kLongWhole:
            if (const char *const end = ScanLongPlainDecimal(text, context, value); end != nullptr) {
                return end;
            }
            break;
        case Handover::kNone:
        case Handover::kOtherForm:
            break;
    }
    return ScanItemAt(text, context->sign, &context->text_end, value);
}

// One "%lf" conversion of the item at `text`, past its white space: the
// first path, then whichever it hands the item to.
[[gnu::always_inline]] inline const char *ScanItem(const char *text, ScanContext *context, double *value) {
    Handover handover = Handover::kNone;
    if (context->sign.length == 1 && MayBePlain(text, context->sign.text[0])) {
        if (const char *const end = ScanShortPlainDecimal(text, context, value, &handover); end != nullptr) {
            return end;
        }
    }
    return ScanHandedOver(text, handover, context, value);
}

// The rest of a "%lf/%lf/%lf" scan, from the `converted`-th number on, at
// p, where the first path stopped: after the last number it converted, or
// at the start of the item `handover` tells of. Out of line, so that the
// first path's function stays small.
[[gnu::noinline]] int ScanRest(const char *p, int converted, ScanContext *context, double *const members[3],
                               Handover handover, TripleScanEnd *scan_end) {
    bool handed_over = handover != Handover::kNone;
    for (; converted < 3; ++converted) {
        const char *end = nullptr;
        if (handed_over) {
            end = ScanHandedOver(p, handover, context, members[converted]);
            handed_over = false;
        } else {
            if (converted > 0) {
                if (*p != '/') {
                    *scan_end = {p, true};
                    return converted;
                }
                ++p;
            }
            p = SkipSpace(p, &context->text_end);
            end = ScanItem(p, context, members[converted]);
        }
        if (end == nullptr) {
            *scan_end = {p, false};
            return converted;
        }
        p = end;
    }
    *scan_end = {p, false};
    return 3;
}

// "%lf/%lf/%lf", telling where it ended: the first path while it can, then
// the rest.
inline int ScanTriple(const char *text, DecimalSign sign, double *const members[3], TripleScanEnd *scan_end) {
    const char *p = text;
    int converted = 0;
    ScanContext context(sign);
    Handover handover = Handover::kNone;
    if (sign.length == 1) {
        converted = ScanShortPlainTriple(text, &context, members, &p, &handover);
        if (converted == 3) {
            *scan_end = {p, false};
            return 3;
        }
        if (handover == Handover::kNoNumber) {
            *scan_end = {p, false};
            return converted;
        }
    }
    return ScanRest(p, converted, &context, members, handover, scan_end);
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
    if (!IsLetter(*p, hexadecimal ? 'p' : 'e')) {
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
    ScanContext context(sign);
    return ScanItem(SkipSpace(text, &context.text_end), &context, value);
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
    TextEnd text_end;
    const char *p = SkipSpace(text, &text_end);
    if (*p == '\0') {
        return {ItemProblem::kEndOfText, p};
    }
    const char *const start = p;
    if (*p == '+' || *p == '-') {
        ++p;
    }
    if (p[0] == '0' && IsLetter(p[1], 'x')) {
        return DiagnoseDigitsAndExponent(p + 2, sign, true);
    }
    if (IsDecimalDigit(*p) || (sign.length > 0 && *p == sign.text[0])) {
        return DiagnoseDigitsAndExponent(p, sign, false);
    }
    if (IsLetter(*p, 'i')) {
        const std::size_t matched = MatchWord(p, "inf");
        if (matched < 3) {
            return {ItemProblem::kIncompleteInfinity, p + matched};
        }
        const std::size_t rest = MatchWord(p + 3, "inity");
        const bool complete = rest == 0 || rest == 5;
        return {complete ? ItemProblem::kNone : ItemProblem::kIncompleteInfinity, p + 3 + rest};
    }
    if (IsLetter(*p, 'n')) {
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
