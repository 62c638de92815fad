// SPDX-License-Identifier: MIT
// Numbers that reach every conversion path of the scanner, written with '.'
// as the decimal sign: the hard cases, and generated ones of each shape.
// The conversion tests check them against strtod; the tool's tests check
// that its canonical strings of them read back.
#ifndef OMBEL_TESTS_NUMBER_CASES_H
#define OMBEL_TESTS_NUMBER_CASES_H

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "scoped_locale.h"

namespace ombel_test {

inline const std::vector<std::string> kHardNumbers = {
    // Zeros, signed zeros and zeros with exponents.
    "0",
    "-0",
    "+0",
    "0.0",
    "-0.0e10",
    "0e999999999999",
    "-0e-999999999999",
    "00000.00000",
    // Subnormals and the smallest double, and just past them.
    "4.9406564584124654e-324",
    "4.9e-324",
    "5e-324",
    "2.4703282292062327e-324",
    "2.4703282292062328e-324",
    "2.47032822920623272e-324",
    "1e-320",
    "1e-323",
    "3e-324",
    "1e-324",
    "1e-400",
    "2.2250738585072011e-308",
    "2.2250738585072014e-308",
    "2.2250738585072009e-308",
    "2.225073858507201e-308",
    // The largest double, and just past it.
    "1.7976931348623157e308",
    "1.7976931348623158e308",
    "1.7976931348623159e308",
    "1.797693134862315807e308",
    "1.8e308",
    "1e309",
    "-1e309",
    "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692"
    "887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842"
    "914819860834936475292719074168444365510704342711559699508093042880177904174497791.9999999",
    // Halfway cases around 2^53 and 1.
    "9007199254740993",
    "9007199254740992.5",
    "9007199254740993.0000000000001",
    "9007199254740995",
    "1.00000000000000011102230246251565404236316680908203125",
    "1.00000000000000011102230246251565404236316680908203124",
    "1.00000000000000011102230246251565404236316680908203126",
    "0.1",
    "0.2",
    "0.3",
    "0.7",
    "1.1",
    "2.675",
    "0.125",
    "0.5",
    "0.25",
    "0.75",
    // 15 to 20 significant digits.
    "123456789012345",
    "1234567890123456",
    "12345678901234567",
    "123456789012345678",
    "1234567890123456789",
    "12345678901234567890",
    "0.12345678901234567890",
    "9.999999999999999e22",
    "9999999999999999",
    "99999999999999999",
    "18446744073709551615",
    "18446744073709551616",
    "1e22",
    "1e23",
    "1e-22",
    "1e-23",
    "123e20",
    "4503599627370497e22",
    "9007199254740992e-22",
    // Long runs of zeros before the significant digits, which still fit.
    "0000000000000000000000000000000012345678901234567",
    "00000000000000000000000000000000.1234567890123456789",
    "0.000000000000000000000000000000001234567890123456789",
    "1234567890123456789012345678901234567890",
    "123456789012345678.9012345678901234567890e-5",
    // Long runs of zeros.
    "0.000000000000000000000000000000000000000000000000000001",
    "1000000000000000000000000000000000000000000000000000000000000",
    "1.000000000000000000000000000000000000000000000000000000000001",
    "100000000000000000000000000000000000000000000000e-300",
    "0."
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000001e-10",
    // An exponent far beyond the limit after ten thousand zeros.
    "0." + std::string(10000, '0') + "1e10001",
    "-0." + std::string(10000, '0') + "1e9999",
    // Items of 255 and 256 bytes, the longest that strtod reads from a copy
    // on the stack and the shortest it reads in place, when rounding is not
    // to nearest.
    std::string(255, '1'),
    std::string(256, '1'),
    // Huge exponents.
    "1e99999999999",
    "1e-99999999999",
    "1e2147483648",
    "1e-2147483649",
    "1e+0000000000000000000000022",
    // 19 digits whose product with the power of five leaves all-ones low
    // bits, where the gathered-digit conversion cannot decide and declines.
    "9495784171365944765e-329",
    "9734559530549076843e-224",
    "9313446463250210747e-188",
    "9266852287701459753e-169",
    "9797296344114496101e-160",
    // Where the common paths hand over: seven and eight digits before and
    // after the decimal sign (the short path's runs), 14 and 15 digits, two
    // eight-digit chunks, the 19th and 20th digit, 2^53, 22 and 23 fraction
    // digits, a sign, an exponent after plain digits.
    "1234567.5",
    "12345678.5",
    "0.1234567",
    "0.12345678",
    "1234567.1234567",
    "1234567.12345678",
    "0.1234567890123456",
    "0.12345678901234567",
    ".12345678901234567",
    "-0.41245643908969226",
    "+0.019333979005505805",
    "1.234567890123456789",
    "1.2345678901234567891",
    "0.1234567890123456789",
    "0.9007199254740992",
    "0.9007199254740993",
    "9007199254740992.0",
    "900719925474099.3",
    "0.0000000000000000000001",
    "0.00000000000000000000001",
    "1.0000000000000000000001",
    "-0.25",
    "+0.25",
    "-0.0000001",
    ".5",
    "5.",
    "0.25e1",
    "12345678e-3",
    "0.12345678e2",
    "0.123456789012e-3",
    "0.12345678901234567890123e5",
    "-0.1234567890123456789012345e-400",
    "0.0000000000000000000000000001234567e-5",
    // Plain spaces before a number, and before its sign, where the common
    // path for numbers that start with a digit hands over.
    " 0.25",
    "  -0.41245643908969226",
    "        0.5",
    // Hexadecimal: exact where the digits fit in 53 bits and the value is a
    // normal double, strtod's beyond either bound.
    "0x1p-1074",
    "0x1.fffffffffffffp1023",
    "0x1p1024",
    "0x.1",
    "0x1p-1022",
    "0x1p-1023",
    "0x1.fffffffffffffp-1022",
    "0x0.0000000000001p-1022",
    "0x1p1023",
    "0x1.0000000000001p0",
    "0x1.00000000000008p0",
    "0x1.00000000000018p0",
    "0x20000000000001p0",
    "0x1fffffffffffffp0",
    "-0x0p0",
    "0x0.0p999999",
    "0xABCDEFp-10",
    "0X1P+3",
    "0x.8p1",
    "0x1.p1",
    "-0x1.8p-1",
    "0x00000000000000000000001p-4",
    "0x1p-99999999999",
    "0x1p99999999999",
    // Negative ones that round at 53 bits or overflow, where directed
    // rounding must see the sign.
    "-0x20000000000001",
    "-0x20000000000003p0",
    "-0x4p1022",
    "-0x1.fffffffffffff8p1023",
    // Infinity, which has one value a sign, and NaN, whose bits are strtod's.
    "inf",
    "-Infinity",
    "INFINITY",
    "+inf",
    // Short fractions that one division converts, and small mantissas with
    // positive exponents that one multiplication converts: exact operands,
    // whose one rounding is right only where the unit rounds straight to
    // double (an x87 rounds to 64 bits first, then again to 53).
    ".7736595",
    "5284.025126",
    "25.0783532869079",
    "012740.387248",
    "804183300.157e-10",
    "316183401e20",
    "4334353457e15",
    "345445677650201e14",
    "15250251e30",
    "7973.54927318",
    "nan",
    "-nan",
    "NaN",
    "+NAN",
    "-NaN",
    "nan(42)",
    "-nan(0x7)",
    "nan()",
};

// Random numbers in the shapes that reach each conversion path.
inline std::vector<std::string> GeneratedNumbers(std::uint32_t seed, int count) {
    std::mt19937 random(seed);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
    std::vector<std::string> cases;
    for (int n = 0; n < count; ++n) {
        std::string text = pick(3) == 0 ? "-" : "";
        const int digits = 1 + pick(pick(4) == 0 ? 40 : 20);
        const int point = pick(digits + 1);
        for (int i = 0; i < digits; ++i) {
            if (i == point) {
                text += '.';
            }
            const int kind = pick(6);
            text += kind == 0 ? '0' : kind == 1 ? '9' : static_cast<char>('0' + pick(10));
        }
        if (pick(2) == 0) {
            const int range = pick(3) == 0 ? 700 : 50;
            text += "e" + std::to_string(pick(range) - range / 2);
        }
        cases.push_back(text);
    }
    return cases;
}

// The hard numbers and a fixed draw of generated ones, as strtod reads them
// under "C": the values the tool's writers are checked on.
inline std::vector<double> HardAndGeneratedDoubles() {
    std::vector<std::string> texts = kHardNumbers;
    const std::vector<std::string> generated = GeneratedNumbers(1222u, 20000);
    texts.insert(texts.end(), generated.begin(), generated.end());
    ScopedLocale c_locale("C");
    std::vector<double> values;
    for (const std::string &text : texts) {
        values.push_back(std::strtod(text.c_str(), nullptr));
    }
    return values;
}

} // namespace ombel_test

#endif
