// The scanner against the C library's sscanf on many generated strings,
// under each locale. Where the C library departs from POSIX for incomplete
// numbers (and for a decimal sign of several bytes cut short), the string is
// skipped; everywhere else count and values must agree bit for bit.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "glibc_deviation.h"
#include "scan.h"
#include "test_support.h"

namespace {

using ombel_test::Bits;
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

class ScannerDifferential : public testing::TestWithParam<const char *> {};

TEST_P(ScannerDifferential, AgreesWithSscanfWhereItIsPosix) {
    ScopedLocale locale(GetParam());
    ASSERT_TRUE(locale.ok());
    const ombel::platform::DecimalSign sign = ombel::platform::CurrentDecimalSign();
    const std::string sign_text(sign.text, sign.length);

    ValueGenerator generator(20261222u);
    int compared = 0;
    int failures = 0;
    for (int n = 0; n < 60000 && failures < 20; ++n) {
        const std::string text = generator.Next();
        if (HasGlibcDeviation(text, sign_text)) {
            continue;
        }
        ++compared;
        double expected[3] = {-1.0, -2.0, -3.0};
        double actual[3] = {-1.0, -2.0, -3.0};
        int expected_count = std::sscanf(text.c_str(), "%lf/%lf/%lf", &expected[0], &expected[1], &expected[2]);
        if (expected_count == EOF) {
            expected_count = 0;
        }
        const int actual_count = ombel::platform::ScanSlashedTriple(text.c_str(), &actual[0], &actual[1], &actual[2]);
        bool same = actual_count == expected_count;
        for (int i = 0; i < 3; ++i) {
            same = same && Bits(actual[i]) == Bits(expected[i]);
        }
        if (!same) {
            ++failures;
            ADD_FAILURE() << '"' << text << "\": sscanf " << expected_count << " {" << expected[0] << ", "
                          << expected[1] << ", " << expected[2] << "}, scanner " << actual_count << " {" << actual[0]
                          << ", " << actual[1] << ", " << actual[2] << "}";
        }
    }
    // The generator must leave most strings comparable, or the test proves little.
    EXPECT_GT(compared, 30000);
}

INSTANTIATE_TEST_SUITE_P(Locales, ScannerDifferential, testing::ValuesIn(ombel_test::kLocales));

} // namespace
