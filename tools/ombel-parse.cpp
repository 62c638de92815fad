// SPDX-License-Identifier: MIT
// ombel-parse - parses CIE XYZ color strings and shows what the module makes
// of each: the verdict, the members it wrote, why it failed, and with
// --show or --plot the color itself.
//
// Strings come from the arguments, or one per line from standard input when
// there are none or one is "-". Exit status: 0 when every string is valid, 1
// when any is not, 2 on a usage or I/O error or when memory runs out.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "input_reader.h"
#include "locale_setup.h"
#include "options.h"
#include "parallel_report.h"
#include "plot/plot.h"
#include "string_report.h"

namespace {

using ombel::tool::Batch;
using ombel::tool::ColorWhen;
using ombel::tool::EscapedText;
using ombel::tool::kExitAllValid;
using ombel::tool::kExitSomeInvalid;
using ombel::tool::kExitTrouble;
using ombel::tool::NulTerminated;
using ombel::tool::Options;
using ombel::tool::StringReporter;

// Color follows the terminal conventions: on for a terminal that takes it,
// off when NO_COLOR is set to anything, and --color overrides both.
bool UsesColor(ColorWhen when) {
    if (when != ColorWhen::kAuto) {
        return when == ColorWhen::kAlways;
    }
    const char *const no_color = std::getenv("NO_COLOR");
    if (no_color != nullptr && no_color[0] != '\0') {
        return false;
    }
    const char *const term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) == 1 && term != nullptr && std::strcmp(term, "dumb") != 0;
}

bool TakesTrueColor() {
    const char *const colorterm = std::getenv("COLORTERM");
    return colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

// Where the batches go: their lines to standard output, their notes to
// standard error, their points to the plot, in input order.
// Once memory has run out for a string, the batches after it are dropped.
class Sink {
public:
    void Take(Batch &batch) {
        if (!memory_exhausted_) {
            if (!write_failed_ && batch.out.send_error() != 0) {
                write_failed_ = true;
                write_error_ = batch.out.send_error();
            }
            if (!write_failed_ && !batch.out.WriteTo(stdout)) {
                write_failed_ = true;
                write_error_ = errno;
            }
            batch.notes.WriteTo(stderr);
            for (const ombel::tool::PlotPoint &point : batch.points) {
                plotted_.Add(point);
            }
            all_valid_ = all_valid_ && batch.all_valid;
            input_lines_ += batch.lines;
            memory_exhausted_ = batch.memory_exhausted;
        }
        batch.Clear();
    }

    // Takes a batch made of one line or argument while lines go out as soon
    // as they are made, and sends it on at once.
    void TakeAtOnce(Batch &batch) {
        Take(batch);
        Flush();
    }

    // Standard input's next line cannot be held.
    void MemoryExhausted() { memory_exhausted_ = true; }

    // Sends what standard output holds on; false once it cannot be written.
    bool Flush() {
        if (!write_failed_ && (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)) {
            write_failed_ = true;
            write_error_ = errno;
        }
        return !write_failed_;
    }

    bool write_failed() const { return write_failed_; }
    int write_error() const { return write_error_; }
    bool all_valid() const { return all_valid_; }
    bool memory_exhausted() const { return memory_exhausted_; }
    // The lines of standard input reported so far.
    std::size_t input_lines() const { return input_lines_; }
    const ombel::tool::Plot &plotted() const { return plotted_; }

private:
    ombel::tool::Plot plotted_;
    bool all_valid_ = true;
    bool memory_exhausted_ = false;
    std::size_t input_lines_ = 0;
    bool write_failed_ = false;
    int write_error_ = 0;
};

// The next chunk of standard input; false at its end, on a read error, or
// when the line it needs cannot be held (which the sink is told).
bool NextChunk(ombel::tool::ChunkReader &reader, ombel::tool::Chunk *chunk, Sink &sink) {
    try {
        return reader.Next(chunk);
    } catch (const std::bad_alloc &) {
        sink.MemoryExhausted();
        return false;
    }
}

// Reports standard input, chunk by chunk as it arrives; false when it
// cannot be read, after saying why.
bool ReportStandardInput(const StringReporter &reporter, unsigned threads, std::size_t max_line_length,
                         bool line_at_once, Sink &sink) {
    ombel::tool::ChunkReader reader(STDIN_FILENO, max_line_length);
    ombel::tool::ParallelReporter parallel(reporter, threads, max_line_length);
    parallel.SendFirstPartTo(stdout, stderr);
    ombel::tool::Chunk chunk;
    while (NextChunk(reader, &chunk, sink)) {
        char *const begin = chunk.begin;
        char *const end = chunk.end;
        if (chunk.too_long) {
            const ombel::tool::TooLongLine line{std::string_view(begin, static_cast<std::size_t>(end - begin)),
                                                chunk.line_length, sink.input_lines() + 1, max_line_length};
            Batch batch;
            reporter.ReportTooLong(line, batch);
            batch.lines = batch.memory_exhausted ? 0 : 1;
            sink.Take(batch);
        } else if (line_at_once) {
            parallel.ReportLineByLine(begin, end, sink.input_lines() + 1, [&sink](Batch &line) {
                sink.TakeAtOnce(line);
                return !sink.write_failed() && !sink.memory_exhausted();
            });
        } else {
            parallel.ReportChunk(begin, end, sink.input_lines() + 1);
            parallel.Drain([&sink](Batch &part) { sink.Take(part); });
        }
        if (!sink.Flush() || sink.memory_exhausted()) {
            return true; // the caller tells of the write error or the memory
        }
    }
    if (reader.failed()) {
        std::fprintf(stderr, "ombel-parse: cannot read standard input: %s\n", std::strerror(reader.error()));
        return false;
    }
    return true;
}

// Sends the last of standard output; false, after saying why, when it
// cannot be written.
bool FinishStandardOutput(Sink &sink) {
    if (!sink.Flush()) {
        std::fprintf(stderr, "ombel-parse: cannot write standard output: %s\n", std::strerror(sink.write_error()));
        return false;
    }
    return true;
}

int Run(int argc, char **argv) {
    Options options;
    if (const int status = ombel::tool::ReadOptions(argc, argv, &options); status >= 0) {
        return status;
    }
    Sink sink;
    if (!options.print_only.empty()) {
        Batch text;
        text.out.Append(options.print_only);
        sink.Take(text);
        return FinishStandardOutput(sink) ? kExitAllValid : kExitTrouble;
    }
    if (!ombel::tool::SetLocales(options.locale)) {
        return kExitTrouble;
    }

    const bool plot_to_standard_output = options.plot_path != nullptr && std::strcmp(options.plot_path, "-") == 0;
    std::FILE *plot = nullptr;
    if (plot_to_standard_output) {
        plot = options.quiet ? nullptr : stdout;
    } else if (options.plot_path != nullptr) {
        plot = std::fopen(options.plot_path, "w");
        if (plot == nullptr) {
            std::fprintf(stderr, "ombel-parse: cannot write %s: %s\n", EscapedText(options.plot_path).c_str(),
                         std::strerror(errno));
            return kExitTrouble;
        }
    }

    ombel::tool::ReportOptions report;
    report.json = options.json;
    report.show = options.show;
    report.canonical = options.canonical;
    report.quiet = options.quiet;
    report.strict = options.strict;
    report.rows = !plot_to_standard_output && !report.quiet;
    report.swatch = report.show && UsesColor(options.color_when);
    report.true_color = TakesTrueColor();
    report.plot = plot != nullptr;
    const StringReporter reporter(report);

    // On a terminal every line goes out as soon as it is made, which one
    // thread does faster than a terminal shows it.
    const bool line_at_once = report.rows && isatty(STDOUT_FILENO) == 1;
    const unsigned threads = line_at_once ? 1 : options.threads;
    const std::size_t max_line_length =
        options.max_line_length != 0 ? options.max_line_length : ombel::tool::kDefaultMaxLineLength;
    if (options.strings.empty()) {
        options.strings.push_back("-");
    }
    Batch batch;
    bool read_failed = false;
    std::string exhausted_at; // the line or argument that memory ran out for
    for (std::size_t i = 0; i < options.strings.size(); ++i) {
        const char *const text = options.strings[i];
        if (std::strcmp(text, "-") == 0) {
            sink.Take(batch);
            read_failed = !ReportStandardInput(reporter, threads, max_line_length, line_at_once, sink) || read_failed;
            if (sink.memory_exhausted()) {
                exhausted_at = "line " + std::to_string(sink.input_lines() + 1);
            }
        } else {
            batch.argument = i + 1;
            reporter.Report(NulTerminated(text), batch);
            if (batch.memory_exhausted) {
                exhausted_at = "COLOR " + std::to_string(i + 1);
                sink.Take(batch);
            } else if (line_at_once) {
                sink.TakeAtOnce(batch);
            }
        }
        if (sink.write_failed() || sink.memory_exhausted()) {
            break;
        }
    }
    sink.Take(batch);

    int status = sink.all_valid() ? kExitAllValid : kExitSomeInvalid;
    if (read_failed) {
        status = kExitTrouble;
    }
    if (!FinishStandardOutput(sink)) {
        return kExitTrouble;
    }
    if (sink.memory_exhausted()) {
        // Like grep, which says the same when a line does not fit.
        std::fprintf(stderr, "ombel-parse: %s: memory exhausted\n", exhausted_at.c_str());
        status = kExitTrouble;
    }
    if (plot != nullptr) {
        errno = 0;
        const ombel::tool::Plot &plotted = sink.plotted();
        bool written = plotted.Write(plot);
        written = (plot_to_standard_output ? std::fflush(plot) : std::fclose(plot)) == 0 && written;
        if (!written) {
            std::fprintf(stderr, "ombel-parse: cannot write %s: %s\n",
                         plot_to_standard_output ? "standard output" : EscapedText(options.plot_path).c_str(),
                         std::strerror(errno));
            status = kExitTrouble;
        }
        if (!options.quiet) {
            std::fputs(plotted.Summary().c_str(), stderr);
        }
    }
    return status;
}

} // namespace

int main(int argc, char **argv) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc &) {
        // Whatever else could not be held: the answers written so far stand.
        std::fflush(stdout);
        std::fputs("ombel-parse: memory exhausted\n", stderr);
        return kExitTrouble;
    }
}
