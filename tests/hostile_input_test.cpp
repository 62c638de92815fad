// SPDX-License-Identifier: MIT
// Huge and hostile strings: each parses in one pass per scan, on a small
// stack, with no allocation but the one copy, and gives the contract's
// result.
#include <pthread.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "test_support.h"

namespace {

using ombel_test::SentinelColor;
using ombel_test::Spec;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Runs `work` on a thread whose stack is far smaller than the inputs, so
// that stack use growing with the input would crash the test.
void OnSmallStack(const std::function<void()> &work) {
    constexpr std::size_t kStackSize = 256 * 1024;
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, kStackSize), 0);
    pthread_t thread;
    auto run = [](void *argument) -> void * {
        (*static_cast<const std::function<void()> *>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()> *>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

struct Outcome {
    int result = -1;
    OmbelColor color = SentinelColor();
    int copies = 0;
};

Outcome ParseOnSmallStack(const std::string &spec) {
    Outcome outcome;
    OnSmallStack([&] {
        ombel_test::ResetStrdupCalls();
        outcome.result = OmbelCIEXYZColorSpace.parse(spec.c_str(), &outcome.color);
        outcome.copies = ombel_test::StrdupCalls();
    });
    return outcome;
}

TEST(HostileInput, SixtyFourMebibytesOfFractionDigits) {
    const std::string spec = Spec(":0." + std::string(64 * kMiB, '3') + "/0.5/0.75");
    const Outcome outcome = ParseOnSmallStack(spec);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.color.components.XYZ.X, 1.0 / 3.0);
    EXPECT_EQ(outcome.color.components.XYZ.Y, 0.5);
    EXPECT_EQ(outcome.copies, 0);
}

TEST(HostileInput, SixtyFourMebibytesOfIntegerDigits) {
    const std::string spec = Spec(":1" + std::string(64 * kMiB, '0') + "/0.5/0.75");
    const Outcome outcome = ParseOnSmallStack(spec);
    EXPECT_EQ(outcome.result, 1) << "X is not tested, so an infinite X passes";
    EXPECT_EQ(outcome.color.components.XYZ.X, std::numeric_limits<double>::infinity());
    EXPECT_EQ(outcome.copies, 0);
}

TEST(HostileInput, OneMebibyteOfDecimalCommaDigitsTakesTheOneCopy) {
    const std::string spec = Spec(":0," + std::string(kMiB, '5') + "/0,5/0");
    const Outcome outcome = ParseOnSmallStack(spec);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.color.components.XYZ.X, 5.0 / 9.0);
    EXPECT_EQ(outcome.copies, 1);
}

TEST(HostileInput, OneMebibyteOfWhiteSpaceBeforeEachNumber) {
    const std::string space(kMiB, ' ');
    const std::string spec = Spec(":" + space + "0.25/" + space + "0.5/\t\n" + space + "0.75");
    const Outcome outcome = ParseOnSmallStack(spec);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.color.components.XYZ.Z, 0.75);
}

TEST(HostileInput, OneMebibyteOfWhiteSpaceAndNothingElse) {
    const OmbelColor before = SentinelColor();
    const Outcome outcome = ParseOnSmallStack(Spec(":" + std::string(kMiB, ' ')));
    EXPECT_EQ(outcome.result, 0);
    EXPECT_TRUE(ombel_test::SameBytes(outcome.color, before));
}

TEST(HostileInput, OneMebibyteOfSlashes) {
    const OmbelColor before = SentinelColor();
    const Outcome outcome = ParseOnSmallStack(Spec(":" + std::string(kMiB, '/')));
    EXPECT_EQ(outcome.result, 0);
    EXPECT_TRUE(ombel_test::SameBytes(outcome.color, before));
    EXPECT_EQ(outcome.copies, 1);
}

TEST(HostileInput, OneMebibyteNanSequence) {
    const std::string chars(kMiB, 'a');
    const Outcome closed = ParseOnSmallStack(Spec(":0/nan(" + chars + ")/0"));
    EXPECT_EQ(closed.result, 1);
    EXPECT_TRUE(std::isnan(closed.color.components.XYZ.Y));

    const Outcome open = ParseOnSmallStack(Spec(":0/nan(" + chars + "/0"));
    EXPECT_EQ(open.result, 0) << "an n-char-sequence without ')' is incomplete";
    EXPECT_EQ(open.color.components.XYZ.X, 0.0);
    EXPECT_EQ(ombel_test::Bits(open.color.components.XYZ.Y), ombel_test::Bits(SentinelColor().components.XYZ.Y));
}

TEST(HostileInput, OneMebibyteLeadingPartWithoutMatch) {
    const OmbelColor before = SentinelColor();
    const Outcome outcome = ParseOnSmallStack(std::string(kMiB, 'C') + ":0.25/0.5/0.75");
    EXPECT_EQ(outcome.result, 0);
    EXPECT_TRUE(ombel_test::SameBytes(outcome.color, before));
    EXPECT_EQ(outcome.copies, 0);
}

TEST(HostileInput, OneMebibyteWithoutColon) {
    const OmbelColor before = SentinelColor();
    const Outcome outcome = ParseOnSmallStack(std::string(_OmbelCIEXYZ_prefix) + std::string(kMiB, '0'));
    EXPECT_EQ(outcome.result, 0);
    EXPECT_TRUE(ombel_test::SameBytes(outcome.color, before));
}

TEST(HostileInput, OneMebibyteExponent) {
    const Outcome outcome = ParseOnSmallStack(Spec(":1e-" + std::string(kMiB, '9') + "/0.5/0"));
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.color.components.XYZ.X, 0.0);
}

} // namespace
