// SPDX-License-Identifier: MIT
// ombel-parse's account of the text a valid string had after its third
// number: where it starts, and whether a foreign decimal sign or the
// exchanged copy explains it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "diagnosis.h"
#include "test_support.h"

namespace {

using ombel_test::ScopedLocale;
using ombel_test::Spec;

struct IgnoredCase {
    const char *locale;
    std::string spec;
    const char *ignored; // the text after the third number
    bool foreign_sign;
    bool exchanged_copy;
};

std::ostream &operator<<(std::ostream &out, const IgnoredCase &c) {
    return out << "[" << c.locale << "] \"" << c.spec << "\"";
}

// Plain numbers, which the tool judges without a scan, and the strings that
// take the scan: a whole third number read from the exchanged copy, where
// the decimal sign stops it, in particular.
const IgnoredCase kIgnoredCases[] = {
    {"C", Spec(":0.25/0.5/0.75"), "", false, false},
    {"C", Spec(":-0.25/+1/.5"), "", false, false},
    {"C", Spec(":0/1/0,5"), ",5", true, false},
    {"C", Spec(":0/1/0.5.5"), ".5", false, false},
    {"C", Spec(":0/1/0/7"), "/7", false, false},
    {"C", Spec(":0/1/1e-5 and more"), " and more", false, false},
    {"C", Spec(":0/1/0x1p-2"), "", false, false},
    {"C", Spec(":0,5/1/1.5"), ".5", true, true},
    {"C", Spec(":0,0/1/0.0"), ".0", true, true},
    {"C", Spec(":0,5/1/0,25"), "", false, false},
    {"C", Spec(":\t1/1/1"), "", false, false},
    {"de_DE.UTF-8", Spec(":0,25/0,5/0,75"), "", false, false},
    {"de_DE.UTF-8", Spec(":0/1/0.5"), ".5", true, false},
    {"de_DE.UTF-8", Spec(":0.25/1/0,75"), ",75", true, true},
    {"ps_AF.UTF-8",
     Spec(":0\xd9\xab"
          "5/1/1"),
     "", false, false},
    {"ps_AF.UTF-8", Spec(":0/1/1.5"), ".5", true, false},
};

class IgnoredTextTest : public testing::TestWithParam<IgnoredCase> {};

TEST_P(IgnoredTextTest, WhereAndWhy) {
    const IgnoredCase &c = GetParam();
    ScopedLocale locale(c.locale);
    ASSERT_TRUE(locale.ok());
    const ombel::tool::ParseTrace trace = ombel::tool::TraceParse(c.spec.c_str());
    ASSERT_EQ(trace.result, OMBEL_SUCCESS);
    const ombel::tool::IgnoredText ignored = ombel::tool::FindIgnoredText(c.spec.size(), trace);
    EXPECT_EQ(c.spec.substr(ignored.offset), c.ignored);
    if (ignored.offset != c.spec.size()) {
        EXPECT_EQ(ignored.after_foreign_decimal_sign, c.foreign_sign);
        EXPECT_EQ(ignored.in_exchanged_copy, c.exchanged_copy);
    }
}

INSTANTIATE_TEST_SUITE_P(Strings, IgnoredTextTest, testing::ValuesIn(kIgnoredCases),
                         [](const testing::TestParamInfo<IgnoredCase> &info) {
                             return "case_" + std::to_string(info.index);
                         });

} // namespace
