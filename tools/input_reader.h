// SPDX-License-Identifier: MIT
// input_reader.h - ombel-parse's standard input (or any file descriptor) in
// chunks of whole lines, large ones while input streams in and whatever has
// arrived as soon as more would mean waiting, so that output follows a slow
// writer, and a line longer than a limit and than a chunk holds not held
// but its first bytes; and where each line of a chunk ends.
#ifndef OMBEL_TOOLS_INPUT_READER_H
#define OMBEL_TOOLS_INPUT_READER_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace ombel::tool {

// The longest line held unless told otherwise: far beyond any color string,
// and small beside a machine's memory.
constexpr std::size_t kDefaultMaxLineLength = std::size_t{16} << 20;

// One chunk of input: whole lines, or what is kept of one line longer than
// the limit and than a chunk holds.
struct Chunk {
    // Lines each ended by '\n', but for a last line at the end of the input,
    // with a byte free after the chunk for its NUL; among them may be lines
    // longer than the limit, which came in whole with the others. For a
    // line too long to be held, its first bytes.
    char *begin = nullptr;
    char *end = nullptr;
    bool too_long = false;
    // A line too long: its length, without its newline and a carriage return
    // before it.
    std::uint64_t line_length = 0;
};

// A line as the tool reads it: up to its newline, without a carriage return
// before the newline, or up to `end` for a last line without one.
struct LineBounds {
    char *end;  // past its last byte
    char *next; // where the next line starts
};

LineBounds FindLine(char *line, char *end);

class ChunkReader {
public:
    // Lines longer than `max_line` bytes, not counting their newline and a
    // carriage return before it, are not read on for: one that the chunk's
    // reads hold to its end comes among the chunk's lines, one that they do
    // not is not held but comes as a chunk of its own, too long.
    ChunkReader(int fd, std::size_t max_line);

    // The next chunk. False at the end of the input or on a read error.
    bool Next(Chunk *chunk);

    bool failed() const { return error_ != 0; }
    int error() const { return error_; } // the errno of a failed read

    // The size a chunk grows to while input keeps arriving.
    static constexpr std::size_t kChunk = 4 << 20;
    // What a chunk of lines holds at most; a line longer than this is a
    // chunk of its own.
    static constexpr std::size_t kMostChunk = 2 * kChunk;
    // How much of a line too long is kept, to be shown.
    static constexpr std::size_t kKeptOfTooLong = 64;

private:
    // Reads at most `most` bytes after what is there, growing the buffer to
    // keep a byte free after them; true when the read filled what it asked
    // for.
    bool Read(std::size_t most);
    void Resize(std::size_t size);
    // Whether a read would return at once: data, the end of the input, or
    // an error is waiting.
    bool InputWaiting() const;
    // The buffer holds the start of one line and no newline, as much as a
    // chunk of lines holds: reads on to the line's end, which ends the
    // chunk; false, with the line not all read, once it is too long.
    bool ReadLongLine();
    // The buffer holds the start of a line longer than the limit: keeps its
    // first bytes, reads and drops the rest, and makes it the chunk.
    void SkipTooLongLine(Chunk *chunk);

    struct Free {
        void operator()(char *data) const { std::free(data); }
    };

    int fd_;
    std::size_t max_line_;
    // Grown by realloc, so that the pages past what has been read are not
    // touched: a long line costs memory in step with its length.
    std::unique_ptr<char, Free> buffer_;
    std::size_t size_ = 0;
    std::size_t filled_ = 0;
    std::size_t taken_ = 0;
    bool at_end_ = false;
    int error_ = 0;
};

} // namespace ombel::tool

#endif
