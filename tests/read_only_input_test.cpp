// SPDX-License-Identifier: MIT
// Strings in memory the parser may only read: a read-only page, and a string
// that ends at the last byte of a readable page with an unreadable page
// after it, so that any read past the terminator faults.
#include <string>

#include "guarded_pages.h"
#include "test_support.h"

namespace {

using ombel_test::GuardedPages;
using ombel_test::ScopedLocale;
using ombel_test::Spec;

TEST(ReadOnlyInput, ParsesOnEveryPath) {
    struct Row {
        const char *locale;
        std::string spec;
        int result;
    };
    const Row rows[] = {
        {"C", Spec(":0.25/0.5/0.75"), 1}, // direct
        {"C", Spec(":0,25/0,5/0,75"), 1}, // retry
        {"de_DE.UTF-8", Spec(":0.25/0.5/0.75"), 1},
        {"C", Spec(":0.25/0.5"), 0}, // retry, short
        {"C", Spec(":0/nan(abc)/0"), 1},
        {"C", Spec(":0/1/0x1p"), 0},
        {"C", Spec(":1/1/infinit"), 0},
        {"ps_AF.UTF-8", Spec(":0/1/1\xd9"), 0},
        // Long runs, read eight bytes at a time only where eight remain.
        {"C", Spec(":0.41245643908969226/0.21267285140562253/0.019333979005505805"), 1},
        {"C", Spec(":0.5/0.5/0.12345678"), 1},
        {"C", Spec(":0.5/0.5/0.123456789012345"), 1},
        {"C", Spec(":0.5/0.5/0.12345678901234"), 1},
        {"C", Spec(":0.5/0.5/1.1234567890123"), 1},
        {"C", Spec(":0.5/0.5/123456789012.5e-12"), 1},
        {"de_DE.UTF-8", Spec(":0,5/0,5/0,1234567890123456"), 1},
        {"C", Spec(":0.5/0.5/0.12345678901234567890123"), 1},
        {"C", Spec(":0.5/0.5/" + std::string(30, ' ') + "0.5"), 1}, // spaces eight at a time
        {"C", Spec(":0.5/0.5/" + std::string(14, ' ')), 0},
        {"C", Spec(":"), 0},
        {"C", Spec(""), 0},
        {"C", std::string(_OmbelCIEXYZ_prefix, 3), 0},
    };
    GuardedPages pages;
    ASSERT_TRUE(pages.ok());
    for (const Row &row : rows) {
        ScopedLocale locale(row.locale);
        ASSERT_TRUE(locale.ok());
        const char *text = pages.PlaceAtEnd(row.spec);
        ASSERT_NE(text, nullptr) << row.spec;
        OmbelColor color = ombel_test::SentinelColor();
        EXPECT_EQ(OmbelCIEXYZColorSpace.parse(text, &color), row.result) << row.spec;
        EXPECT_EQ(std::string(text), row.spec);
    }
}

} // namespace
