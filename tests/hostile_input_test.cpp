// SPDX-License-Identifier: MIT
// Huge and hostile strings: each parses in one pass per scan, on a small
// stack, with no allocation but the one copy, and gives the contract's
// result.
#include <pthread.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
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

constexpr int kAnyCopies = -1;

// A huge string, its result, the members it must hold (where given) or an
// untouched record, and how many copies the parse made (where given).
struct HostileCase {
    const char *name;
    std::string (*spec)();
    int result;
    std::optional<double> x, y, z;
    bool untouched;
    int copies;
};

const HostileCase kHostileCases[] = {
    {"64 MiB of fraction digits", [] { return Spec(":0." + std::string(64 * kMiB, '3') + "/0.5/0.75"); }, 1, 1.0 / 3.0,
     0.5, std::nullopt, false, 0},
    // X is not tested, so an infinite X passes.
    {"64 MiB of integer digits", [] { return Spec(":1" + std::string(64 * kMiB, '0') + "/0.5/0.75"); }, 1,
     std::numeric_limits<double>::infinity(), std::nullopt, std::nullopt, false, 0},
    {"1 MiB of decimal-comma digits takes the one copy", [] { return Spec(":0," + std::string(kMiB, '5') + "/0,5/0"); },
     1, 5.0 / 9.0, std::nullopt, std::nullopt, false, 1},
    {"1 MiB of white space before each number",
     [] {
         const std::string space(kMiB, ' ');
         return Spec(":" + space + "0.25/" + space + "0.5/\t\n" + space + "0.75");
     },
     1, std::nullopt, std::nullopt, 0.75, false, kAnyCopies},
    {"1 MiB of white space and nothing else", [] { return Spec(":" + std::string(kMiB, ' ')); }, 0, std::nullopt,
     std::nullopt, std::nullopt, true, kAnyCopies},
    {"1 MiB of slashes", [] { return Spec(":" + std::string(kMiB, '/')); }, 0, std::nullopt, std::nullopt, std::nullopt,
     true, 1},
    {"1 MiB leading part without match", [] { return std::string(kMiB, 'C') + ":0.25/0.5/0.75"; }, 0, std::nullopt,
     std::nullopt, std::nullopt, true, 0},
    {"1 MiB without colon", [] { return std::string(_OmbelCIEXYZ_prefix) + std::string(kMiB, '0'); }, 0, std::nullopt,
     std::nullopt, std::nullopt, true, kAnyCopies},
    {"1 MiB exponent", [] { return Spec(":1e-" + std::string(kMiB, '9') + "/0.5/0"); }, 1, 0.0, std::nullopt,
     std::nullopt, false, kAnyCopies},
};

TEST(HostileInput, HugeStrings) {
    for (const HostileCase &c : kHostileCases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = ParseOnSmallStack(c.spec());
        EXPECT_EQ(outcome.result, c.result);
        const auto &xyz = outcome.color.components.XYZ;
        if (c.x) {
            EXPECT_EQ(xyz.X, *c.x);
        }
        if (c.y) {
            EXPECT_EQ(xyz.Y, *c.y);
        }
        if (c.z) {
            EXPECT_EQ(xyz.Z, *c.z);
        }
        if (c.untouched) {
            EXPECT_TRUE(ombel_test::SameBytes(outcome.color, SentinelColor()));
        }
        if (c.copies != kAnyCopies) {
            EXPECT_EQ(outcome.copies, c.copies);
        }
    }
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

} // namespace
