// SPDX-License-Identifier: MIT
// The parser against a prefix text of sixteen bytes, which this program
// defines in place of the framework's (the framework's own text takes
// precedence over the module's): the walk over the leading part past the
// eight bytes it takes without looping. The rows are the main suite's,
// built from this text.
#include <cstring>
#include <string>
#include <vector>

#include "parse_cases.h"
#include "test_support.h"

const char _OmbelCIEXYZ_prefix[] = "CIEXYZ_Framework";

namespace {

TEST(LongPrefix, TheDescriptorHoldsThisProgramsText) {
    EXPECT_EQ(OmbelCIEXYZColorSpace.prefix, _OmbelCIEXYZ_prefix);
    EXPECT_EQ(std::strlen(_OmbelCIEXYZ_prefix), 16u);
}

std::vector<ombel_test::ParseCase> AllCases() {
    std::vector<ombel_test::ParseCase> cases;
    for (const char *locale : ombel_test::kLocales) {
        const std::vector<ombel_test::ParseCase> more =
            ombel_test::PrefixCases(locale, ombel_test::Localized(locale, ":0.25/0.5/0.75"));
        cases.insert(cases.end(), more.begin(), more.end());
    }
    return cases;
}

class LongPrefixTest : public testing::TestWithParam<ombel_test::ParseCase> {};

TEST_P(LongPrefixTest, ResultAndRecord) { ombel_test::ExpectParse(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, LongPrefixTest, testing::ValuesIn(AllCases()), ombel_test::CaseName());

} // namespace
