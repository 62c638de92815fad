// SPDX-License-Identifier: MIT
// The parser's account of its walk: where the leading part and each scan
// stopped, the copy, which scan's numbers the record holds, the verdict;
// and that the traced parse leaves the result and the record exactly as the
// descriptor's parse does. The rows are built from the prefix text the
// program links, so that they run against a longer one too.
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "XYZ_trace.h"
#include "guarded_pages.h"
#include "test_support.h"

namespace {

using ombel::xyz::CopyOutcome;
using ombel::xyz::LeadingPartEnd;
using ombel::xyz::Scan;
using ombel::xyz::ScanTrace;
using ombel::xyz::Trace;
using ombel_test::ScopedLocale;
using ombel_test::SentinelColor;
using ombel_test::Spec;

// One scan as a row expects it. `stop` is an index into the whole string, prefix and colon
// included, not into the value part.
struct ScanExpected {
    bool ran;
    int converted;
    std::size_t stop;
    bool wanted_slash;
};
constexpr ScanExpected kDidNotRun{false, 0, 0, false};
constexpr ScanExpected Ran(int converted, std::size_t stop, bool wanted_slash) {
    return {true, converted, stop, wanted_slash};
}

// One string under one locale, with all that its walk should report. `direct` and `exchanged` are
// the scans of the string and of its copy with '.' and ',' exchanged; `copy_fails` makes the
// strdup behind that copy fail. `numbers` names the scan that read all three numbers. It is kNone
// when neither did, even where `written` shows members that a partial scan changed.
struct TraceCase {
    std::string what;
    const char *locale;
    std::string spec;
    bool copy_fails;
    int result;
    LeadingPartEnd leading_part;
    std::size_t leading_stop;
    ScanExpected direct;
    CopyOutcome copy;
    ScanExpected exchanged;
    Scan numbers;
    const char *written; // X, Y, Z: 'D' by the direct scan, 'E' by the exchanged one, '-' untouched
};

// Declared in the type's own namespace, where GoogleTest finds it by argument-dependent lookup and
// prints the row with it when a test fails.
std::ostream &operator<<(std::ostream &out, const TraceCase &c) {
    return out << c.what << " [" << c.locale << "] \"" << c.spec << "\"";
}

// The decimal sign is '.' in C and ',' in de_DE; ps_AF uses neither, so no scan can read a
// fraction of these strings there, exchanged or not. A locale that ScopedLocale cannot set fails
// the test rather than skipping it.
const char kC[] = "C";
const char kDe[] = "de_DE.UTF-8";
const char kPs[] = "ps_AF.UTF-8";

// A string whose leading part fails: no scan runs.
TraceCase LeadingPartFails(std::string what, std::string spec, LeadingPartEnd end, std::size_t stop) {
    // Without a scan there is nothing to retry, so no copy is expected and the three members keep
    // what they held.
    return {std::move(what),         kC,         std::move(spec), false, 0, end, stop, kDidNotRun,
            CopyOutcome::kNotNeeded, kDidNotRun, Scan::kNone,     "---"};
}

std::vector<TraceCase> Cases() {
    const std::string prefix = _OmbelCIEXYZ_prefix;
    const std::size_t p = prefix.size(); // the colon's index after the whole prefix
    const std::size_t v = p + 1;         // the value part's
    const std::string typical = ":0.25/0.5/0.75";
    constexpr std::size_t kTypicalValues = 13; // the bytes of "0.25/0.5/0.75"
    // A row whose leading part is the whole prefix: `rest` begins with the colon, so the leading
    // part ends at index p and the numbers begin at v. Stops are counted from v: in
    // ":0.25/0,5/0.75" the ',' of the second number is byte 6 of the values, hence v + 6.
    const auto agrees = [&](std::string what, const char *locale, const std::string &rest, bool copy_fails, int result,
                            ScanExpected direct, CopyOutcome copy, ScanExpected exchanged, Scan numbers,
                            const char *written) {
        return TraceCase{std::move(what), locale, Spec(rest), copy_fails, result, LeadingPartEnd::kAgrees, p,
                         direct,          copy,   exchanged,  numbers,    written};
    };
    // The row "ED-", traced: the direct scan of "0.25/0,5/0.75" stores 0.25 and 0, then stops at
    // the ','. The copy reads "0,25/0.5/0,75", whose scan stores only 0 before its first ','. So X
    // is the exchanged scan's, Y is still the direct scan's, and Z is untouched. When an item
    // itself fails, the stop is where that item begins, after any white space: v for "1e", and v +
    // 4 for the "x" of "0/  x/0".
    std::vector<TraceCase> cases = {
        agrees("valid", kC, typical, false, 1, Ran(3, v + kTypicalValues, false), CopyOutcome::kNotNeeded, kDidNotRun,
               Scan::kDirect, "DDD"),
        agrees("the direct scan stops at the ignored text", kC, ":0/1/0,5", false, 1, Ran(3, v + 5, false),
               CopyOutcome::kNotNeeded, kDidNotRun, Scan::kDirect, "DDD"),
        agrees("retry that succeeds", kC, ":0,25/0,5/0,75", false, 1, Ran(1, v + 1, true), CopyOutcome::kMade,
               Ran(3, v + kTypicalValues, false), Scan::kExchanged, "EEE"),
        agrees("retry that succeeds", kDe, typical, false, 1, Ran(1, v + 1, true), CopyOutcome::kMade,
               Ran(3, v + kTypicalValues, false), Scan::kExchanged, "EEE"),
        agrees("retry that fails, each scan writing", kC, ":0.25/0,5/0.75", false, 0, Ran(2, v + 6, true),
               CopyOutcome::kMade, Ran(1, v + 1, true), Scan::kNone, "ED-"),
        agrees("retry that fails where neither sign is the locale's", kPs, typical, false, 0, Ran(1, v + 1, true),
               CopyOutcome::kMade, Ran(1, v + 1, true), Scan::kNone, "E--"),
        agrees("scan failed at an incomplete number", kC, ":1e/0.5/0", false, 0, Ran(0, v, false), CopyOutcome::kMade,
               Ran(0, v, false), Scan::kNone, "---"),
        agrees("scan failed past the white space before an item", kC, ":0/  x/0", false, 0, Ran(1, v + 4, false),
               CopyOutcome::kMade, Ran(1, v + 4, false), Scan::kNone, "E--"),
        agrees("scan failed: nothing after the colon", kC, ":", false, 0, Ran(0, v, false), CopyOutcome::kMade,
               Ran(0, v, false), Scan::kNone, "---"),
        agrees("allocation failure", kC, ":0,25/0,5/0,75", true, 0, Ran(1, v + 1, true), CopyOutcome::kAllocationFailed,
               kDidNotRun, Scan::kNone, "D--"),
        agrees("Y out of range", kC, ":0.25/1.5/0.75", false, 0, Ran(3, v + kTypicalValues, false),
               CopyOutcome::kNotNeeded, kDidNotRun, Scan::kDirect, "DDD"),
        agrees("Y out of range, from the copy", kC, ":0/1,5/0", false, 0, Ran(2, v + 3, true), CopyOutcome::kMade,
               Ran(3, v + 7, false), Scan::kExchanged, "EEE"),
        LeadingPartFails("no colon", prefix + "0.25/0.5/0.75", LeadingPartEnd::kNoColon, p),
        LeadingPartFails("the prefix alone", prefix, LeadingPartEnd::kNoColon, p),
        LeadingPartFails("no colon, empty string", "", LeadingPartEnd::kNoColon, 0),
        LeadingPartFails("no colon, though the first byte differs", "#0.25/0.5/0.75", LeadingPartEnd::kNoColon, 0),
        LeadingPartFails("one byte more than the prefix", prefix + "X" + typical, LeadingPartEnd::kPastPrefix, p),
    };
    // One byte of the prefix is changed at a time and the rest kept, so the walk must report
    // exactly that index. Together the rows show that no byte of the prefix goes uncompared.
    for (std::size_t i = 0; i < p; ++i) {
        std::string other = prefix;
        other[i] = ombel_test::OtherByte(other[i]);
        cases.push_back(LeadingPartFails("wrong prefix at byte " + std::to_string(i), other + typical,
                                         LeadingPartEnd::kDiffers, i));
    }
    // A leading part shorter than the prefix is accepted as long as it agrees, down to the empty
    // one: length 0 gives ":0.25/0.5/0.75". `agrees` cannot build these rows, since it expects the
    // colon at p; here it stands at `length` and the numbers begin at length + 1.
    for (std::size_t length = 0; length < p; ++length) {
        cases.push_back(TraceCase{"leading portion of the prefix", kC, prefix.substr(0, length) + typical, false, 1,
                                  LeadingPartEnd::kAgrees, length, Ran(3, length + 1 + kTypicalValues, false),
                                  CopyOutcome::kNotNeeded, kDidNotRun, Scan::kDirect, "DDD"});
    }
    return cases;
}

// The details are compared only for a scan that should have run, so the zeros and false in
// kDidNotRun are fillers and not a demand on the trace.
void ExpectScan(const char *name, const ScanExpected &expected, const ScanTrace &actual) {
    EXPECT_EQ(actual.ran, expected.ran) << name;
    if (expected.ran) {
        EXPECT_EQ(actual.converted, expected.converted) << name;
        EXPECT_EQ(actual.stop, expected.stop) << name;
        EXPECT_EQ(actual.wanted_slash, expected.wanted_slash) << name;
    }
}

// Whatever is neither of the two scans becomes '-', so a member that no scan wrote matches the '-'
// of `written`.
char WrittenName(Scan scan) { return scan == Scan::kDirect ? 'D' : scan == Scan::kExchanged ? 'E' : '-'; }

class TraceTest : public testing::TestWithParam<TraceCase> {};

TEST_P(TraceTest, WhatTheWalkDid) {
    const TraceCase &c = GetParam();
    ScopedLocale locale(c.locale);
    ASSERT_TRUE(locale.ok());
    const OmbelColor before = SentinelColor();
    // The string ends where memory does: a read past its terminator faults.
    ombel_test::GuardedPages pages;
    ASSERT_TRUE(pages.ok());
    const char *const spec = pages.PlaceAtEnd(c.spec);
    ASSERT_NE(spec, nullptr);

    OmbelColor traced = before;
    Trace trace;
    // Reset just before the traced parse, so that the count checked after it covers that call
    // alone.
    ombel_test::ResetStrdupCalls();
    ombel_test::FailNextStrdups(c.copy_fails ? 1 : 0);
    EXPECT_EQ(ombel::xyz::ParseWithTrace(spec, &traced, &trace), c.result);
    // A strdup that fails counts too: the allocation failure row expects one call, just as the
    // rows with a copy made do.
    EXPECT_EQ(ombel_test::StrdupCalls(), c.copy == CopyOutcome::kNotNeeded ? 0 : 1);

    EXPECT_EQ(trace.leading_part, c.leading_part);
    EXPECT_EQ(trace.leading_stop, c.leading_stop);
    ExpectScan("direct scan", c.direct, trace.direct);
    EXPECT_EQ(trace.copy, c.copy);
    ExpectScan("exchanged scan", c.exchanged, trace.exchanged);
    EXPECT_EQ(trace.numbers, c.numbers);
    // Without three numbers from one scan the verdict must be failure. With them it is the parse's
    // own result: for Y = 1.5 `numbers` is kDirect, and both the result and the verdict are 0.
    EXPECT_EQ(trace.validity, c.numbers == Scan::kNone ? OMBEL_FAILURE : c.result);
    const double *const members = traced.components.values;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(WrittenName(trace.WrittenBy(i)), c.written[i]) << "member "
                                                                 << "XYZ"[i];
        // Holds the trace to the record itself: a member's bits differ from the starting record
        // exactly when some scan is said to have written it. Bits are compared because == would
        // call a NaN changed and take -0 for 0. A new row must not read a number whose bits equal
        // the sentinel's, or its write would go unseen.
        EXPECT_EQ(ombel_test::Bits(members[i]) == ombel_test::Bits(before.components.values[i]), c.written[i] == '-')
            << "member "
            << "XYZ"[i] << " holds " << members[i];
    }

    // The descriptor's parse, from the same record and with the same copy
    // failing, gives the same result and leaves the same bytes.
    OmbelColor parsed = before;
    ombel_test::FailNextStrdups(c.copy_fails ? 1 : 0);
    EXPECT_EQ(OmbelCIEXYZColorSpace.parse(spec, &parsed), c.result);
    // Disarms any failure still pending, so that it cannot reach a later test.
    ombel_test::FailNextStrdups(0);
    EXPECT_TRUE(ombel_test::SameBytes(traced, parsed)) << "the traced parse left another record";
}

INSTANTIATE_TEST_SUITE_P(Strings, TraceTest, testing::ValuesIn(Cases()), ombel_test::CaseName());

// Each scan keeps, for the item it stopped at, why and where that item
// stops and the byte there as the scan read it, which ombel-parse explains
// from: in the exchanged copy, a '.' of the string reads as ','.
TEST(Trace, TheFailingItemAsTheScanSawIt) {
    using ombel::platform::ItemProblem;
    // `item_stop` is where the number broke off, which can lie past the scan's `stop`: for
    // "1e/0.5/0" the scan stops at byte 0 of the values, where the item begins, but the item at
    // byte 2, the '/'.
    struct Stop {
        ItemProblem problem;
        std::size_t item_stop; // from the value part's first byte
        char byte;
    };
    struct Row {
        const char *rest;
        Stop direct;
        Stop exchanged;
    };
    // In the last row the direct scan reads 1.5 and meets a second '.' at byte 3, while the copy,
    // "1,5,2/0/0", gives 1 and a ',' at byte 1. Both are complete numbers with no '/' after them,
    // hence kNone. "0/1/nan(a" ends inside its third item, so the byte at 9 is the terminator.
    const Row rows[] = {
        {":1e/0.5/0", {ItemProblem::kExponentWithoutDigits, 2, '/'}, {ItemProblem::kExponentWithoutDigits, 2, '/'}},
        {":0/  x/0", {ItemProblem::kNoNumber, 4, 'x'}, {ItemProblem::kNoNumber, 4, 'x'}},
        {":0x/0/0", {ItemProblem::kHexadecimalWithoutDigits, 2, '/'}, {ItemProblem::kHexadecimalWithoutDigits, 2, '/'}},
        {":0/1/nan(a", {ItemProblem::kIncompleteNan, 9, '\0'}, {ItemProblem::kIncompleteNan, 9, '\0'}},
        {":1.5.2/0/0", {ItemProblem::kNone, 3, '.'}, {ItemProblem::kNone, 1, ','}},
    };
    ScopedLocale locale(kC);
    ASSERT_TRUE(locale.ok());
    const std::size_t v = std::strlen(_OmbelCIEXYZ_prefix) + 1;
    for (const Row &row : rows) {
        OmbelColor color = SentinelColor();
        Trace trace;
        // The temporary string is gone after this statement; what is checked below are offsets and
        // a byte, which do not need it.
        ASSERT_EQ(ombel::xyz::ParseWithTrace(Spec(row.rest).c_str(), &color, &trace), OMBEL_FAILURE) << row.rest;
        for (const auto &[name, expected, actual] :
             {std::tuple<const char *, Stop, ScanTrace>{"direct", row.direct, trace.direct},
              std::tuple<const char *, Stop, ScanTrace>{"exchanged", row.exchanged, trace.exchanged}}) {
            EXPECT_EQ(actual.problem, expected.problem) << row.rest << ", " << name;
            EXPECT_EQ(actual.item_stop, v + expected.item_stop) << row.rest << ", " << name;
            EXPECT_EQ(actual.stop_byte, expected.byte) << row.rest << ", " << name;
        }
    }
}

// A trace is filled afresh: nothing of an earlier walk survives.
TEST(Trace, StartsAfresh) {
    ScopedLocale locale(kC);
    ASSERT_TRUE(locale.ok());
    OmbelColor color = SentinelColor();
    Trace trace;
    // This walk gives each field checked below another value: both scans run, the copy is made and
    // read whole, and Y = 0.5 is valid. The next string has no colon, so its walk ends before any
    // scan.
    ombel::xyz::ParseWithTrace(Spec(":0,25/0,5/0,75").c_str(), &color, &trace);
    ombel::xyz::ParseWithTrace("no colon", &color, &trace);
    EXPECT_FALSE(trace.direct.ran);
    EXPECT_FALSE(trace.exchanged.ran);
    EXPECT_EQ(trace.copy, CopyOutcome::kNotNeeded);
    EXPECT_EQ(trace.numbers, Scan::kNone);
    EXPECT_EQ(trace.validity, OMBEL_FAILURE);
}

} // namespace
