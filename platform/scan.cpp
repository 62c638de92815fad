// SPDX-License-Identifier: MIT
// scan.cpp - finds numbers as POSIX formatted input does; convert.cpp gives
// them their values.
//
// An input item is the longest run of bytes that begins a strtod subject
// sequence; an item that does not complete one ("1e", "0x", "nan(ab") is a
// matching failure. The file reads in the order an item's parts come: the
// character classes, the readers of digits, the parts of an item (sign,
// digits and radix, exponent, hexadecimal, infinity, NaN), the recognizer
// that puts them together, then the plain decimal path: nearly every number
// in a color string is an optional sign and digits with at most one radix
// among them, and that path reads and converts such a number in one go with
// the same readers, leaving anything else to the recognizer.

#include "scan.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include <langinfo.h>

#include "convert.h"

namespace ombel::platform {
namespace {

// Which way a test of the plain decimal path nearly always goes, so that
// the compiler lays that path out in one straight run: with these hints
// the typical string takes 15 taken jumps per parse, 28 without, and 17
// digits 29, 38 without (callgrind). Forced inline: as calls, the hints
// are lost (24 taken jumps on the typical string).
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

// The value of a hexadecimal digit; -1 for any other byte.
int HexDigitValue(char c) {
    if (IsDecimalDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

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

// How many leading bytes of the radix stand at p: all of them, some of a
// multi-byte radix (an incomplete item), or none. The radix holds no NUL,
// so a mismatch stops the comparison at the string's terminator at the
// latest.
std::size_t MatchedRadixBytes(const char *p, Radix radix) {
    std::size_t i = 0;
    while (i < radix.length && p[i] == radix.text[i]) {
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

// Where the text ends: measured once, and only when a run of digits or of
// spaces long enough to read eight at a time needs it.
class TextEnd {
public:
    explicit TextEnd(const char *text) : text_(text) {}

    // The text's terminating NUL, measured on the first call.
    const char *Measure() {
        if (end_ == nullptr) {
            end_ = text_ + std::strlen(text_);
        }
        return end_;
    }

    // Whether eight bytes at p are known to lie before the terminator.
    bool HasEightAt(const char *p) const { return end_ != nullptr && end_ - p >= 8; }

private:
    const char *text_;
    const char *end_ = nullptr;
};

// The two digit readers: one byte at a time, and eight at a time where
// eight bytes are known to lie before the terminator. Both go on from a
// mantissa of the digits before them, wrapping on overflow: the caller
// counts the digits and discards a mantissa that cannot hold them.
struct DigitRun {
    const char *end; // the byte after the run
    std::uint64_t mantissa;
};

// Up to eight digits at p, one by one.
DigitRun ReadDigitsOneByOne(const char *p, std::uint64_t mantissa) {
    for (const char *const limit = p + 8; p != limit; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9) {
            break;
        }
        mantissa = mantissa * 10 + digit;
    }
    return {p, mantissa};
}

// Eight bytes as one word, first byte lowest, whatever the byte order.
std::uint64_t LoadEightBytes(const char *p) {
    std::uint64_t chunk;
    std::memcpy(&chunk, p, sizeof chunk);
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) {
        chunk = __builtin_bswap64(chunk);
    }
    return chunk;
}

constexpr std::uint64_t kEightZeroDigits = 0x3030303030303030u; // "00000000"

// The high bit of each byte of `chunk` that is not a decimal digit, or that
// follows one that is not: subtracting '0' sets it for a byte below '0',
// adding 0x46 for one above '9', and a borrow or carry runs only from such a
// byte to the ones after it.
std::uint64_t NotDigitBytes(std::uint64_t chunk) {
    const std::uint64_t below = chunk - kEightZeroDigits;
    const std::uint64_t above = chunk + 0x4646464646464646u;
    return (below | above) & 0x8080808080808080u;
}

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

constexpr std::uint64_t kNineteenDigits = 1000000000000000000u; // 10^18

// The digits at p, eight bytes a load while eight lie before `end` and
// all of them are digits: a run's digits up to its last load of eight.
inline DigitRun ReadDigitsEightAtATime(const char *p, const char *end, std::uint64_t mantissa) {
    for (; end - p >= 8; p += 8) {
        const std::uint64_t chunk = LoadEightBytes(p);
        if (NotDigitBytes(chunk) != 0) {
            break;
        }
        // With 19 significant digits in, any more make too many, and the
        // mantissa goes unused: the rest of a long run only needs counting.
        if (mantissa < kNineteenDigits) {
            mantissa = mantissa * 100000000u + LanesValue(chunk - kEightZeroDigits);
        }
    }
    return {p, mantissa};
}

// The rest of a run of digits at p: eight at a time to the text's end, the
// last few one by one.
inline DigitRun ReadRestOfRun(const char *p, const char *end, std::uint64_t mantissa) {
    const DigitRun loaded = ReadDigitsEightAtATime(p, end, mantissa);
    return ReadDigitsOneByOne(loaded.end, loaded.mantissa);
}

// A run of digits at p: the first eight one by one, as nearly every run
// is shorter, and the rest eight at a time, the text measured only for
// such a run.
inline DigitRun ReadDigitRun(const char *p, TextEnd *text_end, std::uint64_t mantissa) {
    const DigitRun first = ReadDigitsOneByOne(p, mantissa);
    if (first.end - p < 8) {
        return first;
    }
    return ReadRestOfRun(first.end, text_end->Measure(), first.mantissa);
}

// The parts of an item, in the order they come. Each reader starts where
// its part does; one that ends the item stores in item->end where the item
// stops (the byte after it, or the first byte that does not continue it)
// and tells why it stops there.

// An optional '+' or '-'.
const char *ReadSign(const char *p, bool *negative) {
    *negative = *p == '-';
    return (*p == '-' || *p == '+') ? p + 1 : p;
}

// Written exponents are held within +-kExponentLimit: beyond it, every
// mantissa the scanner gathers is out of a double's range either way.
constexpr std::int64_t kExponentLimit = 1000000000;

// An exponent letter at p, an optional sign and at least one decimal digit;
// the value is added to item->exponent. `without_digits` is the problem of
// an exponent that has none.
ItemProblem ReadExponent(const char *p, ItemProblem without_digits, Item *item) {
    bool negative = false;
    p = ReadSign(p + 1, &negative);
    if (!IsDecimalDigit(*p)) {
        item->end = p;
        return without_digits;
    }
    std::int64_t value = 0;
    for (; IsDecimalDigit(*p); ++p) {
        if (value < kExponentLimit) {
            value = value * 10 + (*p - '0');
        }
    }
    item->exponent += negative ? -value : value;
    item->end = p;
    return ItemProblem::kNone;
}

// Whether the digits from `digits` to `end` hold more than 19 significant
// ones: leading zeros, and a radix among them, do not count.
bool HasTooManyDigits(const char *digits, const char *end, std::int64_t digit_count, const Item &item, Radix radix) {
    std::int64_t leading_zeros = 0;
    for (const char *q = digits; q != end; ++q) {
        if (q == item.radix) {
            q += radix.length - 1;
        } else if (*q == '0') {
            ++leading_zeros;
        } else {
            break;
        }
    }
    return digit_count - leading_zeros > kMantissaDigits;
}

// A decimal item after its digits, which start at `digits` and end at p:
// whether the mantissa holds them, then an optional exponent.
ItemProblem FinishDecimal(const char *digits, const char *p, std::int64_t digit_count, Radix radix, Item *item) {
    if (digit_count > kMantissaDigits) {
        item->too_many_digits = HasTooManyDigits(digits, p, digit_count, *item, radix);
    }
    if (IsLetter(*p, 'e')) {
        return ReadExponent(p, ItemProblem::kExponentWithoutDigits, item);
    }
    item->end = p;
    return ItemProblem::kNone;
}

// Decimal digits with at most one radix among them, at least one digit,
// then an optional exponent.
ItemProblem ReadDecimal(const char *p, Radix radix, TextEnd *text_end, Item *item) {
    const char *const digits = p;
    const DigitRun whole = ReadDigitRun(p, text_end, 0);
    p = whole.end;
    item->mantissa = whole.mantissa;
    std::int64_t digit_count = p - digits;
    const std::size_t radix_bytes = MatchedRadixBytes(p, radix);
    if (radix_bytes > 0) {
        if (radix_bytes < radix.length) {
            item->end = p + radix_bytes;
            return ItemProblem::kPartialRadix;
        }
        item->radix = p;
        p += radix.length;
        const char *const fraction = p;
        const DigitRun run = ReadDigitRun(fraction, text_end, item->mantissa);
        p = run.end;
        item->mantissa = run.mantissa;
        item->exponent = fraction - p;
        digit_count += p - fraction;
    }
    if (digit_count == 0) {
        item->end = p;
        return ItemProblem::kNoDigits;
    }
    return FinishDecimal(digits, p, digit_count, radix, item);
}

// A run of hexadecimal digits into item->mantissa; each digit of the
// fraction scales the value down by 2^4. Past 53 bits the mantissa is left
// as it is, and marked as not holding the digits.
const char *ReadHexadecimalDigits(const char *p, bool fraction, Item *item) {
    // Past this, one more digit could take the mantissa beyond 53 bits.
    constexpr std::uint64_t kRoomForOneMoreDigit = std::uint64_t{1} << 49;
    for (int digit = HexDigitValue(*p); digit >= 0; digit = HexDigitValue(*++p)) {
        if (item->mantissa >= kRoomForOneMoreDigit) {
            item->too_many_digits = true;
        } else {
            item->mantissa = item->mantissa * 16 + static_cast<unsigned>(digit);
            item->exponent -= fraction ? 4 : 0;
        }
    }
    return p;
}

// "0x", then hexadecimal digits with at most one radix among them, at
// least one digit, then an optional binary exponent.
ItemProblem ReadHexadecimal(const char *p, Radix radix, Item *item) {
    item->form = ItemForm::kHexadecimal;
    const char *const digits = p + 2;
    p = ReadHexadecimalDigits(digits, false, item);
    bool any_digit = p != digits;
    const std::size_t radix_bytes = MatchedRadixBytes(p, radix);
    if (radix_bytes > 0) {
        if (radix_bytes < radix.length) {
            item->end = p + radix_bytes;
            return ItemProblem::kPartialRadix;
        }
        const char *const fraction = p + radix.length;
        p = ReadHexadecimalDigits(fraction, true, item);
        any_digit = any_digit || p != fraction;
    }
    if (!any_digit) {
        item->end = p;
        return ItemProblem::kHexadecimalWithoutDigits;
    }
    if (IsLetter(*p, 'p')) {
        return ReadExponent(p, ItemProblem::kBinaryExponentWithoutDigits, item);
    }
    item->end = p;
    return ItemProblem::kNone;
}

// "inf" or "infinity"; "infin" begins "infinity" and so is incomplete.
ItemProblem ReadInfinity(const char *p, Item *item) {
    item->form = ItemForm::kInfinity;
    const std::size_t matched = MatchWord(p, "inf");
    if (matched < 3) {
        item->end = p + matched;
        return ItemProblem::kIncompleteInfinity;
    }
    p += 3;
    const std::size_t rest = MatchWord(p, "inity");
    item->end = p + rest;
    return rest == 0 || rest == 5 ? ItemProblem::kNone : ItemProblem::kIncompleteInfinity;
}

// "nan" or "nan(n-char-sequence)".
ItemProblem ReadNan(const char *p, Item *item) {
    item->form = ItemForm::kNan;
    const std::size_t matched = MatchWord(p, "nan");
    if (matched < 3) {
        item->end = p + matched;
        return ItemProblem::kIncompleteNan;
    }
    p += 3;
    if (*p != '(') {
        item->end = p;
        return ItemProblem::kNone;
    }
    ++p;
    while (IsNanChar(*p)) {
        ++p;
    }
    if (*p != ')') {
        item->end = p;
        return ItemProblem::kIncompleteNan;
    }
    item->end = p + 1;
    return ItemProblem::kNone;
}

// The recognizer: the item at p, past its white space, in any form. Fills
// *item and tells why it stops at item->end.
ItemProblem Recognize(const char *p, Radix radix, TextEnd *text_end, Item *item) {
    item->begin = p;
    if (*p == '\0') {
        item->end = p;
        return ItemProblem::kEndOfText;
    }
    const char *const body = ReadSign(p, &item->negative);
    if (body[0] == '0' && IsLetter(body[1], 'x')) {
        return ReadHexadecimal(body, radix, item);
    }
    if (IsDecimalDigit(*body) || (radix.length > 0 && *body == radix.text[0])) {
        return ReadDecimal(body, radix, text_end, item);
    }
    if (IsLetter(*body, 'i')) {
        return ReadInfinity(body, item);
    }
    if (IsLetter(*body, 'n')) {
        return ReadNan(body, item);
    }
    item->end = body;
    return body == p ? ItemProblem::kNoNumber : ItemProblem::kNoDigits;
}

// White space before an item. Plain spaces are nearly all there is: a
// few go one by one, a long run eight at a time where eight bytes lie
// before the terminator, and only other bytes need IsSpace.
const char *SkipLongSpaceRun(const char *p, TextEnd *text_end) {
    constexpr std::uint64_t kEightSpaces = 0x2020202020202020u;
    const char *const end = text_end->Measure();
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

const char *SkipWhiteSpace(const char *p, TextEnd *text_end) {
    if (*p == ' ') {
        int count = 0;
        while (count < 8 && *p == ' ') {
            ++p;
            ++count;
        }
        if (count == 8) {
            p = SkipLongSpaceRun(p, text_end);
        }
    }
    while (IsSpace(*p)) {
        ++p;
    }
    return p;
}

// Nearly every item starts with a graphic byte, and so without white space
// before it.
inline const char *SkipSpace(const char *p, TextEnd *text_end) {
    if (*p > ' ' && *p <= '~') {
        return p;
    }
    return SkipWhiteSpace(p, text_end);
}

// What the items of one scan share: the radix, the text's end, and the
// rounding mode, asked once and only when a number needs more than one
// exact division.
class ScanContext {
public:
    ScanContext(const char *text, Radix radix) : radix(radix), text_end(text) {}
    const Radix radix;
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

// One "%lf" conversion by the recognizer, of the item at p, past its white
// space.
[[gnu::noinline]] const char *ScanRecognized(const char *p, ScanContext *context, double *value) {
    Item item;
    if (Recognize(p, context->radix, &context->text_end, &item) != ItemProblem::kNone) {
        return nullptr;
    }
    *value = ConvertItem(item, context->radix);
    return item.end;
}

// The plain decimal path: an optional sign, then digits with at most one
// one-byte radix among them, read with the recognizer's readers. Its
// common case, runs of up to seven digits before and after the radix,
// runs inline in the scan and converts by one exact division; a fraction
// of eight digits or more goes on where that stopped; a whole part of
// eight digits or more, rare in a color string, is the recognizer's.

// A plain item's record, written only where a call needs it, so that the
// path keeps the item's parts in registers.
Item PlainItem(const char *begin, const char *radix, bool negative, std::uint64_t mantissa) {
    Item item;
    item.begin = begin;
    item.radix = radix;
    item.negative = negative;
    item.mantissa = mantissa;
    return item;
}

// The value of a plain item that neither one exact division nor
// Eisel-Lemire gives: a case Eisel-Lemire leaves undecided, another
// rounding mode, no fast_float, arithmetic that rounds twice.
//
// This and the other rare ways out of the plain path (ScanRecognized,
// ScanDecimalBeyondPlain, ScanLongFractionBeyondPlain,
// ScanSignedPlainDecimal, ScanSpacedItem) stay out of line: inlined
// together, they leave the scan's function too large for gcc to inline the
// long fraction into it (17 digits: 839 instructions per parse instead of
// 681).
[[gnu::noinline]] double ConvertPlainOtherwise(const char *begin, const char *radix, const char *end, bool negative,
                                               std::uint64_t mantissa, std::int64_t exponent, ScanContext *context) {
    Item item = PlainItem(begin, radix, negative, mantissa);
    item.exponent = exponent;
    item.end = end;
    return ConvertDecimal(item, context->radix);
}

// The value of a complete plain item of at most 19 digits, from `begin`
// to `end`: one exact division up to 2^53; beyond it (most items of 16
// digits or more, as stored colors hold), Eisel-Lemire when rounding to
// nearest; else the converter's other ways.
inline double ConvertPlain(const char *begin, const char *radix, const char *end, bool negative, std::uint64_t mantissa,
                           std::int64_t exponent, ScanContext *context) {
    double value;
    if (mantissa > kLargestExactInteger) {
        // A plain item's exponent lies within -19 and 0; said so, the
        // compiler drops Eisel-Lemire's tests for exponents out of range
        // (17 digits: 681 instructions per parse, 704 without).
        const std::int64_t bounded = std::clamp(exponent, -kMantissaDigits, std::int64_t{0});
        if (context->RoundsToNearest() && ConvertToNearest(negative, mantissa, bounded, &value)) {
            return value;
        }
    } else if (DivideExactly(negative, mantissa, -exponent, &value)) {
        return value;
    }
    return ConvertPlainOtherwise(begin, radix, end, negative, mantissa, exponent, context);
}

// A decimal item whose digits the plain path has read, from `digits` to p,
// but which is not of the plain form or has more than 19 digits: with no
// digit or with an x after them, the recognizer's, from the start; with
// more than 19 digits or an exponent, finished as the recognizer finishes
// an item, without reading the digits again.
[[gnu::noinline]] const char *ScanDecimalBeyondPlain(Item *item, const char *digits, const char *p,
                                                     std::int64_t digit_count, ScanContext *context, double *value) {
    if (digit_count == 0 || IsLetter(*p, 'x')) {
        return ScanRecognized(item->begin, context, value);
    }
    if (IsDecimalDigit(*p)) {
        // The rest of a long fraction.
        const DigitRun run = ReadRestOfRun(p, context->text_end.Measure(), item->mantissa);
        digit_count += run.end - p;
        item->exponent -= run.end - p;
        item->mantissa = run.mantissa;
        p = run.end;
    }
    if (FinishDecimal(digits, p, digit_count, context->radix, item) != ItemProblem::kNone) {
        return nullptr;
    }
    *value = ConvertDecimal(*item, context->radix);
    return item->end;
}

// The rest of a long plain item, beyond what the path takes, out of line.
[[gnu::noinline]] const char *ScanLongFractionBeyondPlain(const char *begin, const char *digits, const char *radix,
                                                          const char *p, bool negative, std::uint64_t mantissa,
                                                          ScanContext *context, double *value) {
    Item item = PlainItem(begin, radix, negative, mantissa);
    item.exponent = (radix + 1) - p;
    return ScanDecimalBeyondPlain(&item, digits, p, (p - digits) - 1, context, value);
}

// A plain item's fraction that goes on past its first eight digits, or
// that starts where the text's end is known to lie eight bytes or more
// ahead, at p: the rest eight at a time, then the item as a longer one.
inline const char *FinishLongFraction(const char *begin, const char *digits, const char *radix, const char *p,
                                      bool negative, std::uint64_t mantissa, ScanContext *context, double *value) {
    const char *const end = context->text_end.Measure();
    const bool room_for_eight = (p - digits) - 1 <= kMantissaDigits - 8;
    DigitRun run = ReadDigitsEightAtATime(p, room_for_eight && end - p >= 8 ? p + 8 : p, mantissa);
    run = ReadDigitsOneByOne(run.end, run.mantissa);
    p = run.end;
    const std::int64_t digit_count = (p - digits) - 1;
    if (Unlikely(digit_count > kMantissaDigits || IsLetter(*p, 'e'))) {
        return ScanLongFractionBeyondPlain(begin, digits, radix, p, negative, run.mantissa, context, value);
    }
    *value = ConvertPlain(begin, radix, p, negative, run.mantissa, (radix + 1) - p, context);
    return p;
}

// One "%lf" conversion of the item at `begin`, past its white space, whose
// digits, if it has any, start at `digits`: read here when they are of the
// plain form, by the recognizer otherwise. Returns the end of the item,
// with its value in *value, or nullptr, with *value untouched, when the
// item is not a number. `point` is the one-byte radix. Forced inline: gcc
// would keep it out of line, and the typical string would take 422
// instructions per parse instead of 281.
[[gnu::always_inline]] inline const char *ScanPlainDigits(const char *begin, const char *digits, bool negative,
                                                          char point, ScanContext *context, double *value) {
    const DigitRun whole = ReadDigitsOneByOne(digits, 0);
    if (Unlikely(whole.end - digits == 8)) {
        return ScanRecognized(begin, context, value); // a long whole part, rare in a color string
    }
    const char *p = whole.end;
    const char *radix = nullptr;
    std::uint64_t mantissa = whole.mantissa;
    std::int64_t fraction_digits = 0;
    if (Likely(*p == point)) {
        radix = p;
        const char *const fraction = p + 1;
        // Once a long run has measured the text, a fraction is read eight
        // at a time where it can.
        DigitRun run{fraction, mantissa};
        if (context->text_end.HasEightAt(fraction)) {
            run = ReadDigitsEightAtATime(fraction, fraction + 8, mantissa);
        }
        if (run.end == fraction) {
            run = ReadDigitsOneByOne(fraction, mantissa);
        }
        if (run.end - fraction == 8) {
            return FinishLongFraction(begin, digits, radix, run.end, negative, run.mantissa, context, value);
        }
        p = run.end;
        mantissa = run.mantissa;
        fraction_digits = p - fraction;
    }
    const std::int64_t digit_count = (whole.end - digits) + fraction_digits;
    if (Unlikely(digit_count == 0 || IsLetter(*p, 'e') || IsLetter(*p, 'x'))) {
        Item item = PlainItem(begin, radix, negative, mantissa);
        item.exponent = -fraction_digits;
        return ScanDecimalBeyondPlain(&item, digits, p, digit_count, context, value);
    }
    // At most seven digits before the radix and seven after it: both
    // operands of the division are exact.
    if (Unlikely(!DivideExactly(negative, mantissa, fraction_digits, value))) {
        *value = ConvertPlainOtherwise(begin, radix, p, negative, mantissa, -fraction_digits, context);
    }
    return p;
}

// The plain decimal path for an item that starts with a sign or a radix,
// or is of another form.
[[gnu::noinline]] const char *ScanSignedPlainDecimal(const char *p, char point, ScanContext *context, double *value) {
    bool negative = false;
    const char *const digits = ReadSign(p, &negative);
    return ScanPlainDigits(p, digits, negative, point, context, value);
}

// The plain decimal path for the item at p, past its white space, as
// ScanPlainDigits.
inline const char *ScanPlainDecimal(const char *p, char point, ScanContext *context, double *value) {
    if (IsDecimalDigit(*p)) {
        return ScanPlainDigits(p, p, false, point, context, value);
    }
    return ScanSignedPlainDecimal(p, point, context, value);
}

// Whether the item at p may be of the plain form: after an optional sign,
// a digit or the radix `point`. Hexadecimal, infinity and NaN items go
// straight to the recognizer.
bool MayBePlain(const char *p, char point) {
    if (*p == '-' || *p == '+') {
        ++p;
    }
    return IsDecimalDigit(*p) || *p == point;
}

// One "%lf" conversion of the item at p, past its white space. `point` is
// the radix when it is one byte, for the plain decimal path; 0 otherwise.
inline const char *ScanItem(const char *p, char point, ScanContext *context, double *value) {
    if (point != '\0' && MayBePlain(p, point)) {
        return ScanPlainDecimal(p, point, context, value);
    }
    return ScanRecognized(p, context, value);
}

// One "%lf" conversion of the item at p, white space first. Out of line:
// nearly every item in a color string starts with a digit.
[[gnu::noinline]] const char *ScanSpacedItem(const char *p, char point, ScanContext *context, double *value) {
    return ScanItem(SkipSpace(p, &context->text_end), point, context, value);
}

// The radix for the plain decimal path: a one-byte radix; 0 for none.
char PlainPathPoint(Radix radix) { return radix.length == 1 ? radix.text[0] : '\0'; }

// "%lf/%lf/%lf", telling where it ended.
inline int ScanTriple(const char *text, Radix radix, double *const members[3], TripleScanEnd *scan_end) {
    ScanContext context(text, radix);
    const char point = PlainPathPoint(radix);
    const char *p = text;
    // Written out three times, the loop keeps no count or member index
    // (the typical string: 281 instructions per parse, 314 as a loop; 17
    // digits 681, 715).
#pragma GCC unroll 3
    for (int converted = 0; converted < 3; ++converted) {
        if (converted > 0) {
            if (Unlikely(*p != '/')) {
                *scan_end = {p, true};
                return converted;
            }
            ++p;
        }
        // Nearly every item starts with a digit, so with no white space or
        // sign before it.
        const char *const end = Likely(point != '\0' && IsDecimalDigit(*p))
                                    ? ScanPlainDigits(p, p, false, point, &context, members[converted])
                                    : ScanSpacedItem(p, point, &context, members[converted]);
        if (Unlikely(end == nullptr)) {
            *scan_end = {SkipSpace(p, &context.text_end), false};
            return converted;
        }
        p = end;
    }
    *scan_end = {p, false};
    return 3;
}

} // namespace

Radix CurrentRadix() {
    // nl_langinfo reads the calling thread's locale without writing shared
    // state, unlike localeconv.
    const char *const text = nl_langinfo(RADIXCHAR);
    // Nearly every locale's radix is one byte.
    return Radix{text, (text[0] != '\0' && text[1] == '\0') ? 1 : std::strlen(text)};
}

const char *ScanNumber(const char *text, Radix radix, double *value) {
    ScanContext context(text, radix);
    return ScanItem(SkipSpace(text, &context.text_end), PlainPathPoint(radix), &context, value);
}

int ScanSlashedTriple(const char *text, double *first, double *second, double *third, TripleScanEnd *end) {
    double *const members[] = {first, second, third};
    TripleScanEnd scan_end;
    const int converted = ScanTriple(text, CurrentRadix(), members, &scan_end);
    if (end != nullptr) {
        *end = scan_end;
    }
    return converted;
}

bool IsPlainDecimal(const char *text, const char *end, char radix, bool *has_radix) {
    bool negative = false;
    const char *const digits = ReadSign(text, &negative);
    const char *p = ReadRestOfRun(digits, end, 0).end;
    *has_radix = false;
    if (p == digits) {
        return false;
    }
    if (p != end && radix != '\0' && *p == radix) {
        *has_radix = true;
        p = ReadRestOfRun(p + 1, end, 0).end;
    }
    return p == end;
}

ItemDiagnosis DiagnoseItem(const char *text, Radix radix) {
    TextEnd text_end(text);
    Item item;
    const ItemProblem problem = Recognize(SkipSpace(text, &text_end), radix, &text_end, &item);
    return {problem, item.end};
}

} // namespace ombel::platform
