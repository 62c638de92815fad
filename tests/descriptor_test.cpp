// SPDX-License-Identifier: MIT
// The descriptor: what the framework reads to reach the CIE XYZ space.
#include <cstring>
#include <string>

#include "test_support.h"

namespace {

TEST(Descriptor, Members) {
    const OmbelColorSpace &space = OmbelCIEXYZColorSpace;
    // Both sides are pointers, so this compares addresses; equal characters stored elsewhere would
    // fail.
    EXPECT_EQ(space.prefix, _OmbelCIEXYZ_prefix) << "the descriptor must hold the framework's text, not a copy";
    EXPECT_EQ(space.formatId, OMBEL_FORMAT_CIEXYZ);
    EXPECT_EQ(space.flag, 1);
    ASSERT_NE(space.parse, nullptr);
    // Fatal on null, because firstList is indexed below.
    ASSERT_NE(space.firstList, nullptr);
    EXPECT_EQ(space.firstList, space.secondList) << "both lists are the one empty list";
    EXPECT_EQ(space.firstList[0], nullptr);
}

// A colon divides a spec's leading part from its numbers, so one inside the prefix would make that
// split ambiguous.
TEST(Descriptor, PrefixHasNoColon) {
    EXPECT_EQ(std::strchr(_OmbelCIEXYZ_prefix, ':'), nullptr);
    EXPECT_GT(std::strlen(_OmbelCIEXYZ_prefix), 0u);
}

TEST(Descriptor, ParseFillsAndTestsTheRecord) {
    OmbelColor color = ombel_test::SentinelColor();
    const std::string spec = ombel_test::Spec(":0.25/0.5/0.75");
    ASSERT_EQ(OmbelCIEXYZColorSpace.parse(spec.c_str(), &color), 1);
    // Exact comparison works here: 0.25, 0.5 and 0.75 are sums of powers of two, so a double holds
    // each without rounding.
    EXPECT_EQ(color.components.XYZ.X, 0.25);
    EXPECT_EQ(color.components.XYZ.Y, 0.5);
    EXPECT_EQ(color.components.XYZ.Z, 0.75);
    EXPECT_EQ(color.format, OmbelCIEXYZColorSpace.formatId);
    EXPECT_EQ(color.aux, 0u);
}

} // namespace
