// SPDX-License-Identifier: MIT
// ombel-parse's reader of standard input: the lines it hands over, and the
// lines longer than the limit that it keeps only the start of, at the
// limit and one byte past it, in a chunk of lines and past one, where the
// line's end falls after a read.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "input_reader.h"
#include "test_support.h"

namespace {

using ombel::tool::ChunkReader;

// A line as the reader hands it over: its text without the newline and a
// carriage return before it, or for a line too long what is kept of it and
// its length.
struct Line {
    std::string text;
    bool too_long = false;
    std::uint64_t length = 0;

    bool operator==(const Line &other) const {
        return text == other.text && too_long == other.too_long && length == other.length;
    }
};

std::ostream &operator<<(std::ostream &out, const Line &line) {
    out << (line.too_long ? "too long, " + std::to_string(line.length) + " bytes: " : "line: ");
    return out << (line.text.size() > 80 ? line.text.substr(0, 80) + "..." : line.text);
}

Line Parsed(const std::string &text) { return {text}; }
Line TooLong(const std::string &kept, std::uint64_t length) { return {kept, true, length}; }

// The lines of `input` read from a file, whose reads return all they ask
// for: where each read ends is known.
std::vector<Line> ReadLines(const std::string &input, std::size_t max_line) {
    std::FILE *const file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    EXPECT_EQ(std::fwrite(input.data(), 1, input.size(), file), input.size());
    std::fflush(file);
    lseek(fileno(file), 0, SEEK_SET);
    ChunkReader reader(fileno(file), max_line);
    std::vector<Line> lines;
    ombel::tool::Chunk chunk;
    while (reader.Next(&chunk)) {
        if (chunk.too_long) {
            lines.push_back(TooLong(std::string(chunk.begin, chunk.end), chunk.line_length));
            continue;
        }
        // A line past the limit that came in with the others is shown by
        // what the tool keeps of it, as one too long to be held is.
        for (const char *line = chunk.begin; line < chunk.end;) {
            const char *newline = std::find(line, static_cast<const char *>(chunk.end), '\n');
            const char *end = newline;
            if (newline != chunk.end && end != line && end[-1] == '\r') {
                --end;
            }
            const auto length = static_cast<std::size_t>(end - line);
            lines.push_back(length > max_line
                                ? TooLong(std::string(line, std::min(length, ChunkReader::kKeptOfTooLong)), length)
                                : Parsed(std::string(line, end)));
            line = newline == chunk.end ? newline : newline + 1;
        }
    }
    EXPECT_FALSE(reader.failed());
    std::fclose(file);
    return lines;
}

struct ReaderCase {
    const char *name;
    std::size_t max_line;
    std::string input;
    std::vector<Line> lines;
};

// A file's first read fills the chunk's buffer but a byte; each read after
// it adds a chunk. A line that holds the limit and a carriage return when
// that second read ends is not yet too long.
constexpr std::size_t kAfterTwoReads = ChunkReader::kMostChunk - 1 + ChunkReader::kChunk;

// Lines of 150 bytes, too long for a limit of 100, every tenth one short,
// for more than a chunk's buffer holds: lines too long from a chunk's start
// to its end, one cut by the end of the buffer.
constexpr std::size_t kManyLines = 2 * ChunkReader::kMostChunk / 150;

std::string ManyLineText(std::size_t i) {
    const std::string number = std::to_string(i);
    return i % 10 == 9 ? number : number + std::string(150 - number.size(), 'x');
}

std::string ManyLinesTooLong() {
    std::string input;
    for (std::size_t i = 0; i < kManyLines; ++i) {
        input += ManyLineText(i) + "\n";
    }
    return input;
}

std::vector<Line> ManyLinesTooLongRead() {
    std::vector<Line> lines;
    for (std::size_t i = 0; i < kManyLines; ++i) {
        const std::string text = ManyLineText(i);
        lines.push_back(text.size() > 100 ? TooLong(text.substr(0, ChunkReader::kKeptOfTooLong), 150) : Parsed(text));
    }
    return lines;
}

// Made when the test runs: the long lines are megabytes each.
std::vector<ReaderCase> ReaderCases() {
    const std::string kept_of_long(ChunkReader::kKeptOfTooLong, 'x');
    const std::string at_limit(kAfterTwoReads - 1, 'x');
    return {
        {"empty_first_line", 5, "\nab\n", {Parsed(""), Parsed("ab")}},
        {"in_a_chunk_at_the_limit_and_past_it",
         5,
         "abcde\nabcdef\r\nabcde\r\nab",
         {Parsed("abcde"), TooLong("abcdef", 6), Parsed("abcde"), Parsed("ab")}},
        {"in_a_chunk_a_last_line_too_long", 5, "ab\nabcdefg", {Parsed("ab"), TooLong("abcdefg", 7)}},
        {"in_a_chunk_a_carriage_return_without_newline_counts", 5, "abcde\r", {TooLong("abcde\r", 6)}},
        {"in_a_chunk_lines_too_long_one_after_another_and_among_lines",
         5,
         "ab\nabcdefg\nabcdefgh\r\nabc\nabcdef\nabcde\r\nabcdefghij",
         {Parsed("ab"), TooLong("abcdefg", 7), TooLong("abcdefgh", 8), Parsed("abc"), TooLong("abcdef", 6),
          Parsed("abcde"), TooLong("abcdefghij", 10)}},
        {"lines_too_long_throughout_chunks", 100, ManyLinesTooLong(), ManyLinesTooLongRead()},
        {"past_reads_at_the_limit_with_a_carriage_return",
         kAfterTwoReads - 1,
         at_limit + "\r\nnext\n",
         {Parsed(at_limit), Parsed("next")}},
        {"past_reads_a_byte_past_the_limit",
         kAfterTwoReads - 2,
         at_limit + "\r\nnext\n",
         {TooLong(kept_of_long, kAfterTwoReads - 1), Parsed("next")}},
        {"dropped_while_read_then_the_lines_after_it",
         100,
         std::string(ChunkReader::kMostChunk + 5, 'x') + "\r\nnext\nlast",
         {TooLong(kept_of_long, ChunkReader::kMostChunk + 5), Parsed("next"), Parsed("last")}},
        {"dropped_to_the_end_of_the_input",
         100,
         std::string(ChunkReader::kMostChunk + ChunkReader::kChunk, 'x') + "\r",
         {TooLong(kept_of_long, ChunkReader::kMostChunk + ChunkReader::kChunk + 1)}},
    };
}

TEST(ToolReader, HandsOverEachLineOrWhatIsKeptOfIt) {
    for (const ReaderCase &c : ReaderCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadLines(c.input, c.max_line), c.lines);
    }
}

} // namespace
