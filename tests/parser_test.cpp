// SPDX-License-Identifier: MIT
// The color-string parser, through the descriptor: prefix rules, both
// decimal signs under each locale and the limit of the exchange, white
// space, short strings, incomplete numbers, and what a failure leaves behind.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "parse_cases.h"
#include "scan.h"
#include "test_support.h"

namespace {

using ombel_test::Is;
using ombel_test::kUntouched;
using ombel_test::Localized;
using ombel_test::ParseCase;
using ombel_test::Rejected;
using ombel_test::ScopedLocale;
using ombel_test::SentinelColor;
using ombel_test::Spec;
using ombel_test::Typical;

// Builds a table of color strings with the result and record each must give, and runs every row
// twice: once normally and once with the string copy made to fail. The table joins rows whose
// outcome depends on the decimal sign with rows repeated under each test locale. Two further tests
// count the copies made and check that errno is kept. Each parse starts from a sentinel record, so
// a component that was never stored can be told from one stored as zero.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const char kC[] = "C";
const char kDe[] = "de_DE.UTF-8";
const char kPs[] = "ps_AF.UTF-8";

// Expected members show what both scans leave together, since the retry writes over the same
// record. Under "C", ":0.25/0,5/0.75" first stores 0.25 and 0 and stops at the comma; the
// exchanged copy "0,25/0.5/0,75" then stores 0 and stops. X ends as 0 from the retry, Y as 0 from
// the direct scan, and Z is untouched.
std::vector<ParseCase> DecimalSignCases() {
    const std::string arabic = ombel_test::kArabicDecimal;
    return {
        // Decimal sign '.'.
        Typical("decimal points", kC, Spec(":0.25/0.5/0.75")),
        Typical("decimal commas, by way of the exchanged copy", kC, Spec(":0,25/0,5/0,75")),
        {"third number cut at its decimal comma in the copy", kC, Spec(":0,25/0,5/0.75"), 1, Is(0.25), Is(0.5), Is(0.0),
         true},
        {"a decimal comma in the second number only", kC, Spec(":0.25/0,5/0.75"), 0, Is(0.0), Is(0.0), kUntouched,
         false},
        {"third number cut at a decimal comma already scans", kC, Spec(":0/1/0,5"), 1, Is(0.0), Is(1.0), Is(0.0), true},
        {"space before a slash", kC, Spec(":0.25 /0.5/0.75"), 0, Is(0.0), kUntouched, kUntouched, false},
        {"two numbers only", kC, Spec(":0.25/0.5"), 0, Is(0.0), Is(0.5), kUntouched, false},
        {"Arabic decimal separator is not a decimal sign here", kC, Spec(":0" + arabic + "5/0/0"), 0, Is(0.0),
         kUntouched, kUntouched, false},

        // Decimal sign ','.
        Typical("decimal points, by way of the exchanged copy", kDe, Spec(":0.25/0.5/0.75")),
        Typical("decimal commas", kDe, Spec(":0,25/0,5/0,75")),
        {"third number cut at its decimal point", kDe, Spec(":0,25/0,5/0.75"), 1, Is(0.25), Is(0.5), Is(0.0), true},
        {"third number with a decimal comma", kDe, Spec(":0/1/0,5"), 1, Is(0.0), Is(1.0), Is(0.5), true},
        {"a decimal comma in the second number only", kDe, Spec(":0.25/0,5/0.75"), 0, Is(0.25), Is(0.0), kUntouched,
         false},
        {"space before a slash", kDe, Spec(":0.25 /0.5/0.75"), 0, Is(0.25), kUntouched, kUntouched, false},
        {"two numbers only", kDe, Spec(":0.25/0.5"), 0, Is(0.25), Is(0.5), kUntouched, false},

        // A decimal sign that is neither: numbers end at '.' and ','.
        Typical("Arabic decimal separators", kPs, Spec(":0" + arabic + "25/0" + arabic + "5/0" + arabic + "75")),
        {"decimal points end the number", kPs, Spec(":0.25/0.5/0.75"), 0, Is(0.0), kUntouched, kUntouched, false},
        {"decimal commas end the number", kPs, Spec(":0,25/0,5/0,75"), 0, Is(0.0), kUntouched, kUntouched, false},
        {"integers", kPs, Spec(":0/1/0"), 1, Is(0.0), Is(1.0), Is(0.0), true},
        {"third number cut at its decimal point", kPs, Spec(":0/1/0.5"), 1, Is(0.0), Is(1.0), Is(0.0), true},
        Rejected("half of the decimal separator", kPs, Spec(":1\xd9/0/0")),
    };
}

std::vector<ParseCase> LocaleIndependentCases(const char *locale) {
    const std::string prefix = _OmbelCIEXYZ_prefix;
    // Hides the Spec declared above, so that rows written with '.' get the locale's own sign under
    // ps_AF. Under de_DE the '.' stays and the row passes through the retry. Rejected rows that
    // add to prefix directly need no such change: they fail at or before the first number.
    const auto Spec = [locale](const std::string &rest) { return ombel_test::Spec(Localized(locale, rest)); };
    const std::string typical = Localized(locale, ":0.25/0.5/0.75");
    // A row with result 0 but its last field true fails only on the range of Y: all three numbers,
    // format and aux are already written by then. Rows that stop during the scan leave format and
    // aux alone. A NaN in Y passes, while 1.5, -0.5 and infinity do not.
    std::vector<ParseCase> cases = {
        Typical("text after the third number", locale, Spec(":0.25/0.5/0.75 and more text")),
        Typical("white space before each number", locale, Spec(": 0.25/ 0.5/\t0.75")),
        Rejected("no colon, empty string", locale, ""),
        Rejected("nothing after the colon", locale, prefix + ":"),
        Rejected("only white space after the colon", locale, prefix + ":  \t"),
        Rejected("incomplete exponent", locale, prefix + ":1e/0.5/0"),
        Rejected("incomplete signed exponent", locale, prefix + ":1e+/0.5/0"),
        Rejected("incomplete hexadecimal number", locale, prefix + ":0x/0/0"),
        Rejected("incomplete binary exponent", locale, prefix + ":0x1p/0/0"),
        Rejected("incomplete NaN", locale, prefix + ":nan(/0/0"),
        Rejected("incomplete infinity", locale, prefix + ":infin/0/0"),
        Rejected("a sign alone", locale, prefix + ":-/0/0"),
        {"Y above the range", locale, Spec(":0.25/1.5/0.75"), 0, Is(0.25), Is(1.5), Is(0.75), true},
        {"Y below the range", locale, Spec(":0/-0.5/0"), 0, Is(0.0), Is(-0.5), Is(0.0), true},
        {"Y not a number passes", locale, Spec(":0/nan/0"), 1, Is(0.0), Is(kNan), Is(0.0), true},
        {"Y infinite", locale, Spec(":0/inf/0"), 0, Is(0.0), Is(kInf), Is(0.0), true},
        {"X and Z out of range", locale, Spec(":-5/1/1e300"), 1, Is(-5.0), Is(1.0), Is(1e300), true},
        {"hexadecimal and exponent forms", locale, Spec(":0x1p-2/5e-1/INFINITY"), 1, Is(0.25), Is(0.5), Is(kInf), true},
        {"a colon in the value part is just text after it", locale, Spec(":0/1/0:junk"), 1, Is(0.0), Is(1.0), Is(0.0),
         true},
        {"a colon inside a run of digits ends the number", locale, Spec(":123456789:1234567/0/0"), 0, Is(123456789.0),
         kUntouched, kUntouched, false},
    };
    const std::vector<ParseCase> prefix_cases = ombel_test::PrefixCases(locale, typical);
    cases.insert(cases.end(), prefix_cases.begin(), prefix_cases.end());
    return cases;
}

std::vector<ParseCase> AllCases() {
    std::vector<ParseCase> cases = DecimalSignCases();
    // The decimal sign rows name their own locales and are added once; only these are multiplied
    // by the list of locales.
    for (const char *locale : ombel_test::kLocales) {
        const std::vector<ParseCase> more = LocaleIndependentCases(locale);
        cases.insert(cases.end(), more.begin(), more.end());
    }
    return cases;
}

class ParserTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParserTest, ResultAndRecord) { ombel_test::ExpectParse(GetParam()); }

// The same rows with the copy failing: a row that needs the copy fails with
// the record as the direct scan alone left it; any other row is unaffected.
TEST_P(ParserTest, CopyFailing) {
    const ParseCase &c = GetParam();
    ScopedLocale locale(c.locale);
    ASSERT_TRUE(locale.ok());
    const OmbelColor before = SentinelColor();

    OmbelColor color = before;
    ombel_test::ResetStrdupCalls();
    // Only the first copy is refused, which is enough because a parse makes at most one.
    ombel_test::FailNextStrdups(1);
    const int result = OmbelCIEXYZColorSpace.parse(c.spec.c_str(), &color);
    // The refused attempt is counted too, so a count of 1 means that the direct scan fell short
    // and the parser asked for a copy.
    const bool needed_copy = ombel_test::StrdupCalls() == 1;
    // A row that needs no copy leaves the planned failure unused; clearing it keeps it from
    // reaching a later strdup.
    ombel_test::FailNextStrdups(0);

    if (!needed_copy) {
        EXPECT_EQ(result, c.result);
        ombel_test::ExpectRecord(c, color, before);
        return;
    }
    // Holds even for rows that normally succeed, such as ":0,25/0,5/0,75" under "C", because the
    // numbers can then be had only from the copy.
    EXPECT_EQ(result, 0);
    OmbelColor direct_only = before;
    // The first colon ends the leading part, so the value handed to the scanner starts right after
    // it. The check on npos must come before the pointer is formed from it.
    const std::size_t colon = c.spec.find(':');
    ASSERT_NE(colon, std::string::npos);
    // Does two jobs: it confirms that fewer than three numbers scan directly, and it fills
    // direct_only for the comparison below. For ":0,25/0,5/0,75" under "C" it stores 0 in X and
    // leaves Y and Z at their sentinels.
    EXPECT_LT(ombel::platform::ScanSlashedTriple(c.spec.c_str() + colon + 1, &direct_only.components.XYZ.X,
                                                 &direct_only.components.XYZ.Y, &direct_only.components.XYZ.Z),
              3);
    EXPECT_TRUE(ombel_test::SameBytes(color, direct_only)) << "the record differs from what the direct scan left";
}

INSTANTIATE_TEST_SUITE_P(Cases, ParserTest, testing::ValuesIn(AllCases()), ombel_test::CaseName());

// The copy is made only when the direct scan falls short.
TEST(ParserCopies, OnlyOnTheRetryPath) {
    struct Row {
        const char *locale;
        std::string spec;
        int copies;
    };
    // Strings with no colon or a wrong prefix are refused before any scan, so they cost no copy.
    // ":1e/0/0" costs one although the exchange cannot mend it: any short direct scan leads to the
    // retry.
    const Row rows[] = {
        {kC, Spec(":0.25/0.5/0.75"), 0},  {kC, Spec(":0,25/0,5/0,75"), 1}, {kDe, Spec(":0,25/0,5/0,75"), 0},
        {kDe, Spec(":0.25/0.5/0.75"), 1}, {kC, Spec("0.25/0.5/0.75"), 0},  {kC, Spec("X:0.25/0.5/0.75"), 0},
        {kC, Spec(":1e/0/0"), 1},
    };
    for (const Row &row : rows) {
        ScopedLocale locale(row.locale);
        ASSERT_TRUE(locale.ok());
        OmbelColor color = SentinelColor();
        ombel_test::ResetStrdupCalls();
        OmbelCIEXYZColorSpace.parse(row.spec.c_str(), &color);
        EXPECT_EQ(ombel_test::StrdupCalls(), row.copies) << row.spec << " under " << row.locale;
    }
}

// The caller's errno survives a parse whose numbers strtod converts out of
// range, on the direct path and on the retry.
TEST(ParserErrno, IsTheCallers) {
    // The first string scans whole on the direct path. In the second, the direct scan stops at the
    // comma in 0,5, so only the retry reaches the third number. 0x1p99999 is too large for a
    // double and 0x1p-1080 is below the smallest one.
    for (const std::string &spec : {Spec(":0x1p99999/0.5/0x1p-1080"), Spec(":0x1p99999/0,5/0x1p-1080")}) {
        // Set again for each string, right before its parse; an ERANGE left behind by strtod would
        // replace it.
        errno = 4321;
        OmbelColor color = SentinelColor();
        OmbelCIEXYZColorSpace.parse(spec.c_str(), &color);
        EXPECT_EQ(errno, 4321) << spec;
        // Shows that the overflowing number really was converted; without this, a parse that
        // stopped early would pass the errno check too.
        EXPECT_EQ(color.components.XYZ.X, kInf) << spec;
    }
}

} // namespace
