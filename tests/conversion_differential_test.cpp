// SPDX-License-Identifier: MIT
// The scanner's conversion against strtod, bit for bit: every conversion
// path (the common paths for plain numbers, exact small case, correctly
// rounded converter, strtod) on generated numbers and on the hard cases,
// alone and as each member of a triple, under each locale and each rounding
// mode.
#include <cctype>
#include <cfenv>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "number_cases.h"
#include "scan.h"
#include "test_support.h"

namespace {

using ombel_test::Bits;
using ombel_test::ScopedLocale;

const std::vector<std::string> &kHardCases = ombel_test::kHardNumbers;

std::vector<std::string> GeneratedCases(std::uint32_t seed, int count) {
    return ombel_test::GeneratedNumbers(seed, count);
}

struct RoundingMode {
    int mode;
    const char *name;
};

const RoundingMode kRoundingModes[] = {
    {FE_TONEAREST, "to nearest"},
    {FE_UPWARD, "upward"},
    {FE_DOWNWARD, "downward"},
    {FE_TOWARDZERO, "toward zero"},
};

class ScopedRounding {
public:
    explicit ScopedRounding(int mode) : previous_(std::fegetround()) { ok_ = std::fesetround(mode) == 0; }
    ~ScopedRounding() { std::fesetround(previous_); }
    ScopedRounding(const ScopedRounding &) = delete;
    ScopedRounding &operator=(const ScopedRounding &) = delete;
    bool ok() const { return ok_; }

private:
    int previous_;
    bool ok_;
};

struct ConversionParam {
    const char *locale;
    RoundingMode rounding;
};

void PrintTo(const ConversionParam &param, std::ostream *out) {
    *out << param.locale << ", rounding " << param.rounding.name;
}

std::vector<ConversionParam> AllParams() {
    std::vector<ConversionParam> params;
    for (const char *locale : ombel_test::kLocales) {
        for (const RoundingMode &rounding : kRoundingModes) {
            params.push_back({locale, rounding});
        }
    }
    return params;
}

std::string ParamName(const testing::TestParamInfo<ConversionParam> &info) {
    std::string name = std::string(info.param.locale) + "_" + info.param.rounding.name;
    for (char &c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

class ConversionDifferential : public testing::TestWithParam<ConversionParam> {};

TEST_P(ConversionDifferential, BitIdenticalToStrtod) {
    ScopedLocale locale(GetParam().locale);
    ASSERT_TRUE(locale.ok());
    const RoundingMode rounding = GetParam().rounding;
    const ombel::platform::Radix radix = ombel::platform::CurrentRadix();
    const std::string radix_text(radix.text, radix.length);

    std::vector<std::string> cases = kHardCases;
    const std::vector<std::string> generated = GeneratedCases(1222u, 20000);
    cases.insert(cases.end(), generated.begin(), generated.end());

    int failures = 0;
    for (const std::string &plain : cases) {
        const std::string text = ombel_test::WithRadix(plain, radix_text);
        ScopedRounding mode(rounding.mode);
        ASSERT_TRUE(mode.ok());
        char *strtod_end = nullptr;
        const double expected = std::strtod(text.c_str(), &strtod_end);
        double actual = 0;
        const char *end = ombel::platform::ScanNumber(text.c_str(), radix, &actual);
        if (end == nullptr || end != strtod_end || Bits(actual) != Bits(expected)) {
            ADD_FAILURE() << text << " rounding " << rounding.name << ": strtod " << expected << " (bits " << std::hex
                          << Bits(expected) << "), scanner " << (end == nullptr ? "failed" : "") << actual << " (bits "
                          << Bits(actual) << std::dec << ")";
            if (++failures == 10) {
                break;
            }
            continue;
        }
        // The same number as each member of a triple: first, in the middle
        // and last, near the end of the string, where reads eight bytes at
        // a time must stop. Then after a long first number, whose digits
        // make the scan measure the text, so that the fractions after it
        // start with one eight-byte read where eight bytes remain.
        const std::string long_first = ombel_test::WithRadix("0.41245643908969226", radix_text);
        const double long_value = std::strtod(long_first.c_str(), nullptr);
        for (const auto &[triple, first] : {std::pair{text + "/" + text + "/" + text, expected},
                                            std::pair{long_first + "/" + text + "/" + text, long_value}}) {
            double members[3] = {0, 0, 0};
            const int converted =
                ombel::platform::ScanSlashedTriple(triple.c_str(), &members[0], &members[1], &members[2]);
            if (converted != 3 || Bits(members[0]) != Bits(first) || Bits(members[1]) != Bits(expected) ||
                Bits(members[2]) != Bits(expected)) {
                ADD_FAILURE() << triple << " rounding " << rounding.name << ": " << converted << " members, strtod "
                              << expected << ", scanner " << members[0] << " " << members[1] << " " << members[2];
                ++failures;
            }
        }
        if (failures >= 10) {
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LocalesAndRoundingModes, ConversionDifferential, testing::ValuesIn(AllParams()), ParamName);

} // namespace
