// SPDX-License-Identifier: MIT
// The scanner's items: what POSIX formatted input takes as one number, and
// how "%lf/%lf/%lf" strings together three of them.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "scan.h"
#include "test_support.h"

namespace {

using ombel::platform::CurrentRadix;
using ombel::platform::ScanNumber;
using ombel::platform::ScanSlashedTriple;
using ombel_test::Bits;
using ombel_test::ScopedLocale;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kFails = -1;

struct ItemCase {
    const char *locale;
    std::string input;
    int consumed; // bytes up to the end of the item, or kFails
    double value;
};

// A long input is shown by its start and length.
std::ostream &operator<<(std::ostream &out, const ItemCase &c) {
    constexpr std::size_t kShown = 80;
    if (c.input.size() > kShown) {
        return out << "[" << c.locale << "] \"" << c.input.substr(0, kShown) << "...\" (" << c.input.size()
                   << " bytes)";
    }
    return out << "[" << c.locale << "] \"" << c.input << "\"";
}

const std::string kAr = ombel_test::kArabicDecimal;

const ItemCase kItemCases[] = {
    // Decimal forms.
    {"C", "0.25", 4, 0.25},
    {"C", "7", 1, 7.0},
    {"C", "+1.5", 4, 1.5},
    {"C", "-0", 2, -0.0},
    {"C", "-0.0e0", 6, -0.0},
    {"C", "1.", 2, 1.0},
    {"C", ".5", 2, 0.5},
    {"C", "1e5", 3, 1e5},
    {"C", "1E-5", 4, 1e-5},
    {"C", "2.5e+3", 6, 2500.0},
    {"C", "1e5x", 3, 1e5},
    {"C", "12abc", 2, 12.0},
    {"C", "1,5", 1, 1.0},
    {"C", "1e400", 5, kInf},
    {"C", "-1e400", 6, -kInf},
    {"C", "1e-400", 6, 0.0},
    {"C", "4.9406564584124654e-324", 23, 4.9406564584124654e-324},
    {"C", "000000000000000000000000000001", 30, 1.0},
    {"C", "\t\n\v\f\r 1", 7, 1.0},
    // White space belongs to no item but the skip; a sign must touch its digits.
    {"C", "- 1", kFails, 0},
    {"C", "", kFails, 0},
    {"C", "   ", kFails, 0},
    {"C", ".", kFails, 0},
    {"C", "-", kFails, 0},
    {"C", "+", kFails, 0},
    {"C", "+.", kFails, 0},
    {"C", "e5", kFails, 0},
    {"C", ".e5", kFails, 0},
    {"C", "/1", kFails, 0},
    // Incomplete exponents.
    {"C", "1e", kFails, 0},
    {"C", "1E", kFails, 0},
    {"C", "1e+", kFails, 0},
    {"C", "1e-", kFails, 0},
    {"C", "1ex", kFails, 0},
    {"C", "1e+x", kFails, 0},
    {"C", "1.5e", kFails, 0},
    // After a fraction of eight digits or more, which the common path reads
    // on its own, and after one of more than 19 digits.
    {"C", "0.123456789e", kFails, 0},
    {"C", "0.123456789E-", kFails, 0},
    {"C", "0.12345678901234567890123e+", kFails, 0},
    {"C", "0.12345678901234567890123ex", kFails, 0},
    {"C", "0.123456789e2x", 13, 12.3456789},
    {"C", "0.123456789x", 11, 0.123456789},
    {"C", "0.12345678901234567890123x", 25, 0.12345678901234567890123},
    // Hexadecimal forms.
    {"C", "0x1p3", 5, 8.0},
    {"C", "0X1P-1", 6, 0.5},
    {"C", "0x.8", 4, 0.5},
    {"C", "0x1.", 4, 1.0},
    {"C", "0xA", 3, 10.0},
    {"C", "-0x1.8p1", 8, -3.0},
    {"C", "0x1g", 3, 1.0},
    {"C", "0x1e+5", 4, 30.0},
    {"C", "0x", kFails, 0},
    {"C", "0X", kFails, 0},
    {"C", "0x.", kFails, 0},
    {"C", "0xg", kFails, 0},
    {"C", "0x1p", kFails, 0},
    {"C", "0x1p-", kFails, 0},
    {"C", "0x1px", kFails, 0},
    // Infinity.
    {"C", "inf", 3, kInf},
    {"C", "INF", 3, kInf},
    {"C", "-Inf", 4, -kInf},
    {"C", "infinity", 8, kInf},
    {"C", "InFiNiTy", 8, kInf},
    {"C", "infinity2", 8, kInf},
    {"C", "infx", 3, kInf},
    {"C", "i", kFails, 0},
    {"C", "in", kFails, 0},
    {"C", "infi", kFails, 0},
    {"C", "infin", kFails, 0},
    {"C", "infinit", kFails, 0},
    {"C", "infinitx", kFails, 0},
    // Not a number.
    {"C", "nan", 3, kNan},
    {"C", "NAN", 3, kNan},
    {"C", "-nan", 4, kNan},
    {"C", "nanx", 3, kNan},
    {"C", "nan()", 5, kNan},
    {"C", "NaN(123)", 8, kNan},
    {"C", "nan(abc_9Z)", 11, kNan},
    {"C", "nan(z)", 6, kNan}, // each end of the class
    {"C", "nan(a)", 6, kNan},
    {"C", "nan(", kFails, 0},
    {"C", "nan(ab", kFails, 0},
    {"C", "nan(a-b)", kFails, 0},
    {"C", "n", kFails, 0},
    {"C", "na", kFails, 0},
    {"C", "nax", kFails, 0},
    // Decimal comma.
    {"de_DE.UTF-8", "1,5", 3, 1.5},
    {"de_DE.UTF-8", "1.5", 1, 1.0},
    {"de_DE.UTF-8", ",5", 2, 0.5},
    {"de_DE.UTF-8", "1,", 2, 1.0},
    {"de_DE.UTF-8", "0x1,8", 5, 1.5},
    {"de_DE.UTF-8", "1.000", 1, 1.0},
    {"de_DE.UTF-8", ",", kFails, 0},
    {"de_DE.UTF-8", "0x,", kFails, 0},
    {"de_DE.UTF-8", "0x.8", kFails, 0},
    {"de_DE.UTF-8", "1,5e", kFails, 0},
    // A decimal sign of two bytes.
    {"ps_AF.UTF-8", "1" + kAr + "5", 4, 1.5},
    {"ps_AF.UTF-8", "1" + kAr, 3, 1.0},
    {"ps_AF.UTF-8", kAr + "5", 3, 0.5},
    {"ps_AF.UTF-8", "0x1" + kAr + "8", 6, 1.5},
    {"ps_AF.UTF-8", "1" + kAr + "5e1", 6, 15.0},
    {"ps_AF.UTF-8", "1.5", 1, 1.0},
    {"ps_AF.UTF-8", "1,5", 1, 1.0},
    {"ps_AF.UTF-8", kAr, kFails, 0},
    {"ps_AF.UTF-8", "1\xd9", kFails, 0},
    {"ps_AF.UTF-8",
     "1\xd9"
     "5",
     kFails, 0},
    {"ps_AF.UTF-8", "1\xd9\xd9\xab", kFails, 0},
    {"ps_AF.UTF-8", "0x1\xd9", kFails, 0},
    {"ps_AF.UTF-8",
     "0x1\xd9"
     "8",
     kFails, 0},
    // Rows at the plain path's and the recognizer's branches: an incomplete
    // exponent after a long fraction, after a sign or a space; an x after
    // digits; a whole part of eight digits or more; runs of more than 19
    // zeros.
    {"C", "-1.12345678e", kFails, 0},
    {"C", " 1.0e", kFails, 0},
    {"C", "1x", 1, 1.0},
    {"C", "0.5x", 3, 0.5},
    {"C", "-.5", 3, -0.5},
    {"C", "123456789.5", 11, 123456789.5},
    {"C", "12345678901234567890.5", 22, 12345678901234567890.5},
    {"C", "00000000000000000000000000.5", 28, 0.5},
    {"C", "0.000000000000000000000000001", 29, 1e-27},
    {"C", "000000000000000000000", 21, 0.0},
    {"C", "-0.00000000000000000000", 23, -0.0},
    {"C", "123456789e2", 11, 123456789e2},
    {"C", "123456789x", 9, 123456789.0},
    // A ':', the byte after '9', inside a run read eight bytes at a time.
    {"C", "123456789:1234567", 9, 123456789.0},
    // An exponent far beyond the limit after a long run of zeros: the zeros
    // cancel it.
    {"C", "0." + std::string(10000, '0') + "1e10001", 10009, 1.0},
    // And an exponent beyond a million after more than a million zeros.
    {"C", "0." + std::string(1100000, '0') + "1e1100001", 1100011, 1.0},
    {"C", "nan({)", kFails, 0},
    // Other control bytes and DEL are no white space in any locale.
    {"C",
     "\x0e"
     "1",
     kFails, 0},
    {"C",
     "\x1f"
     "1",
     kFails, 0},
    {"C",
     "\x7f"
     "1",
     kFails, 0},
};

class ScanItemTest : public testing::TestWithParam<ItemCase> {};

TEST_P(ScanItemTest, ItemAndValue) {
    const ItemCase &c = GetParam();
    ScopedLocale locale(c.locale);
    ASSERT_TRUE(locale.ok());
    constexpr double kUnchanged = -12345.0;
    double value = kUnchanged;
    const char *end = ScanNumber(c.input.c_str(), CurrentRadix(), &value);
    if (c.consumed == kFails) {
        EXPECT_EQ(end, nullptr);
        EXPECT_EQ(value, kUnchanged) << "a failed conversion stored a value";
        return;
    }
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end - c.input.c_str(), c.consumed);
    if (std::isnan(c.value)) {
        EXPECT_TRUE(std::isnan(value));
        EXPECT_EQ(std::signbit(value), c.input.find('-') != std::string::npos);
    } else {
        EXPECT_EQ(Bits(value), Bits(c.value)) << value;
    }
}

// The recognizer's explanation that ombel-parse shows agrees with the scan
// on every item: no problem exactly where the scan reads a number, stopping
// where it ends.
TEST_P(ScanItemTest, DiagnosisAgrees) {
    const ItemCase &c = GetParam();
    ScopedLocale locale(c.locale);
    ASSERT_TRUE(locale.ok());
    const ombel::platform::ItemStop diagnosis = ombel::platform::DiagnoseItem(c.input.c_str(), CurrentRadix());
    if (c.consumed == kFails) {
        EXPECT_NE(diagnosis.problem, ombel::platform::ItemProblem::kNone);
        EXPECT_LE(diagnosis.at - c.input.c_str(), static_cast<std::ptrdiff_t>(c.input.size()));
    } else {
        EXPECT_EQ(diagnosis.problem, ombel::platform::ItemProblem::kNone);
        EXPECT_EQ(diagnosis.at - c.input.c_str(), c.consumed);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanItemTest, testing::ValuesIn(kItemCases), ombel_test::CaseName());

// A locale without a decimal sign reads integers only.
TEST(ScanItem, WithoutDecimalSign) {
    const ombel::platform::Radix none{"", 0};
    double value = 0;
    const char text[] = "12.5";
    EXPECT_EQ(ScanNumber(text, none, &value), text + 2);
    EXPECT_EQ(value, 12.0);
    EXPECT_EQ(ScanNumber(".5", none, &value), nullptr);
}

TEST(ScanItem, NanPayloadIsStrtods) {
    for (const char *text : {"nan(123)", "nan(0x7)", "-nan(abc)", "nan()"}) {
        double value = 0;
        ASSERT_NE(ScanNumber(text, CurrentRadix(), &value), nullptr) << text;
        EXPECT_EQ(Bits(value), Bits(std::strtod(text, nullptr))) << text;
    }
}

struct TripleCase {
    std::string input;
    int converted;
};

const TripleCase kTripleCases[] = {
    {"1/2/3", 3},
    {"1/2/3/4", 3},
    {"1/2/3 and more", 3},
    {" 1/ 2/\t3", 3},
    {"1 /2/3", 1},
    {"1/ /3", 1},
    {"1//2/3", 1},
    {"1/2", 2},
    {"1/2/", 2},
    {"1/2/e", 2},
    {"1/2/1e", 2},
    {"0.123456789e/2/3", 0},
    {"1/0.12345678901234567890123e+/3", 1},
    {"1/2/0.123456789e", 2},
    {"inf/1.12345678e/1", 1},
    {"          1.123456789/2/3", 3},
    {"0.12345678901234567/          1.123456789/-.5", 3},
    {"-1/+2/ -3", 3},
    {" 0.25/  0.5/   .75", 3},
    {"1/x/3", 1},
    {"/1/2/3", 0},
    {"", 0},
    {"   ", 0},
    {"1", 1},
    {"nan/inf/-infinity", 3},
};

TEST(ScanTriple, CountsAndMembers) {
    for (const TripleCase &c : kTripleCases) {
        double members[3] = {-1.0, -2.0, -3.0};
        EXPECT_EQ(ScanSlashedTriple(c.input.c_str(), &members[0], &members[1], &members[2]), c.converted)
            << '"' << c.input << '"';
        // Members after the last converted one are left as they were.
        for (int i = c.converted; i < 3; ++i) {
            EXPECT_EQ(members[i], -1.0 - i) << '"' << c.input << "\" member " << i;
        }
    }
}

TEST(ScanTriple, StoresInOrder) {
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(ScanSlashedTriple("0.25/0.5/0.75", &x, &y, &z), 3);
    EXPECT_EQ(x, 0.25);
    EXPECT_EQ(y, 0.5);
    EXPECT_EQ(z, 0.75);
}

// Results out of range, by each way of converting them: the caller's errno
// survives even where strtod sets ERANGE.
TEST(ScanTriple, LeavesErrnoAlone) {
    for (const char *text : {"1e999/1e-999/0", "0x1p99999/0.5/0x1p-1080", "-0x4p1022/1e-400/0x1p-1074"}) {
        errno = 1234;
        double x = 0, y = 0, z = 0;
        ASSERT_EQ(ScanSlashedTriple(text, &x, &y, &z), 3) << text;
        EXPECT_EQ(errno, 1234) << text;
    }
}

TEST(DecimalSign, FollowsTheThreadsLocale) {
    const struct {
        const char *locale;
        std::string radix;
    } rows[] = {{"C", "."}, {"de_DE.UTF-8", ","}, {"ps_AF.UTF-8", kAr}};
    for (const auto &row : rows) {
        ScopedLocale locale(row.locale);
        ASSERT_TRUE(locale.ok());
        const ombel::platform::Radix radix = CurrentRadix();
        EXPECT_EQ(std::string(radix.text, radix.length), row.radix) << row.locale;
    }
}

} // namespace
