// SPDX-License-Identifier: MIT
// report.h - ombel-parse's input reported line by line: standard input (or
// any file descriptor) in chunks of whole lines, large ones while input
// streams in and whatever has arrived as soon as more would mean waiting,
// so that output follows a slow writer, and a line longer than a limit
// not held but its first bytes; each line cut from its chunk; and a
// chunk's lines reported on several threads, in input order.
#ifndef OMBEL_TOOLS_REPORT_H
#define OMBEL_TOOLS_REPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "string_report.h"

namespace ombel::tool {

// The longest line held unless told otherwise: far beyond any color string,
// and small beside a machine's memory.
constexpr std::size_t kDefaultMaxLineLength = std::size_t{16} << 20;

// One chunk of input: whole lines, or what is kept of one line longer than
// the limit.
struct Chunk {
    // Lines each ended by '\n', but for a last line at the end of the input,
    // with a byte free after the chunk for its NUL; for a line too long, its
    // first bytes.
    char *begin = nullptr;
    char *end = nullptr;
    bool too_long = false;
    // A line too long: its length, without its newline and a carriage return
    // before it.
    std::uint64_t line_length = 0;
};

class ChunkReader {
public:
    // Lines longer than `max_line` bytes, not counting their newline and a
    // carriage return before it, are not held: they come as a chunk of
    // their own, too long.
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
    // Ends the chunk of lines before its first line longer than the limit,
    // or, if that is its first, makes that line the chunk.
    void CutAtTooLongLine(Chunk *chunk);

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

// Reports the line that starts at `line`, before `end`: without its newline
// or a carriage return before the newline, and up to a NUL byte in it, as a
// C caller would hand the string over. The line is NUL-terminated in place,
// on its newline or, for a last line without one, on the byte at `end`.
// Returns where the next line starts, or `end` once memory ran out.
char *ReportLine(const Reporter &reporter, char *line, char *end, Batch &batch);

// The threads standard input is parsed on unless --threads says: one for
// each CPU this process may run on (which taskset and a container's CPU set
// limit), up to eight.
unsigned DefaultThreadCount();

// Parsing and formatting cost far more than reading and writing, so each
// chunk is split at line boundaries among threads, and their batches are
// handed on in order.
class ParallelReporter {
public:
    ParallelReporter(const Reporter &reporter, unsigned threads) : reporter_(reporter), batches_(threads) {}

    void ReportChunk(char *begin, char *end);

    // The first part's batch, which nothing waits before, goes out to `out`
    // and `notes` whenever it would grow: a long line's output is not held
    // in full.
    void SendFirstPartTo(std::FILE *out, std::FILE *notes) {
        batches_[0].out.SendTo(out);
        batches_[0].notes.SendTo(notes);
    }

    // Hands each batch to `take`, in input order.
    template <typename Take>
    void Drain(Take take) {
        for (Batch &batch : batches_) {
            take(batch);
        }
    }

    // Reports the chunk on this thread, one line a batch, and hands each
    // batch to `take` as soon as it is made, while `take` returns true: for
    // output that must follow the input line by line.
    template <typename Take>
    void ReportLineByLine(char *begin, char *end, Take take) {
        for (char *line = begin; line < end;) {
            line = ReportLine(reporter_, line, end, batches_[0]);
            if (!take(batches_[0])) {
                return;
            }
        }
    }

private:
    const Reporter &reporter_;
    std::vector<Batch> batches_;
};

} // namespace ombel::tool

#endif
