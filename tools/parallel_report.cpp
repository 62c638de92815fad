// SPDX-License-Identifier: MIT
// parallel_report.cpp - the default thread count, each line of a chunk
// reported as the string a C caller would hand over, and a chunk split
// among threads.
#include "parallel_report.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

#include "input_reader.h"

namespace ombel::tool {

unsigned DefaultThreadCount() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    // The machine's count where the set does not fit a cpu_set_t (past
    // 1024 CPUs).
    const int count = sched_getaffinity(0, sizeof cpus, &cpus) == 0
                          ? CPU_COUNT(&cpus)
                          : static_cast<int>(std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::clamp(count, 1, 8));
}

char *ReportLine(const StringReporter &reporter, std::size_t max_line, char *line, char *end, Batch &batch) {
    const LineBounds bounds = FindLine(line, end);
    const auto length = static_cast<std::size_t>(bounds.end - line);
    if (length > max_line) {
        // Shown as a line too long to be held is: by its first bytes.
        const std::string_view kept(line, std::min(length, ChunkReader::kKeptOfTooLong));
        reporter.ReportTooLong(TooLongLine{kept, length, batch.first_line + batch.lines, max_line}, batch);
    } else {
        *bounds.end = '\0';
        reporter.Report(NulTerminated(line, length), batch);
    }
    if (batch.memory_exhausted) {
        return end;
    }
    ++batch.lines;
    return bounds.next;
}

namespace {

void ReportLines(const StringReporter &reporter, std::size_t max_line, char *begin, char *end, Batch &batch) {
    for (char *line = begin; line < end;) {
        line = ReportLine(reporter, max_line, line, end, batch);
    }
}

// Runs work(i) for each of the first `parts` parts of a chunk, part i from
// starts[i] to starts[i + 1], the first on this thread and each other not
// empty on a thread of its own, and waits for all.
template <typename Work>
void OnParts(std::size_t parts, const std::vector<char *> &starts, Work work) {
    std::vector<std::thread> helpers;
    helpers.reserve(parts);
    for (std::size_t i = 1; i < parts; ++i) {
        if (starts[i] == starts[i + 1]) {
            continue;
        }
        try {
            helpers.emplace_back(work, i);
        } catch (const std::system_error &) {
            // No thread to be had (short of memory, say): this one does it.
            work(i);
        }
    }
    work(0);
    for (std::thread &helper : helpers) {
        helper.join();
    }
}

// Where the line after `target` starts, or end.
char *NextLineStart(char *target, char *end) {
    char *const newline = static_cast<char *>(std::memchr(target, '\n', static_cast<std::size_t>(end - target)));
    return newline != nullptr ? newline + 1 : end;
}

} // namespace

void ParallelReporter::ReportChunk(char *begin, char *end, std::uint64_t first_line) {
    // A part of less than 64 KiB is not worth a thread.
    const std::size_t parts = std::min(batches_.size(), 1 + static_cast<std::size_t>(end - begin) / (64 << 10));
    std::vector<char *> starts(parts + 1, end);
    starts[0] = begin;
    for (std::size_t i = 1; i < parts; ++i) {
        const std::size_t offset = static_cast<std::size_t>(end - begin) * i / parts;
        starts[i] = std::max(starts[i - 1], NextLineStart(begin + offset, end));
    }
    // Each part's first line, counted before the parts cut their lines at
    // the newlines: where a note names lines, or where a line may be too
    // long (a chunk no longer than the limit, as under the default one,
    // holds none), as the count costs a pass over the chunk. Each part is
    // counted on its own thread, the last not at all: no part after it
    // needs its count. Every line but the chunk's last ends in '\n'.
    batches_[0].first_line = first_line;
    if (parts > 1 && (reporter_.NamesLines() || static_cast<std::size_t>(end - begin) > max_line_)) {
        std::vector<std::uint64_t> counts(parts);
        OnParts(parts - 1, starts, [&starts, &counts](std::size_t i) {
            counts[i] = static_cast<std::uint64_t>(std::count(starts[i], starts[i + 1], '\n'));
        });
        for (std::size_t i = 1; i < parts; ++i) {
            batches_[i].first_line = batches_[i - 1].first_line + counts[i - 1];
        }
    }
    OnParts(parts, starts, [this, &starts](std::size_t i) {
        ReportLines(reporter_, max_line_, starts[i], starts[i + 1], batches_[i]);
    });
}

} // namespace ombel::tool
