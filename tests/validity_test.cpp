// SPDX-License-Identifier: MIT
// The validity test: format 1 and a luminance Y within [-0.00001, 1.00001],
// a Y that is not a number passing.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>

#include "test_support.h"

namespace {

using ombel_test::SameBytes;

constexpr double kInf = std::numeric_limits<double>::infinity();
// The bounds are written out here rather than taken from the module, so a change to its bounds
// makes the rows at the edges fail.
constexpr double kLow = -0.00001;
constexpr double kHigh = 1.00001;

// Copies the bits into a double, which reaches NaNs that numeric_limits does not offer. memcpy
// does this without breaking the aliasing rules, and needs a double of 64 bits.
double NanWithBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Starts from the sentinel record, so the parts not set here hold known contents when the test
// compares the whole record afterwards.
OmbelColor Record(std::int32_t format, double x, double y, double z) {
    OmbelColor color = ombel_test::SentinelColor();
    color.components.XYZ.X = x;
    color.components.XYZ.Y = y;
    color.components.XYZ.Z = z;
    color.format = format;
    return color;
}

struct ValidityCase {
    const char *what;
    std::int32_t format;
    double x, y, z;
    int expected;
};

std::ostream &operator<<(std::ostream &out, const ValidityCase &c) { return out << c.what; }

// The edge rows step one double past each bound, so both bounds must be inclusive and no wider.
// The NaN rows fix the form of the comparison: rejecting Y < low or Y > high lets a NaN through,
// as both are false for it, while requiring low <= Y && Y <= high would refuse it. X and Z never
// matter, and a format other than 1 fails whatever Y is, NaN included.
const ValidityCase kCases[] = {
    {"Y 0", 1, 0.0, 0.0, 0.0, 1},
    {"Y -0", 1, 0.0, -0.0, 0.0, 1},
    {"Y 0.5", 1, 0.0, 0.5, 0.0, 1},
    {"Y 1", 1, 0.0, 1.0, 0.0, 1},
    {"Y at the lower bound", 1, 0.0, kLow, 0.0, 1},
    {"Y at the upper bound", 1, 0.0, kHigh, 0.0, 1},
    {"Y computed as 0 - tolerance", 1, 0.0, 0.0 - 0.00001, 0.0, 1},
    {"Y computed as 1 + tolerance", 1, 0.0, 1.0 + 0.00001, 0.0, 1},
    {"Y one double above the upper bound", 1, 0.0, std::nextafter(kHigh, kInf), 0.0, 0},
    {"Y one double below the lower bound", 1, 0.0, std::nextafter(kLow, -kInf), 0.0, 0},
    {"Y 1.0000101", 1, 0.0, 1.0000101, 0.0, 0},
    {"Y -0.0000101", 1, 0.0, -0.0000101, 0.0, 0},
    {"Y 1.5", 1, 0.0, 1.5, 0.0, 0},
    {"Y -1", 1, 0.0, -1.0, 0.0, 0},
    {"Y +infinity", 1, 0.0, kInf, 0.0, 0},
    {"Y -infinity", 1, 0.0, -kInf, 0.0, 0},
    {"Y quiet NaN", 1, 0.0, std::numeric_limits<double>::quiet_NaN(), 0.0, 1},
    {"Y negative NaN", 1, 0.0, -std::numeric_limits<double>::quiet_NaN(), 0.0, 1},
    {"Y NaN with payload", 1, 0.0, NanWithBits(0x7ff8000000001234u), 0.0, 1},
    {"Y signalling NaN", 1, 0.0, NanWithBits(0x7ff0000000000001u), 0.0, 1},
    {"Y negative NaN with payload", 1, 0.0, NanWithBits(0xfff00000000abcdeu), 0.0, 1},
    {"X and Z far outside [0, 1]", 1, 5.0, 0.5, -3.0, 1},
    {"X NaN, Z infinite", 1, std::numeric_limits<double>::quiet_NaN(), 0.5, kInf, 1},
    {"X and Z -infinity", 1, -kInf, 0.5, -kInf, 1},
    {"format 2", 2, 0.0, 0.5, 0.0, 0},
    {"format 0", 0, 0.0, 0.5, 0.0, 0},
    {"format -1", -1, 0.0, 0.5, 0.0, 0},
    {"format INT32_MAX", INT32_MAX, 0.0, 0.5, 0.0, 0},
    {"format INT32_MIN", INT32_MIN, 0.0, 0.5, 0.0, 0},
    {"format 2 with Y NaN", 2, 0.0, std::numeric_limits<double>::quiet_NaN(), 0.0, 0},
    {"format 0 with Y out of range", 0, 0.0, 7.0, 0.0, 0},
};

class ValidityTest : public testing::TestWithParam<ValidityCase> {};

TEST_P(ValidityTest, VerdictAndRecordUnchanged) {
    const ValidityCase &c = GetParam();
    const OmbelColor color = Record(c.format, c.x, c.y, c.z);
    const OmbelColor before = color;
    EXPECT_EQ(_OmbelCIEXYZ_ValidSpec(&color), c.expected) << c.what;
    // The verdict must come from reading alone: the whole record is compared, not just the members
    // that the row sets.
    EXPECT_TRUE(SameBytes(color, before)) << c.what << ": the test changed the record";
}

INSTANTIATE_TEST_SUITE_P(Cases, ValidityTest, testing::ValuesIn(kCases), ombel_test::CaseName());

} // namespace
