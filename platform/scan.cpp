// scan.cpp - reads numbers as POSIX formatted input does.
//
// An input item is the longest run of bytes that begins a strtod subject
// sequence; an item that does not complete one ("1e", "0x", "nan(ab") is a
// matching failure. Finding the item is a small recognizer over the bytes;
// converting a complete item is strtod's job, under the same locale.

#include "scan.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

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

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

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

// Digits with at most one decimal sign among them, at least one digit.
template <bool (*IsDigit)(char)>
const char *EndOfMantissa(const char *p, DecimalSign sign) {
    const char *const start = p;
    while (IsDigit(*p)) {
        ++p;
    }
    bool any_digit = p != start;
    switch (MatchDecimalSign(p, sign)) {
    case SignMatch::kPartial:
        return nullptr;
    case SignMatch::kFull: {
        p += sign.length;
        const char *const fraction = p;
        while (IsDigit(*p)) {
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
const char *EndOfExponent(const char *p) {
    ++p;
    if (*p == '+' || *p == '-') {
        ++p;
    }
    if (!IsDecimalDigit(*p)) {
        return nullptr;
    }
    while (IsDecimalDigit(*p)) {
        ++p;
    }
    return p;
}

// The end of the complete subject sequence at p, or nullptr.
const char *EndOfSubject(const char *p, DecimalSign sign) {
    if (*p == '+' || *p == '-') {
        ++p;
    }
    const char first = LowerAscii(*p);
    if (first == 'i') {
        return EndOfInfinity(p);
    }
    if (first == 'n') {
        return EndOfNan(p);
    }
    if (p[0] == '0' && LowerAscii(p[1]) == 'x') {
        p = EndOfMantissa<IsHexDigit>(p + 2, sign);
        if (p != nullptr && LowerAscii(*p) == 'p') {
            p = EndOfExponent(p);
        }
        return p;
    }
    p = EndOfMantissa<IsDecimalDigit>(p, sign);
    if (p != nullptr && LowerAscii(*p) == 'e') {
        p = EndOfExponent(p);
    }
    return p;
}

// strtod reads exactly a complete subject sequence; errno is the caller's.
double ConvertWithStrtod(const char *subject) {
    const int saved_errno = errno;
    const double value = std::strtod(subject, nullptr);
    errno = saved_errno;
    return value;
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
    const char *const end = EndOfSubject(text, sign);
    if (end == nullptr) {
        return nullptr;
    }
    *value = ConvertWithStrtod(text);
    return end;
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
