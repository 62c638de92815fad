// SPDX-License-Identifier: MIT
// ombel-parse's writers, byte class by byte class: the text column, which
// no terminal may act on, which shows every character a reader cannot see,
// and which reads back to the input, the JSON strings, the bytes and
// characters a message names, and the lines as the reader hands
// them over (carriage returns, NUL bytes); the chromaticity coordinates and
// the plot's XML text.
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "input_reader.h"
#include "output.h"
#include "parallel_report.h"
#include "test_support.h"
#include "unicode_names.h"

namespace {

using ombel::tool::AppendJsonString;
using ombel::tool::AppendTextColumn;
using ombel::tool::Output;

std::string TextColumn(const std::string &text) {
    Output out;
    AppendTextColumn(out, text);
    return std::string(out.View());
}

std::string JsonString(const std::string &text) {
    Output out;
    AppendJsonString(out, text);
    return std::string(out.View());
}

// The column read back as the manual page documents its escapes.
std::string Unescape(const std::string &column) {
    std::string out;
    for (std::size_t i = 0; i < column.size(); ++i) {
        if (column[i] != '\\') {
            out += column[i];
            continue;
        }
        const char c = column.at(++i);
        if (c == 'x') {
            out += static_cast<char>(std::stoi(column.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        }
    }
    return out;
}

std::string Hex(const char *format, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

struct ColumnCase {
    const char *name;
    std::string input;
    std::string column;
};

std::ostream &operator<<(std::ostream &out, const ColumnCase &c) { return out << c.name; }

const ColumnCase kColumnCases[] = {
    {"printable_ascii", "CIEXYZ:0.25/0.5/0.75 ~", "CIEXYZ:0.25/0.5/0.75 ~"},
    {"short_escapes", "a\tb\nc\rd\\e", "a\\tb\\nc\\rd\\\\e"},
    {"backslash_x_stays_text", "\\x41", "\\\\x41"},
    {"nul", std::string("a\0b", 3), "a\\x00b"},
    {"csi", "0\x1b[31mRED", "0\\x1b[31mRED"},
    {"osc_with_bel", "\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07"},
    {"osc_with_st", "\x1b]0;t\x1b\\", "\\x1b]0;t\\x1b\\\\"},
    {"del", "0\x7f", "0\\x7f"},
    {"c1_csi_in_utf8",
     "\xc2\x9b"
     "31m",
     "\\xc2\\x9b31m"},
    {"first_c1", "\xc2\x80", "\\xc2\\x80"},
    {"last_c1", "\xc2\x9f", "\\xc2\\x9f"},
    {"first_after_c1", "\xc2\xa0", "\xc2\xa0"},
    {"e_acute", "\xc3\xa9", "\xc3\xa9"},
    {"arabic_decimal_sign",
     "0\xd9\xab"
     "5",
     "0\xd9\xab"
     "5"},
    {"continuation_0x80_in_a_character", "\xc4\x80", "\xc4\x80"},
    {"highest_code_point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
    {"lone_0x9b",
     "\x9b"
     "31m",
     "\\x9b31m"},
    {"lone_0x80", "\x80", "\\x80"},
    {"stray_continuation", "a\xbf", "a\\xbf"},
    {"overlong", "\xc0\xaf", "\\xc0\\xaf"},
    {"overlong_three_bytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
    {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"last_surrogate", "\xed\xbf\xbf", "\\xed\\xbf\\xbf"},
    {"last_before_the_surrogates", "\xed\x9f\xbf", "\xed\x9f\xbf"},
    {"past_u10ffff", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    {"cut_short", "\xe2\x82", "\\xe2\\x82"},
    {"cut_short_after_a_character", "\xe2\x82\xac\xe2", "\xe2\x82\xac\\xe2"},
};

class TextColumnTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(TextColumnTest, EscapesWhatATerminalActsOnAndReadsBack) {
    const ColumnCase &c = GetParam();
    EXPECT_EQ(TextColumn(c.input), c.column);
    EXPECT_EQ(Unescape(c.column), c.input);
}

INSTANTIATE_TEST_SUITE_P(Bytes, TextColumnTest, ::testing::ValuesIn(kColumnCases), ombel_test::CaseName());

// Every C0 control, DEL, and every C1 control in UTF-8, in both writers.
TEST(ToolWriters, EveryControlCharacter) {
    std::vector<unsigned> controls;
    for (unsigned code = 0; code < 0x20; ++code) {
        controls.push_back(code);
    }
    for (unsigned code = 0x7F; code <= 0x9F; ++code) {
        controls.push_back(code);
    }
    for (const unsigned code : controls) {
        std::string input;
        if (code < 0x80) {
            input = std::string(1, static_cast<char>(code));
        } else {
            input = {static_cast<char>(0xC2), static_cast<char>(code)};
        }
        std::string column;
        if (code == '\t' || code == '\n' || code == '\r') {
            column = code == '\t' ? "\\t" : code == '\n' ? "\\n" : "\\r";
        } else if (code < 0x80) {
            column = Hex("\\x%02x", code);
        } else {
            column = "\\xc2" + Hex("\\x%02x", code);
        }
        EXPECT_EQ(TextColumn(input), column) << "U+" << Hex("%04X", code);
        EXPECT_EQ(JsonString(input), "\"" + Hex("\\u%04x", code) + "\"") << "U+" << Hex("%04X", code);
    }
}

struct JsonCase {
    const char *name;
    std::string input;
    std::string json;
};

std::ostream &operator<<(std::ostream &out, const JsonCase &c) { return out << c.name; }

const JsonCase kJsonCases[] = {
    {"quote_and_backslash", "say \"\\", "\"say \\\"\\\\\""},
    {"printable_utf8", "\xc3\xa9\xd9\xab\xc2\xa0", "\"\xc3\xa9\xd9\xab\xc2\xa0\""},
    {"lone_0x80", "a\x80", "\"a\\ufffd\""},
    {"stray_continuation", "\xbf", "\"\\ufffd\""},
    {"past_u10ffff", "\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
    {"overlong", "\xc0\xaf", "\"\\ufffd\\ufffd\""},
    {"surrogate", "\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
    {"last_surrogate", "\xed\xbf\xbf", "\"\\ufffd\\ufffd\\ufffd\""},
    {"last_before_the_surrogates", "\xed\x9f\xbf", "\"\xed\x9f\xbf\""},
    {"cut_short", "\xe2\x82", "\"\\ufffd\\ufffd\""},
    {"nul_and_after", std::string("0\0x", 3), "\"0\\u0000x\""},
};

class JsonStringTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonStringTest, IsStrictJsonOfTheBytes) {
    const JsonCase &c = GetParam();
    EXPECT_EQ(JsonString(c.input), c.json);
}

INSTANTIATE_TEST_SUITE_P(Bytes, JsonStringTest, ::testing::ValuesIn(kJsonCases), ombel_test::CaseName());

// Texts longer than a piece (64 KiB) are escaped piece by piece; a cut must
// never split a character. Each unit repeated, after 0 to 4 bytes that move
// the cuts, is escaped as the unit is alone.
TEST(ToolWriters, LongTextsAsTheirUnits) {
    const std::string units[] = {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xc2\x9b", "\x1b", "\\",
                                 "\xe2\x82", "\x80",         "a\xf0\x9f\x98"};
    for (const std::string &unit : units) {
        for (std::size_t shift = 0; shift <= 4; ++shift) {
            const std::size_t count = (1 << 17) / unit.size() + 1;
            std::string text(shift, 'a');
            std::string column = text;
            const std::string unit_column = TextColumn(unit);
            const std::string unit_json = JsonString(unit).substr(1, JsonString(unit).size() - 2);
            std::string json = '"' + text;
            for (std::size_t i = 0; i < count; ++i) {
                text += unit;
                column += unit_column;
                json += unit_json;
            }
            json += '"';
            SCOPED_TRACE(TextColumn(unit) + " after " + std::to_string(shift));
            EXPECT_EQ(TextColumn(text), column);
            EXPECT_EQ(JsonString(text), json);
        }
    }
}

// An Output that sends on what it holds keeps no more than a piece's escapes
// of a long text, and sends all of it.
TEST(ToolWriters, SentOutputHoldsAPiece) {
    const std::string text(1 << 20, '\x1b');
    std::FILE *const file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    Output out;
    out.SendTo(file);
    AppendJsonString(out, text);
    EXPECT_LE(out.View().size(), std::size_t{6} << 16);
    std::string sent(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    ASSERT_EQ(std::fread(sent.data(), 1, sent.size(), file), sent.size());
    std::fclose(file);
    EXPECT_EQ(out.send_error(), 0);
    EXPECT_EQ(sent + std::string(out.View()), JsonString(text));
}

// A row that fails after part of it went out is dropped from its mark on:
// what went out stays, a row cut short, and nothing of it is still held to
// go out later.
TEST(ToolWriters, TruncatedSentOutputHoldsNoMoreOfTheRow) {
    std::FILE *const file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    Output out;
    out.SendTo(file);
    out.Append("before\n");
    const std::size_t mark = out.Mark();
    std::string row;
    for (int i = 0; row.size() < (std::size_t{3} << 16); ++i) {
        row += std::to_string(i) + ' ';
    }
    for (std::size_t at = 0; at < row.size(); at += 1000) {
        out.Append(std::string_view(row).substr(at, 1000)); // in pieces, as the escapers write
    }
    out.Truncate(mark);
    const std::string kept(out.View());
    std::string sent(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    ASSERT_EQ(std::fread(sent.data(), 1, sent.size(), file), sent.size());
    std::fclose(file);
    EXPECT_EQ(kept, "");
    const std::string all = sent + kept;
    ASSERT_GE(all.size(), std::string("before\n").size());
    EXPECT_EQ(all.substr(0, 7), "before\n");
    EXPECT_EQ(row.compare(0, all.size() - 7, all, 7), 0) << "the row's start, and nothing after it";
    EXPECT_LT(all.size(), 7 + row.size());
}

// What the tool writes for the input, line by line, as it reads standard
// input: each line cut at its newline (a carriage return before it too).
std::string ReportInput(const std::string &input, bool json = false) {
    ombel::tool::ReportOptions options;
    options.json = json;
    const ombel::tool::StringReporter reporter(options);
    ombel::tool::Batch batch;
    std::string buffer = input + '\0'; // the reader keeps a byte free after a chunk
    char *const end = buffer.data() + input.size();
    for (char *line = buffer.data(); line < end;) {
        line = ombel::tool::ReportLine(reporter, ombel::tool::kDefaultMaxLineLength, line, end, batch);
    }
    EXPECT_EQ(batch.lines, static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n')) +
                               (input.empty() || input.back() == '\n' ? 0 : 1));
    return std::string(batch.out.View());
}

struct LineCase {
    const char *name;
    std::string input;
    std::string output;
};

std::ostream &operator<<(std::ostream &out, const LineCase &c) { return out << c.name; }

const LineCase kLineCases[] = {
    {"carriage_return_before_newline_goes", "CIEXYZ:0/1/0\r\n", "CIEXYZ:0/1/0\tvalid\t0\t1\t0\t\n"},
    {"lone_carriage_return_inside", "CIEXYZ:0/1/0\rX\n",
     "CIEXYZ:0/1/0\\rX\tvalid\t0\t1\t0\tignored: \"\\rX\" after the third number\n"},
    {"carriage_return_ends_unterminated_last_line", "CIEXYZ:0/1/0\r",
     "CIEXYZ:0/1/0\\r\tvalid\t0\t1\t0\tignored: \"\\r\" after the third number\n"},
    {"nul_after_the_numbers", std::string("CIEXYZ:0/0.5/0\0junk\n", 20),
     "CIEXYZ:0/0.5/0\\x00junk\tvalid\t0\t0.5\t0\tignored: \"\\x00junk\" after the third number\n"},
    {"nul_after_ignored_text", std::string("CIEXYZ:0/1/0 x\0\x1b[0m", 19),
     "CIEXYZ:0/1/0 x\\x00\\x1b[0m\tvalid\t0\t1\t0\tignored: \" x\\x00\\x1b[0m\" after the third number\n"},
    {"nul_inside_a_number",
     std::string("CIEXYZ:0/0.\0"
                 "5/0\n",
                 16),
     "CIEXYZ:0/0.\\x005/0\tinvalid\t0\t0\t-\tscan-failed: read 2 of 3 numbers; the direct scan read 2, stopped "
     "at byte 11 (the end of the string): the string ends after the second number; the copy with '.' and ',' "
     "exchanged read 2, stopped at byte 10 (','): the second number ends at ',', a decimal sign the locale does "
     "not use; the string ends at a NUL at byte 11\n"},
    {"nul_before_the_colon", std::string("CIE\0XYZ:0/0/0", 13),
     "CIE\\x00XYZ:0/0/0\tinvalid\t-\t-\t-\tno-colon: no ':' follows a leading part; the string ends at a NUL at "
     "byte 3\n"},
};

class LineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTest, ShowsTheWholeLine) {
    const LineCase &c = GetParam();
    EXPECT_EQ(ReportInput(c.input), c.output);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineTest, ::testing::ValuesIn(kLineCases), ombel_test::CaseName());

TEST(ToolWriters, JsonShowsTheLinePastANul) {
    EXPECT_EQ(ReportInput(std::string("CIEXYZ:0/1/0\0\xc2\x9b", 15), true),
              "{\"input\":\"CIEXYZ:0/1/0\\u0000\\u009b\",\"result\":1,\"format\":1,\"aux\":0,\"X\":0,\"Y\":1,\"Z\":0,"
              "\"ignored\":\"\\u0000\\u009b\",\"reason\":null,\"offset\":null,\"message\":null}\n");
}

// The code point of a character's UTF-8.
unsigned Decode(const std::string &character) {
    const auto *s = reinterpret_cast<const unsigned char *>(character.data());
    unsigned code = 0;
    EXPECT_EQ(ombel::tool::Utf8Sequence(s, s + character.size(), &code), character.size());
    return code;
}

// The characters a reader cannot see, class by class (format characters,
// direction controls, zero-width characters, separators, fillers,
// variation selectors, tags, reserved default-ignorable code points), with
// the first and last of their ranges: escaped byte for byte in the text
// column, \uXXXX in JSON (surrogates past U+FFFF), visible text in the
// plot, and by name in a message.
struct HiddenCase {
    const char *name;
    std::string input;
    std::string column;
    std::string json;
    std::string xml;
    std::string words; // how a message names it
};

std::ostream &operator<<(std::ostream &out, const HiddenCase &c) { return out << c.name; }

const HiddenCase kHiddenCases[] = {
    // clang-format off
    {"soft_hyphen", "\xc2\xad", "\\xc2\\xad", "\\u00ad", "&lt;U+00AD&gt;", "U+00AD SOFT HYPHEN, invisible"},
    {"combining_grapheme_joiner", "\xcd\x8f", "\\xcd\\x8f", "\\u034f", "&lt;U+034F&gt;", "U+034F COMBINING GRAPHEME JOINER, invisible"},
    {"arabic_letter_mark", "\xd8\x9c", "\\xd8\\x9c", "\\u061c", "&lt;U+061C&gt;", "U+061C ARABIC LETTER MARK, invisible, reorders text"},
    {"hangul_choseong_filler", "\xe1\x85\x9f", "\\xe1\\x85\\x9f", "\\u115f", "&lt;U+115F&gt;", "U+115F HANGUL CHOSEONG FILLER, invisible"},
    {"khmer_inherent_vowel", "\xe1\x9e\xb5", "\\xe1\\x9e\\xb5", "\\u17b5", "&lt;U+17B5&gt;", "U+17B5 KHMER VOWEL INHERENT AA, invisible"},
    {"mongolian_variation_selector", "\xe1\xa0\x8b", "\\xe1\\xa0\\x8b", "\\u180b", "&lt;U+180B&gt;", "U+180B MONGOLIAN FREE VARIATION SELECTOR ONE, invisible"},
    {"mongolian_vowel_separator", "\xe1\xa0\x8e", "\\xe1\\xa0\\x8e", "\\u180e", "&lt;U+180E&gt;", "U+180E MONGOLIAN VOWEL SEPARATOR, invisible"},
    {"zero_width_space", "\xe2\x80\x8b", "\\xe2\\x80\\x8b", "\\u200b", "&lt;U+200B&gt;", "U+200B ZERO WIDTH SPACE, invisible"},
    {"zero_width_joiner", "\xe2\x80\x8d", "\\xe2\\x80\\x8d", "\\u200d", "&lt;U+200D&gt;", "U+200D ZERO WIDTH JOINER, invisible"},
    {"left_to_right_mark", "\xe2\x80\x8e", "\\xe2\\x80\\x8e", "\\u200e", "&lt;U+200E&gt;", "U+200E LEFT-TO-RIGHT MARK, invisible, reorders text"},
    {"right_to_left_mark", "\xe2\x80\x8f", "\\xe2\\x80\\x8f", "\\u200f", "&lt;U+200F&gt;", "U+200F RIGHT-TO-LEFT MARK, invisible, reorders text"},
    {"line_separator", "\xe2\x80\xa8", "\\xe2\\x80\\xa8", "\\u2028", "&lt;U+2028&gt;", "U+2028 LINE SEPARATOR, breaks the line"},
    {"paragraph_separator", "\xe2\x80\xa9", "\\xe2\\x80\\xa9", "\\u2029", "&lt;U+2029&gt;", "U+2029 PARAGRAPH SEPARATOR, breaks the line"},
    {"left_to_right_embedding", "\xe2\x80\xaa", "\\xe2\\x80\\xaa", "\\u202a", "&lt;U+202A&gt;", "U+202A LEFT-TO-RIGHT EMBEDDING, invisible, reorders text"},
    {"right_to_left_override", "\xe2\x80\xae", "\\xe2\\x80\\xae", "\\u202e", "&lt;U+202E&gt;", "U+202E RIGHT-TO-LEFT OVERRIDE, invisible, reorders text"},
    {"word_joiner", "\xe2\x81\xa0", "\\xe2\\x81\\xa0", "\\u2060", "&lt;U+2060&gt;", "U+2060 WORD JOINER, invisible"},
    {"invisible_plus", "\xe2\x81\xa4", "\\xe2\\x81\\xa4", "\\u2064", "&lt;U+2064&gt;", "U+2064 INVISIBLE PLUS, invisible"},
    {"reserved_before_the_isolates", "\xe2\x81\xa5", "\\xe2\\x81\\xa5", "\\u2065", "&lt;U+2065&gt;", "U+2065, a reserved code point, invisible"},
    {"left_to_right_isolate", "\xe2\x81\xa6", "\\xe2\\x81\\xa6", "\\u2066", "&lt;U+2066&gt;", "U+2066 LEFT-TO-RIGHT ISOLATE, invisible, reorders text"},
    {"pop_directional_isolate", "\xe2\x81\xa9", "\\xe2\\x81\\xa9", "\\u2069", "&lt;U+2069&gt;", "U+2069 POP DIRECTIONAL ISOLATE, invisible, reorders text"},
    {"nominal_digit_shapes", "\xe2\x81\xaf", "\\xe2\\x81\\xaf", "\\u206f", "&lt;U+206F&gt;", "U+206F NOMINAL DIGIT SHAPES, invisible"},
    {"hangul_filler", "\xe3\x85\xa4", "\\xe3\\x85\\xa4", "\\u3164", "&lt;U+3164&gt;", "U+3164 HANGUL FILLER, invisible"},
    {"variation_selector_1", "\xef\xb8\x80", "\\xef\\xb8\\x80", "\\ufe00", "&lt;U+FE00&gt;", "U+FE00 VARIATION SELECTOR-1, invisible"},
    {"variation_selector_16", "\xef\xb8\x8f", "\\xef\\xb8\\x8f", "\\ufe0f", "&lt;U+FE0F&gt;", "U+FE0F VARIATION SELECTOR-16, invisible"},
    {"byte_order_mark", "\xef\xbb\xbf", "\\xef\\xbb\\xbf", "\\ufeff", "&lt;U+FEFF&gt;", "U+FEFF ZERO WIDTH NO-BREAK SPACE, invisible"},
    {"halfwidth_hangul_filler", "\xef\xbe\xa0", "\\xef\\xbe\\xa0", "\\uffa0", "&lt;U+FFA0&gt;", "U+FFA0 HALFWIDTH HANGUL FILLER, invisible"},
    {"reserved_before_the_annotations", "\xef\xbf\xb0", "\\xef\\xbf\\xb0", "\\ufff0", "&lt;U+FFF0&gt;", "U+FFF0, a reserved code point, invisible"},
    {"interlinear_annotation_terminator", "\xef\xbf\xbb", "\\xef\\xbf\\xbb", "\\ufffb", "&lt;U+FFFB&gt;", "U+FFFB INTERLINEAR ANNOTATION TERMINATOR, invisible"},
    {"egyptian_format_control_first", "\xf0\x93\x90\xb0", "\\xf0\\x93\\x90\\xb0", "\\ud80d\\udc30", "&lt;U+13430&gt;", "U+13430 EGYPTIAN HIEROGLYPH VERTICAL JOINER, invisible"},
    {"egyptian_format_control_last", "\xf0\x93\x90\xbf", "\\xf0\\x93\\x90\\xbf", "\\ud80d\\udc3f", "&lt;U+1343F&gt;", "U+1343F EGYPTIAN HIEROGLYPH END WALLED ENCLOSURE, invisible"},
    {"shorthand_format_control", "\xf0\x9b\xb2\xa0", "\\xf0\\x9b\\xb2\\xa0", "\\ud82f\\udca0", "&lt;U+1BCA0&gt;", "U+1BCA0 SHORTHAND FORMAT LETTER OVERLAP, invisible"},
    {"musical_format_control", "\xf0\x9d\x85\xba", "\\xf0\\x9d\\x85\\xba", "\\ud834\\udd7a", "&lt;U+1D17A&gt;", "U+1D17A MUSICAL SYMBOL END PHRASE, invisible"},
    {"reserved_first_of_the_tags", "\xf3\xa0\x80\x80", "\\xf3\\xa0\\x80\\x80", "\\udb40\\udc00", "&lt;U+E0000&gt;", "U+E0000, a reserved code point, invisible"},
    {"language_tag", "\xf3\xa0\x80\x81", "\\xf3\\xa0\\x80\\x81", "\\udb40\\udc01", "&lt;U+E0001&gt;", "U+E0001 LANGUAGE TAG, invisible"},
    {"tag_letter", "\xf3\xa0\x81\x81", "\\xf3\\xa0\\x81\\x81", "\\udb40\\udc41", "&lt;U+E0041&gt;", "U+E0041 TAG LATIN CAPITAL LETTER A, invisible"},
    {"cancel_tag", "\xf3\xa0\x81\xbf", "\\xf3\\xa0\\x81\\xbf", "\\udb40\\udc7f", "&lt;U+E007F&gt;", "U+E007F CANCEL TAG, invisible"},
    {"variation_selector_17", "\xf3\xa0\x84\x80", "\\xf3\\xa0\\x84\\x80", "\\udb40\\udd00", "&lt;U+E0100&gt;", "U+E0100 VARIATION SELECTOR-17, invisible"},
    {"variation_selector_256", "\xf3\xa0\x87\xaf", "\\xf3\\xa0\\x87\\xaf", "\\udb40\\uddef", "&lt;U+E01EF&gt;", "U+E01EF VARIATION SELECTOR-256, invisible"},
    {"reserved_last_ignorable", "\xf3\xa0\xbf\xbf", "\\xf3\\xa0\\xbf\\xbf", "\\udb43\\udfff", "&lt;U+E0FFF&gt;", "U+E0FFF, a reserved code point, invisible"},
    // clang-format on
};

class HiddenCharacterTest : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(HiddenCharacterTest, ShownAsWhatItIs) {
    const HiddenCase &c = GetParam();
    EXPECT_EQ(TextColumn(c.input), c.column);
    EXPECT_EQ(Unescape(c.column), c.input);
    EXPECT_EQ(TextColumn("CIEXYZ:" + c.input + "0"), "CIEXYZ:" + c.column + "0");
    EXPECT_EQ(JsonString(c.input), "\"" + c.json + "\"");
    EXPECT_EQ(ombel::tool::XmlText("a" + c.input + "b", 100), "a" + c.xml + "b");
    EXPECT_EQ(ombel::tool::CharacterName(Decode(c.input)), c.words);
    // Where a reason points at it, and in the line quoted.
    const std::string prefix = ReportInput("CIE" + c.input + "XYZ:0/0/0\n");
    EXPECT_EQ(prefix, "CIE" + c.column + "XYZ:0/0/0\tinvalid\t-\t-\t-\twrong-prefix: byte 3 of the leading part is " +
                          c.words + ", where the prefix \"CIEXYZ\" has 'X'\n");
    const std::string scan = ReportInput("CIEXYZ:0" + c.input + "/0/0\n");
    EXPECT_NE(
        scan.find("stopped at byte 8 (" + c.words + "): '/' wanted after the first number, found " + c.words + "\n"),
        std::string::npos)
        << scan;
}

INSTANTIATE_TEST_SUITE_P(Classes, HiddenCharacterTest, ::testing::ValuesIn(kHiddenCases), ombel_test::CaseName());

// Characters beside the hidden ones, or like them but printing (spaces,
// the prepended concatenation marks), stay as they are.
TEST(ToolWriters, VisibleNeighboursStay) {
    const std::pair<const char *, std::string> cases[] = {
        {"U+00A0 NO-BREAK SPACE", "\xc2\xa0"},
        {"U+00AC NOT SIGN", "\xc2\xac"},
        {"U+00AE REGISTERED SIGN", "\xc2\xae"},
        {"U+0600 ARABIC NUMBER SIGN", "\xd8\x80"},
        {"U+06DD ARABIC END OF AYAH", "\xdb\x9d"},
        {"U+200A HAIR SPACE", "\xe2\x80\x8a"},
        {"U+2010 HYPHEN", "\xe2\x80\x90"},
        {"U+2027 HYPHENATION POINT", "\xe2\x80\xa7"},
        {"U+202F NARROW NO-BREAK SPACE", "\xe2\x80\xaf"},
        {"U+205F MEDIUM MATHEMATICAL SPACE", "\xe2\x81\x9f"},
        {"U+2070 SUPERSCRIPT ZERO", "\xe2\x81\xb0"},
        {"U+3163 HANGUL LETTER I", "\xe3\x85\xa3"},
        {"U+FE10 PRESENTATION FORM FOR VERTICAL COMMA", "\xef\xb8\x90"},
        {"U+FFEE HALFWIDTH WHITE CIRCLE", "\xef\xbf\xae"},
        {"U+FFFC OBJECT REPLACEMENT CHARACTER", "\xef\xbf\xbc"},
        {"U+1342E EGYPTIAN HIEROGLYPH AA032", "\xf0\x93\x90\xae"},
        {"U+1BC9F DUPLOYAN PUNCTUATION CHINOOK FULL STOP", "\xf0\x9b\xb2\x9f"},
        {"U+1D172 MUSICAL SYMBOL COMBINING FLAG-5", "\xf0\x9d\x85\xb2"},
        {"U+1D17B MUSICAL SYMBOL COMBINING ACCENT", "\xf0\x9d\x85\xbb"},
        {"U+E1000, past the default-ignorable code points", "\xf3\xa1\x80\x80"},
    };
    for (const auto &[name, input] : cases) {
        EXPECT_EQ(TextColumn(input), input) << name;
        EXPECT_EQ(JsonString(input), "\"" + input + "\"") << name;
        EXPECT_EQ(ombel::tool::XmlText(input, 100), input) << name;
        EXPECT_FALSE(ombel::tool::IsHidden(Decode(input))) << name;
        if (std::string_view(name).find(',') == std::string_view::npos) {
            EXPECT_EQ(ombel::tool::CharacterName(Decode(input)), name); // named, and nothing said of what it does
        }
    }
}

// Characters that display as the one the grammar wants where they stand,
// as text copied from a document brings them: a reason names each by code
// point and name and says what it looks like, wherever it stands (the
// prefix, a number's start, a separator), and so does a valid row's note.
// A character like no ASCII one is named alone.
struct LookAlikeCase {
    const char *name;
    std::string input;
    std::string words; // how a message names it
};

std::ostream &operator<<(std::ostream &out, const LookAlikeCase &c) { return out << c.name; }

const LookAlikeCase kLookAlikeCases[] = {
    // clang-format off
    {"minus_sign", "\xe2\x88\x92", "U+2212 MINUS SIGN, which looks like '-' but is not one"},
    {"cyrillic_es", "\xd0\xa1", "U+0421 CYRILLIC CAPITAL LETTER ES, which looks like 'C' but is not one"},
    {"no_break_space", "\xc2\xa0", "U+00A0 NO-BREAK SPACE, which looks like ' ' but is not one"},
    {"arabic_decimal_separator", "\xd9\xab", "U+066B ARABIC DECIMAL SEPARATOR, which looks like ',' but is not one"},
    {"fraction_slash", "\xe2\x81\x84", "U+2044 FRACTION SLASH, which looks like '/' but is not one"},
    {"division_slash", "\xe2\x88\x95", "U+2215 DIVISION SLASH, which looks like '/' but is not one"},
    {"fullwidth_digit", "\xef\xbc\x95", "U+FF15 FULLWIDTH DIGIT FIVE, which looks like '5' but is not one"},
    {"mathematical_digit", "\xf0\x9d\x9f\x93", "U+1D7D3 MATHEMATICAL BOLD DIGIT FIVE, which looks like '5' but is not one"},
    {"like_no_ascii_character", "\xc3\xa9", "U+00E9 LATIN SMALL LETTER E WITH ACUTE"},
    // clang-format on
};

class LookAlikeTest : public ::testing::TestWithParam<LookAlikeCase> {};

TEST_P(LookAlikeTest, NamedWithWhatItLooksLike) {
    const LookAlikeCase &c = GetParam();
    const std::string close = c.words.find(',') == std::string::npos ? " where" : ", where";
    EXPECT_EQ(ReportInput(c.input + "IEXYZ:0/0/0\n"),
              c.input + "IEXYZ:0/0/0\tinvalid\t-\t-\t-\twrong-prefix: byte 0 of the leading part is " + c.words +
                  close + " the prefix \"CIEXYZ\" has 'C'\n");
    const std::string number = ReportInput("CIEXYZ:" + c.input + "1/0/0\n");
    EXPECT_NE(number.find("stopped at byte 7 (" + c.words + "): the first number: no number begins there\n"),
              std::string::npos)
        << number;
    const std::string separator = ReportInput("CIEXYZ:0" + c.input + "1/0\n");
    EXPECT_NE(separator.find("stopped at byte 8 (" + c.words + "): '/' wanted after the first number, found " +
                             c.words + "\n"),
              std::string::npos)
        << separator;
    const std::string note = c.words.find(',') == std::string::npos ? "" : " (" + c.words + ")";
    EXPECT_EQ(ReportInput("CIEXYZ:0/0/0" + c.input + "\n"), "CIEXYZ:0/0/0" + c.input + "\tvalid\t0\t0\t0\tignored: \"" +
                                                                c.input + "\"" + note + " after the third number\n");
}

INSTANTIATE_TEST_SUITE_P(Characters, LookAlikeTest, ::testing::ValuesIn(kLookAlikeCases), ombel_test::CaseName());

// A valid row's note names the hidden characters and look-alikes of what
// was ignored, each once and a few at most, as an invalid row's reason
// names the one it stops at; the text itself is escaped as the column is.
TEST(ToolWriters, IgnoredNoteNamesWhatItHolds) {
    const std::pair<std::string, std::string> cases[] = {
        {"\xe2\x80\xae", "\"\\xe2\\x80\\xae\" (U+202E RIGHT-TO-LEFT OVERRIDE, invisible, reorders text)"},
        {"q\xe2\x88\x92y\xe2\x80\x8b\xe2\x88\x92",
         "\"q\xe2\x88\x92y\\xe2\\x80\\x8b\xe2\x88\x92\" (U+2212 MINUS SIGN, which looks like '-' but is not one; "
         "U+200B ZERO WIDTH SPACE, invisible)"},
        {"\xc2\xa0\xe2\x81\x84\xd0\xa1\xef\xbc\x95\xe2\x88\x92",
         "\"\xc2\xa0\xe2\x81\x84\xd0\xa1\xef\xbc\x95\xe2\x88\x92\" (U+00A0 NO-BREAK SPACE, which looks like ' ' but "
         "is not one; U+2044 FRACTION SLASH, which looks like '/' but is not one; U+0421 CYRILLIC CAPITAL LETTER ES, "
         "which looks like 'C' but is not one; U+FF15 FULLWIDTH DIGIT FIVE, which looks like '5' but is not one; and "
         "more)"},
        {" junk\xff", "\" junk\\xff\""}, // ASCII and bytes outside UTF-8: nothing to name
    };
    for (const auto &[ignored, words] : cases) {
        EXPECT_EQ(
            ReportInput("CIEXYZ:0/1/0" + ignored + "\n"),
            "CIEXYZ:0/1/0" + TextColumn(ignored) + "\tvalid\t0\t1\t0\tignored: " + words + " after the third number\n");
    }
}

// A message names a byte that is not printable by its value.
TEST(ToolWriters, MessagesNameBytesByValue) {
    const struct {
        const char *input;
        const char *words;
    } cases[] = {
        {"CIE\x1bXYZ:0/0/0", "byte 3 of the leading part is byte 0x1b where"},
        {"CIEXYZ:0\x7f/0/0", "'/' wanted after the first number, found byte 0x7f"},
        {"CIEXYZ:0/0\x8f/0", "'/' wanted after the second number, found byte 0x8f"},
    };
    for (const auto &c : cases) {
        const std::string output = ReportInput(std::string(c.input) + "\n");
        EXPECT_NE(output.find(c.words), std::string::npos) << output;
    }
}

TEST(ToolWriters, CoordinatesToFourDecimals) {
    const std::pair<double, const char *> cases[] = {
        {0.31271, "0.3127"},
        {0.33005, "0.3301"}, // 0.33005 is a little above, as a double
        {0.00004, "0.0000"},
        {-10000000.016365789, "-10000000.0164"},
        {123456789012345.67, "123456789012345.6719"},
        {-1.5e15, "-1.5000e+15"},
        {1.23456e300, "1.2346e+300"},
        {-1.7976931348623157e308, "-1.7977e+308"},
    };
    for (const auto &[value, expected] : cases) {
        char text[ombel::tool::kCoordinateRoom + 1];
        *ombel::tool::PutCoordinate(text, value) = '\0';
        EXPECT_STREQ(text, expected) << value;
    }
}

// Where text is cut for a number of bytes: never inside a well-formed
// character, a byte outside UTF-8 standing alone.
TEST(ToolWriters, Utf8Cut) {
    const struct {
        const char *text;
        std::size_t most;
        std::size_t cut;
    } cases[] = {
        {"abc", 3, 3},                // it fits
        {"abcd", 3, 3},               // ASCII: at the byte
        {"a\xc3\xa9", 2, 1},          // two bytes across the cut
        {"ab\xe2\x82\xac", 3, 2},     // three bytes, one of them before the cut
        {"ab\xe2\x82\xac", 4, 2},     // three bytes, two of them before the cut
        {"ab\xe2\x82\xacx", 5, 5},    // after the three bytes
        {"a\xf0\x9f\x98\x80z", 4, 1}, // four bytes, three of them before the cut
        {"a\xf0\x9f\x98\x80z", 5, 5}, // after the four bytes
        {"aa\x80\x80\x80", 3, 3},     // stray continuation bytes: each a byte of its own
        {"a\xc3z", 2, 2},             // a lead byte that nothing continues
        {"a\xed\xa0\x80", 2, 2},      // a surrogate's bytes are not UTF-8
        {"a\xe2\x82", 2, 2},          // a sequence the text ends inside
        {"\xc3\xa9", 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ombel::tool::Utf8Cut(c.text, c.most), c.cut) << TextColumn(c.text) << " at " << c.most;
    }
}

TEST(ToolWriters, XmlText) {
    const std::pair<std::string, std::string> cases[] = {
        {"CIEXYZ:0.25/0.5/0.75", "CIEXYZ:0.25/0.5/0.75"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"]]>&amp;", "]]&gt;&amp;amp;"},
        // Controls, bytes outside UTF-8 and the backslash as the text
        // column writes them: a reference to a control shows as nothing.
        {"\t\n\r", "\\t\\n\\r"},
        {"\x01\x1f", "\\x01\\x1f"},                                    // C0
        {"\x7f\xc2\x9b[31m\xc2\x85", "\\x7f\\xc2\\x9b[31m\\xc2\\x85"}, // DEL and C1
        {"a\\x7f", "a\\\\x7f"},                                        // a backslash typed, not an escape
        {"\xff\xc3", "\\xff\\xc3"},                                    // not UTF-8, cut short
        {"\xc3\xa9\xf0\x9f\x8e\xa8", "\xc3\xa9\xf0\x9f\x8e\xa8"},      // two and four bytes
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                           // a surrogate is not UTF-8
        {"\xed\xbf\xbf", "\\xed\\xbf\\xbf"},                           // nor is the last one
        {"\xed\x9f\xbf", "\xed\x9f\xbf"},                              // U+D7FF, the last before them, is XML
        {"\xef\xbf\xbe", "\xEF\xBF\xBD"},                              // U+FFFE, UTF-8 but not XML
    };
    for (const auto &[text, xml] : cases) {
        EXPECT_EQ(ombel::tool::XmlText(text, 100), xml) << text;
    }
    // Cut at a character, with an ellipsis.
    EXPECT_EQ(ombel::tool::XmlText("abcdef", 3), "abc\xE2\x80\xA6");
    EXPECT_EQ(ombel::tool::XmlText("a\xc3\xa9", 2), "a\xE2\x80\xA6");
    EXPECT_EQ(ombel::tool::XmlText("abc", 3), "abc");
}

} // namespace
