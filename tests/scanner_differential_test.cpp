// SPDX-License-Identifier: MIT
// The scanner against the C library's sscanf on many generated strings,
// under each locale. Where the C library departs from POSIX for incomplete
// numbers (and for a decimal sign of several bytes cut short), the string is
// skipped; everywhere else count and values must agree bit for bit.
#include <cstdio>
#include <cstring>
#include <ostream>
#include <random>
#include <sstream>
#include <string>

#include "scan.h"
#include "sscanf_oracle.h"
#include "test_support.h"

namespace {

using ombel_test::HasGlibcDeviation;
using ombel_test::ScopedLocale;

// Generates the value part of color strings: numbers in every form, some
// broken, joined by slashes and by near-misses of slashes.
class ValueGenerator {
public:
    explicit ValueGenerator(std::uint32_t seed) : random_(seed) {}

    std::string Next() {
        std::string text;
        const int items = Pick(4) + 1;
        for (int i = 0; i < items; ++i) {
            if (i > 0) {
                text += OneOf({"/", "/", "/", "/", "/ ", " /", "//", ",", ""});
            }
            text += Item();
        }
        if (Pick(4) == 0) {
            text += OneOf({" junk", "/", "x", ".", ","});
        }
        return text;
    }

private:
    int Pick(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

    const char *OneOf(std::initializer_list<const char *> choices) {
        return choices.begin()[Pick(static_cast<int>(choices.size()))];
    }

    std::string Digits(int max_count, bool hex) {
        static const char kHex[] = "0123456789abcdefABCDEF";
        std::string digits;
        const int count = Pick(max_count + 1);
        for (int i = 0; i < count; ++i) {
            // Runs of zeros and nines make the rounding cases.
            const int kind = Pick(8);
            digits += kind == 0 ? '0' : kind == 1 ? '9' : hex ? kHex[Pick(22)] : static_cast<char>('0' + Pick(10));
        }
        return digits;
    }

    std::string DecimalSign() { return OneOf({".", ".", ",", ",", ombel_test::kArabicDecimal, ""}); }

    std::string Item() {
        std::string item = OneOf({"", "", "", " ", "\t", "  "});
        item += OneOf({"", "", "", "-", "+"});
        switch (Pick(12)) {
            case 0:
                item += OneOf({"inf", "INF", "Infinity", "infinity", "iNfInItY", "in", "infin", "i"});
                break;
            case 1:
                item += OneOf({"nan", "NAN", "NaN", "na", "n"});
                break;
            case 2:
                item += OneOf({"0x", "0X"}) + Digits(18, true) + DecimalSign() + Digits(6, true);
                if (Pick(2) == 0) {
                    item += OneOf({"p", "P"}) + std::string(OneOf({"", "+", "-"})) + Digits(4, false);
                }
                break;
            case 3:
                item += OneOf({"x", "/", ".", "", "e5", "abc"});
                break;
            default:
                item += Digits(Pick(3) == 0 ? 25 : 8, false) + DecimalSign() + Digits(Pick(3) == 0 ? 25 : 6, false);
                if (Pick(3) == 0) {
                    item +=
                        OneOf({"e", "E"}) + std::string(OneOf({"", "+", "-"})) + Digits(Pick(4) == 0 ? 4 : 2, false);
                }
                break;
        }
        return item;
    }

    std::mt19937 random_;
};

std::ostream &PrintReading(std::ostream &out, const ombel_test::TripleReading &reading) {
    return out << reading.count << " {" << reading.members[0] << ", " << reading.members[1] << ", "
               << reading.members[2] << "}";
}

class ScannerDifferential : public testing::TestWithParam<const char *> {};

TEST_P(ScannerDifferential, AgreesWithSscanfWhereItIsPosix) {
    ScopedLocale locale(GetParam());
    ASSERT_TRUE(locale.ok());
    const ombel::platform::Radix radix = ombel::platform::CurrentRadix();
    const std::string radix_text(radix.text, radix.length);

    ValueGenerator generator(20261222u);
    int compared = 0;
    int failures = 0;
    for (int n = 0; n < 60000 && failures < 20; ++n) {
        const std::string text = generator.Next();
        if (HasGlibcDeviation(text, radix_text)) {
            continue;
        }
        ++compared;
        const ombel_test::TripleReading expected = ombel_test::ReadWithSscanf(text);
        const ombel_test::TripleReading actual = ombel_test::ReadWithScanner(text);
        if (!(actual == expected)) {
            ++failures;
            std::ostringstream message;
            message << '"' << text << "\": sscanf ";
            PrintReading(message, expected) << ", scanner ";
            PrintReading(message, actual);
            ADD_FAILURE() << message.str();
        }
    }
    // The generator must leave most strings comparable, or the test proves little.
    EXPECT_GT(compared, 30000);
}

INSTANTIATE_TEST_SUITE_P(Locales, ScannerDifferential, testing::ValuesIn(ombel_test::kLocales), ombel_test::CaseName());

} // namespace
