// SPDX-License-Identifier: MIT
// ombel-parse's account of a parse: which members were left untouched, the
// reason a string failed, and the byte it points at, under each locale.
#include <ostream>
#include <string>

#include "diagnosis.h"
#include "test_support.h"

namespace {

using ombel::tool::Diagnose;
using ombel::tool::Diagnosis;
using ombel::tool::ParseTrace;
using ombel::tool::Reason;
using ombel::tool::TraceParse;
using ombel_test::ScopedLocale;
using ombel_test::Spec;

constexpr std::ptrdiff_t kNone = Diagnosis::kNoOffset;

struct DiagnosisCase {
    const char *locale;
    std::string spec;
    Reason reason;
    std::ptrdiff_t offset;
    const char *written; // X, Y, Z: '1' written, '-' untouched
    const char *words;   // a phrase the message must hold
};

std::ostream &operator<<(std::ostream &out, const DiagnosisCase &c) {
    return out << "[" << c.locale << "] \"" << c.spec << "\"";
}

// The prefix is "CIEXYZ" (7 bytes with its colon): offsets below count from
// the start of the string.
const DiagnosisCase kCases[] = {
    // Valid strings: nothing to explain, everything written.
    {"C", Spec(":0.25/0.5/0.75"), Reason::kNone, kNone, "111", ""},
    {"C", Spec(":0,25/0,5/0,75"), Reason::kNone, kNone, "111", ""},
    {"de_DE.UTF-8", Spec(":0.25/0.5/0.75"), Reason::kNone, kNone, "111", ""},
    {"ps_AF.UTF-8",
     Spec(":0\xd9\xab"
          "25/0\xd9\xab"
          "5/1"),
     Reason::kNone, kNone, "111", ""},
    // The leading part.
    {"C", "CIEXYZ0.25/0.5/0.75", Reason::kNoColon, kNone, "---", "no ':'"},
    {"C", "CIExyz:0.25/0.5/0.75", Reason::kWrongPrefix, 3, "---", "'x' where the prefix \"CIEXYZ\" has 'X'"},
    {"C", "CIEXYZW:0.25/0.5/0.75", Reason::kWrongPrefix, 6, "---", "longer than the prefix"},
    {"C", " CIEXYZ:0.25/0.5/0.75", Reason::kWrongPrefix, 0, "---", "' ' where"},
    // Numbers that do not scan, with the byte the furthest scan stopped at.
    {"C", Spec(":1e/0.5/0"), Reason::kScanFailed, 9, "---", "the exponent has no digits"},
    {"C", Spec(":0x/0.5/0"), Reason::kScanFailed, 9, "---", "the hexadecimal number has no digits"},
    {"C", Spec(":0/infin/0"), Reason::kScanFailed, 14, "1--", "\"inf\" or \"infinity\" is cut short"},
    {"C", Spec(":0/nan(ab/0"), Reason::kScanFailed, 15, "1--", "\"nan\" or \"nan(...)\" is cut short"},
    {"C", Spec(":0.25/0,5/0.75"), Reason::kScanFailed, 13, "11-", "mix '.' and ','"},
    {"C", Spec(":0.25 /0.5/0.75"), Reason::kScanFailed, 11, "1--", "'/' wanted after the first number, found ' '"},
    {"C", Spec(":0.25/0.5"), Reason::kScanFailed, 15, "11-", "the string ends after the second number"},
    {"C", Spec(":"), Reason::kScanFailed, 7, "---", "the string ends where it should begin"},
    {"C", Spec(":x/0/0"), Reason::kScanFailed, 7, "---", "no number begins there"},
    {"C", Spec(":+/0/0"), Reason::kScanFailed, 8, "---", "a sign or decimal sign with no digit"},
    {"de_DE.UTF-8", Spec(":0.25/0,5/0.75"), Reason::kScanFailed, 13, "11-", "mix '.' and ','"},
    // ',' where '/' separates the numbers, whichever the decimal sign.
    {"C", Spec(":0.2,0.3,0.4"), Reason::kScanFailed, 10, "1--", "; ',' stands where '/' should separate the numbers"},
    {"C", Spec(":1, 2, 3"), Reason::kScanFailed, 8, "1--", "; ',' stands where '/' should separate the numbers"},
    {"de_DE.UTF-8", Spec(":0.2,0.3,0.4"), Reason::kScanFailed, 8, "1--", "; ',' stands where '/' should separate"},
    {"de_DE.UTF-8", Spec(":0,2,0,3,0,4"), Reason::kScanFailed, 10, "1--", "; ',' stands where '/' should separate"},
    {"de_DE.UTF-8", Spec(":0,25/0,5"), Reason::kScanFailed, 15, "11-", "the string ends after the second number"},
    {"ps_AF.UTF-8", Spec(":0.25/0.5/0.75"), Reason::kScanFailed, 8, "1--", "a decimal sign the locale does not use"},
    {"ps_AF.UTF-8", Spec(":0\xd9/0/0"), Reason::kScanFailed, 9, "---", "the decimal sign is cut short"},
    // Y outside the valid range.
    {"C", Spec(":0.25/1.5/0.75"), Reason::kYOutOfRange, kNone, "111", "Y is 1.5, above 1.00001"},
    {"C", Spec(":0/-0.5/0"), Reason::kYOutOfRange, kNone, "111", "Y is -0.5, below -0.00001"},
    {"de_DE.UTF-8", Spec(":0/inf/0"), Reason::kYOutOfRange, kNone, "111", "infinite"},
};

class ToolDiagnosisTest : public ::testing::TestWithParam<DiagnosisCase> {};

TEST_P(ToolDiagnosisTest, ReasonOffsetAndUntouchedMembers) {
    const DiagnosisCase &c = GetParam();
    ScopedLocale locale(c.locale);
    ASSERT_TRUE(locale.ok());
    const ParseTrace trace = TraceParse(c.spec.c_str());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(trace.wrote(i), c.written[i] == '1') << "member "
                                                       << "XYZ"[i];
    }
    EXPECT_EQ(trace.result == OMBEL_SUCCESS, c.reason == Reason::kNone);
    if (c.reason == Reason::kNone) {
        return;
    }
    const Diagnosis diagnosis = Diagnose(c.spec.c_str(), trace);
    EXPECT_EQ(diagnosis.reason, c.reason) << diagnosis.message;
    EXPECT_EQ(diagnosis.offset, c.offset) << diagnosis.message;
    EXPECT_NE(diagnosis.message.find(c.words), std::string::npos) << diagnosis.message;
    EXPECT_EQ(trace.all_read(), c.reason == Reason::kYOutOfRange);
}

INSTANTIATE_TEST_SUITE_P(Strings, ToolDiagnosisTest, ::testing::ValuesIn(kCases), ombel_test::CaseName());

// The copy is made by the library; when it cannot be, the tool says so
// rather than blame the numbers.
TEST(ToolDiagnosis, CopyThatCannotBeMade) {
    const std::string spec = Spec(":0,25/0,5/0,75");
    ombel_test::FailNextStrdups(2); // the trace may parse twice
    const ParseTrace trace = TraceParse(spec.c_str());
    ombel_test::FailNextStrdups(0);
    EXPECT_EQ(trace.result, OMBEL_FAILURE);
    EXPECT_TRUE(trace.wrote(0));
    EXPECT_FALSE(trace.wrote(1));
    const Diagnosis diagnosis = Diagnose(spec.c_str(), trace);
    EXPECT_EQ(diagnosis.reason, Reason::kCopyFailed) << diagnosis.message;
    EXPECT_STREQ(ombel::tool::ReasonCode(diagnosis.reason), "copy-failed");
}

// When the exchange changes nothing before where both scans stop, one
// sentence tells of both.
TEST(ToolDiagnosis, ScansThatStopAlikeAreToldOnce) {
    const struct {
        std::string spec;
        const char *message;
    } cases[] = {
        {Spec(":1e/0/0"),
         "read 0 of 3 numbers; the direct scan and the copy with '.' and ',' exchanged both read 0, stopped at byte 9 "
         "('/'): the first number: the exponent has no digits"},
        {Spec(":0/0/"),
         "read 2 of 3 numbers; the direct scan and the copy with '.' and ',' exchanged both read 2, stopped at byte "
         "11 (the end of the string): the third number: the string ends where it should begin"},
        {Spec(":0.25/0.5"),
         "read 2 of 3 numbers; the direct scan read 2, stopped at byte 15 (the end of the string): the string ends "
         "after the second number; the copy with '.' and ',' exchanged read 1, stopped at byte 8 (','): the first "
         "number ends at ',', a decimal sign the locale does not use"},
    };
    for (const auto &c : cases) {
        const ParseTrace trace = TraceParse(c.spec.c_str());
        EXPECT_EQ(Diagnose(c.spec.c_str(), trace).message, c.message);
    }
}

// A member the parse wrote counts as written even when it holds the trace's
// first marker (glibc's strtod puts the payload of "nan(0x...)" in the
// fraction): only a member left untouched by both parses is untouched.
TEST(ToolDiagnosis, WrittenMarkerIsNotTakenForUntouched) {
    const ParseTrace trace = TraceParse(Spec(":nan(0xDEADBEEF0001)/0.5").c_str());
    EXPECT_TRUE(trace.wrote(0));
    EXPECT_TRUE(trace.wrote(1));
    EXPECT_FALSE(trace.wrote(2));
}

} // namespace
