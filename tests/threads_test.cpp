// SPDX-License-Identifier: MIT
// Several threads parsing at once, each under a locale of its own, agree
// with what one thread gets alone under the same locale.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace {

using ombel_test::ScopedLocale;
using ombel_test::Spec;

// One thread first parses a fixed list of strings under each locale and keeps result codes and
// records as the reference. Worker threads then wait at a flag, repeat that pass and count
// differences in an atomic, which is read after they are joined. The reference needs no lock,
// since it is complete before the first worker starts.
struct Outcome {
    int result;
    OmbelColor color;
};

// Many entries read differently by locale, so a parse under the wrong one shows: ":0/1/0,5" ends
// in 0.5 under de_DE but in 0 under C, which stops at the comma.
std::vector<std::string> Strings() {
    return {
        Spec(":0.25/0.5/0.75"),
        Spec(":0,25/0,5/0,75"),
        Spec(":0,25/0,5/0.75"),
        Spec(":0/1/0,5"),
        Spec(":0.25/0,5/0.75"),
        Spec(":0/nan/0"),
        Spec(":1e/0/0"),
        Spec(":0x1p-1/1/1"),
        Spec(":0\xd9\xab"
             "5/0\xd9\xab"
             "5/0"),
        Spec("X:0/0/0"),
        Spec(":0.125/0.99999/7e2"),
    };
}

std::vector<Outcome> ParseAll(const std::vector<std::string> &strings) {
    std::vector<Outcome> outcomes;
    for (const std::string &spec : strings) {
        // The sentinel gives members that a parse leaves unwritten fixed contents, so whole
        // records can be compared bytewise.
        Outcome outcome{0, ombel_test::SentinelColor()};
        outcome.result = OmbelCIEXYZColorSpace.parse(spec.c_str(), &outcome.color);
        outcomes.push_back(outcome);
    }
    return outcomes;
}

TEST(Threads, EachUnderItsOwnLocaleAgreesWithOneThread) {
    const std::vector<std::string> strings = Strings();
    std::vector<std::vector<Outcome>> expected;
    // Pushed in kLocales order, so one index selects both a locale and its reference.
    for (const char *name : ombel_test::kLocales) {
        ScopedLocale locale(name);
        ASSERT_TRUE(locale.ok());
        expected.push_back(ParseAll(strings));
    }

    constexpr int kThreads = 12;
    constexpr int kRounds = 400;
    std::atomic<int> mismatches{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // With three locales, threads 0, 3, 6 and 9 share "C", each through its own locale
            // object.
            const std::size_t which = static_cast<std::size_t>(t) % std::size(ombel_test::kLocales);
            ScopedLocale locale(ombel_test::kLocales[which]);
            while (!go) {
                std::this_thread::yield();
            }
            for (int round = 0; round < kRounds; ++round) {
                const std::vector<Outcome> got = ParseAll(strings);
                for (std::size_t i = 0; i < got.size(); ++i) {
                    if (got[i].result != expected[which][i].result ||
                        !ombel_test::SameBytes(got[i].color, expected[which][i].color)) {
                        ++mismatches;
                    }
                }
            }
        });
    }
    go = true;
    for (std::thread &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
