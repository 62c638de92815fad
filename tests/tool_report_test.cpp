// SPDX-License-Identifier: MIT
// ombel-parse's reports under --strict and --canonical: a valid string
// whose parse ignored text fails --strict with a reason of its own while the
// module's verdict stays, and the canonical form says on standard error, by
// line or COLOR, what it drops, on any number of threads.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "input_reader.h"
#include "parallel_report.h"
#include "test_support.h"

namespace {

using ombel::tool::Batch;
using ombel::tool::ReportOptions;
using ombel::tool::StringReporter;

struct Mode {
    bool json = false;
    bool canonical = false;
    bool strict = false;
    bool lines = true;
};

ReportOptions OptionsOf(const Mode &mode) {
    ReportOptions options;
    options.json = mode.json;
    options.canonical = mode.canonical;
    options.strict = mode.strict;
    options.rows = mode.lines;
    return options;
}

// The lines of `input` reported as standard input's, from line 1.
Batch ReportInput(const Mode &mode, const std::string &input) {
    const StringReporter reporter(OptionsOf(mode));
    Batch batch;
    std::string buffer = input + '\0'; // the reader keeps a byte free after a chunk
    char *const end = buffer.data() + input.size();
    for (char *line = buffer.data(); line < end;) {
        line = ombel::tool::ReportLine(reporter, ombel::tool::kDefaultMaxLineLength, line, end, batch);
    }
    return batch;
}

struct ReportCase {
    const char *name;
    Mode mode;
    std::string input;
    std::string out;
    std::string notes;
    bool passes;
};

std::ostream &operator<<(std::ostream &out, const ReportCase &c) { return out << c.name; }

const char kForeignSign[] = "(a decimal sign the locale does not use ends a number)";
const std::string kStrictReason =
    std::string("ignored-text: the parse ignored \",5\" after the third number ") + kForeignSign;
const std::string kDropped = "; not in the canonical form\n";

const ReportCase kReportCases[] = {
    {"text_notes_the_ignored_text_and_passes",
     {},
     "CIEXYZ:0/1/0,5\n",
     std::string("CIEXYZ:0/1/0,5\tvalid\t0\t1\t0\tignored: \",5\" after the third number ") + kForeignSign + "\n",
     "",
     true},
    {"strict_fails_it_with_the_module_verdict_shown",
     {false, false, true},
     "CIEXYZ:0/1/0,5\nCIEXYZ:0/1/0\n",
     "CIEXYZ:0/1/0,5\tvalid\t0\t1\t0\t" + kStrictReason + "\nCIEXYZ:0/1/0\tvalid\t0\t1\t0\t\n",
     "",
     false},
    {"strict_passes_a_string_with_nothing_ignored",
     {false, false, true},
     "CIEXYZ:0/1/0\n",
     "CIEXYZ:0/1/0\tvalid\t0\t1\t0\t\n",
     "",
     true},
    // Past a NUL the module reads nothing: the rest of the line is ignored.
    {"strict_fails_what_follows_a_nul",
     {false, false, true},
     std::string("CIEXYZ:0/1/0\0x\n", 15),
     "CIEXYZ:0/1/0\\x00x\tvalid\t0\t1\t0\tignored-text: the parse ignored \"\\x00x\" after the third number\n",
     "",
     false},
    {"strict_json_keeps_result_and_ignored",
     {true, false, true},
     "CIEXYZ:0/1/0,5\n",
     std::string("{\"input\":\"CIEXYZ:0/1/0,5\",\"result\":1,\"format\":1,\"aux\":0,\"X\":0,\"Y\":1,\"Z\":0,"
                 "\"ignored\":\",5\",\"reason\":\"ignored-text\",\"offset\":12,\"message\":\"the parse ignored "
                 "\\\",5\\\" after the third number ") +
         kForeignSign + "\"}\n",
     "",
     false},
    // Standard output carries nothing (--quiet, --plot -): the verdict is
    // still the strict one.
    {"strict_without_lines",
     {false, false, true, false},
     "CIEXYZ:0/1/0,5\n",
     "",
     "ombel-parse: CIEXYZ:0/1/0,5: " + kStrictReason + "\n",
     false},
    {"canonical_says_what_it_drops_by_line",
     {false, true},
     "CIEXYZ:0/1/0\nCIEXYZ:0/1/0 \x1b[0m\n",
     "CIEXYZ:0/1/0\nCIEXYZ:0/1/0\n",
     "ombel-parse: line 2: ignored: \" \\x1b[0m\" after the third number" + kDropped,
     true},
    // Y out of range: the reason, then what the canonical form drops.
    {"canonical_of_an_invalid_string_drops_too",
     {false, true},
     "CIEXYZ:0/2/0 x\n",
     "CIEXYZ:0/2/0\n",
     "ombel-parse: CIEXYZ:0/2/0 x: y-out-of-range: Y is 2, above 1.00001, the highest valid value\n"
     "ombel-parse: line 1: ignored: \" x\" after the third number" +
         kDropped,
     false},
    // --strict's reason already shows the text: one note, not two.
    {"canonical_strict_one_note",
     {false, true, true},
     "CIEXYZ:0/1/0,5\n",
     "CIEXYZ:0/1/0\n",
     "ombel-parse: CIEXYZ:0/1/0,5: " + kStrictReason + "\n",
     false},
    // JSON has its "ignored" member, and no note.
    {"canonical_json_no_note",
     {true, true},
     "CIEXYZ:0/1/0 x\n",
     "{\"input\":\"CIEXYZ:0/1/0 x\",\"result\":1,\"format\":1,\"aux\":0,\"X\":0,\"Y\":1,\"Z\":0,"
     "\"canonical\":\"CIEXYZ:0/1/0\",\"ignored\":\" x\",\"reason\":null,\"offset\":null,\"message\":null}\n",
     "",
     true},
};

class ReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportTest, OutputNotesVerdict) {
    const ReportCase &c = GetParam();
    const Batch batch = ReportInput(c.mode, c.input);
    EXPECT_EQ(batch.out.View(), c.out);
    EXPECT_EQ(batch.notes.View(), c.notes);
    EXPECT_EQ(batch.all_valid, c.passes);
}

INSTANTIATE_TEST_SUITE_P(StrictAndCanonical, ReportTest, ::testing::ValuesIn(kReportCases), ombel_test::CaseName());

// A COLOR argument is named by its place among the arguments.
TEST(ToolReport, CanonicalNamesAnArgument) {
    Mode mode;
    mode.canonical = true;
    const StringReporter reporter(OptionsOf(mode));
    Batch batch;
    batch.argument = 3;
    reporter.Report(ombel::tool::NulTerminated("CIEXYZ:0/1/0;"), batch);
    EXPECT_EQ(batch.notes.View(), "ombel-parse: COLOR 3: ignored: \";\" after the third number" + kDropped);
}

// Split among threads, each part names its lines from where the chunk
// starts in the input: every 1000th line has text the canonical form
// drops.
TEST(ToolReport, CanonicalLineNumbersOnThreads) {
    Mode mode;
    mode.canonical = true;
    const StringReporter reporter(OptionsOf(mode));
    std::string chunk;
    std::string expected;
    constexpr std::uint64_t kFirstLine = 41;
    for (std::uint64_t i = 0; i < 40000; ++i) {
        if (i % 1000 == 999) {
            chunk += "CIEXYZ:0/0.5/0 #" + std::to_string(i) + "\n";
            expected += "ombel-parse: line " + std::to_string(kFirstLine + i) + ": ignored: \" #" + std::to_string(i) +
                        "\" after the third number" + kDropped;
        } else {
            chunk += "CIEXYZ:0.25/0.5/0.75\n";
        }
    }
    ASSERT_GT(chunk.size(), std::size_t{5} * (64 << 10)); // enough for five parts
    chunk += '\0';
    ombel::tool::ParallelReporter parallel(reporter, 5, ombel::tool::kDefaultMaxLineLength);
    parallel.ReportChunk(chunk.data(), chunk.data() + chunk.size() - 1, kFirstLine);
    std::string notes;
    std::size_t lines = 0;
    parallel.Drain([&](Batch &part) {
        notes += part.notes.View();
        lines += part.lines;
    });
    EXPECT_EQ(lines, 40000u);
    EXPECT_EQ(notes, expected);
}

} // namespace
