// SPDX-License-Identifier: MIT
// ombel-parse's numbers, as its columns, its JSON and its messages write
// them: as JavaScript's String(x) does, reading back as the same double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "number_cases.h"
#include "output.h"
#include "test_support.h"

namespace {

using ombel_test::Bits;
using ombel_test::ScopedLocale;

// Each number is written as JSON's writers write it and reads back as the
// same double, in both signs: over the hard and generated numbers, doubles
// of every bit pattern, the subnormals, the extremes and the powers of ten.
std::vector<double> EveryKindOfDouble() {
    std::vector<double> values = ombel_test::HardAndGeneratedDoubles();
    for (const double value : {0.0, 5e-324, 2.2250738585072009e-308, 2.2250738585072014e-308, 1.7976931348623157e308,
                               9007199254740993.0, 1e21, 1e-5, 100.0, 1000.0, 0.001}) {
        values.push_back(value);
    }
    for (int power = -324; power <= 308; ++power) {
        const double ten = std::strtod(("1e" + std::to_string(power)).c_str(), nullptr);
        values.insert(values.end(), {ten, std::nextafter(ten, 0.0), std::nextafter(ten, INFINITY)});
    }
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 200000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u; // a linear congruential step
        double value = 0;
        const std::uint64_t bits = i % 4 == 0 ? state >> 12 : state; // a quarter subnormal or small
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) {
            values.push_back(value);
        }
        // Whole numbers and short decimals, where the plain form and the
        // zeros after the digits are at stake.
        if (i % 4 == 1) {
            values.push_back(static_cast<double>(state >> (state % 64)));
            values.push_back(static_cast<double>(state % 100000000) / 1000);
        }
    }
    return values;
}

std::string Text(char *start, char *end) { return std::string(start, static_cast<std::size_t>(end - start)); }

// The text JavaScript's String(x) gives for a finite x, as its rules say,
// found another way than the writer's: the digits are the fewest of
// printf's correctly rounded ones that read back (the nearest of that
// many, as the rules ask), laid out by the rules' cases.
std::string NumberToString(double value) {
    if (value == 0) {
        return std::signbit(value) ? "-0" : "0"; // String(-0) is "0"; the writer keeps the sign
    }
    // More digits than the fewest read back too: a search between 1 and 17.
    const auto put = [&](char *scientific, std::size_t room, int digits) {
        std::snprintf(scientific, room, "%.*e", digits - 1, std::fabs(value));
        return std::strtod(scientific, nullptr) == std::fabs(value);
    };
    char scientific[40];
    int fewest = 1;
    int most = 17;
    while (fewest < most) {
        const int middle = (fewest + most) / 2;
        if (put(scientific, sizeof scientific, middle)) {
            most = middle;
        } else {
            fewest = middle + 1;
        }
    }
    put(scientific, sizeof scientific, fewest);
    std::string digits;
    const char *c = scientific;
    for (; *c != 'e'; ++c) {
        if (*c != '.') {
            digits += *c;
        }
    }
    const int k = static_cast<int>(digits.size());
    const int n = std::atoi(c + 1) + 1; // the value is 0.digits times ten to the n
    std::string text = value < 0 ? "-" : "";
    if (k <= n && n <= 21) {
        text += digits + std::string(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        text += digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        text += "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    } else {
        text += digits.substr(0, 1) + (k > 1 ? "." + digits.substr(1) : "") + "e" + (n - 1 < 0 ? "-" : "+") +
                std::to_string(std::abs(n - 1));
    }
    return text;
}

TEST(Numbers, AsJsonWritesThemAndReadBack) {
    ScopedLocale c_locale("C");
    int failures = 0;
    for (const double magnitude : EveryKindOfDouble()) {
        if (!std::isfinite(magnitude)) {
            continue; // no digits: the table below
        }
        const std::string positive = NumberToString(std::fabs(magnitude));
        for (const double value : {std::fabs(magnitude), -std::fabs(magnitude)}) {
            char buffer[ombel::tool::kNumberRoom];
            const std::string text = Text(buffer, ombel::tool::PutNumber(buffer, value));
            const std::string expected = (std::signbit(value) ? "-" : "") + positive;
            char *end = nullptr;
            const double back = std::strtod(text.c_str(), &end);
            if (text != expected || *end != '\0' || Bits(back) != Bits(value)) {
                ADD_FAILURE() << text << " for " << expected << ", reading back as " << back;
                if (++failures == 10) {
                    return;
                }
            }
        }
    }
}

// At the edges of the plain form and of the doubles. The texts are what
// node -p 'String(x)' prints for each x (and its negation), but for -0.
TEST(Numbers, AsTheColumnsWriteThem) {
    const double below_1e_7 = std::nextafter(1e-7, 0.0);
    const double above_1e_7 = std::nextafter(1e-7, 1.0);
    const double below_1e21 = std::nextafter(1e21, 0.0);
    const std::pair<double, const char *> cases[] = {
        {1e-7, "1e-7"},
        {below_1e_7, "9.999999999999998e-8"},
        {above_1e_7, "1.0000000000000001e-7"},
        {1.5e-7, "1.5e-7"},
        {1e-6, "0.000001"},
        {1e21, "1e+21"},
        {below_1e21, "999999999999999900000"},
        {9007199254740992.0, "9007199254740992"},         // 2^53
        {1152921504606846976.0, "1152921504606847000"},   // 2^60
        {18446744073709551616.0, "18446744073709552000"}, // 2^64
        {123456789012345678.0, "123456789012345680"},
        {5e-324, "5e-324"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {1.5e300, "1.5e+300"},
        {0.001, "0.001"},
        {0.0012, "0.0012"},
        {1000, "1000"},
        {1500, "1500"},
        {0.25, "0.25"},
        {0.1, "0.1"},
        {0.0, "0"},
    };
    for (const auto &[value, expected] : cases) {
        for (const double sign : {1.0, -1.0}) {
            char buffer[ombel::tool::kNumberRoom];
            const std::string text = Text(buffer, ombel::tool::PutNumber(buffer, sign * value));
            EXPECT_EQ(text, (sign < 0 ? "-" : "") + std::string(expected)) << "for " << sign * value;
        }
    }
    const std::pair<double, const char *> without_digits[] = {
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
        {NAN, "nan"},
        {-NAN, "-nan"},
    };
    for (const auto &[value, expected] : without_digits) {
        char buffer[ombel::tool::kNumberRoom];
        EXPECT_EQ(Text(buffer, ombel::tool::PutNumber(buffer, value)), expected);
    }
}

} // namespace
