// SPDX-License-Identifier: MIT
// ombel-parse - parses CIE XYZ color strings and shows what the module makes
// of each: the verdict, the members it wrote, why it failed, and with
// --show or --plot the color itself.
//
// Strings come from the arguments, or one per line from standard input when
// there are none. Exit status: 0 when every string is valid, 1 when any is
// not, 2 on a usage or I/O error.

#include <string.h> // memrchr
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "color_view.h"
#include "diagnosis.h"
#include "ombel.h"
#include "plot.h"

namespace {

using ombel::tool::Diagnosis;
using ombel::tool::ParseTrace;
using ombel::tool::Reason;

constexpr int kExitAllValid = 0;
constexpr int kExitSomeInvalid = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: ombel-parse [--json] [--show] [--color=WHEN] [--plot FILE.svg]\n"
    "                   [--locale NAME] [--threads N] [--] [COLOR...]\n"
    "\n"
    "Parses each CIE XYZ color string (PREFIX:X/Y/Z) and prints one line for\n"
    "it: the string, its verdict (valid or invalid), X, Y and Z ('-' for a\n"
    "member the parse left untouched) and, last, why it is invalid. With no\n"
    "COLOR, reads one string per line from standard input.\n"
    "\n"
    "  --json           print one JSON object per line instead\n"
    "  --show           add the chromaticity x, y and the sRGB value (a '!'\n"
    "                   after it: outside the sRGB gamut, clipped), and a\n"
    "                   swatch when color is on\n"
    "  --color=WHEN     swatches in color: auto (the default: on a terminal,\n"
    "                   unless NO_COLOR is set), always or never\n"
    "  --plot FILE.svg  draw the colors on the CIE 1931 xy chromaticity\n"
    "                   diagram, as SVG\n"
    "  --locale NAME    parse under the numeric locale NAME instead of the\n"
    "                   environment's\n"
    "  --threads N      parse standard input on N threads (default: one a\n"
    "                   core, up to 8); the output is the same\n"
    "  --help           print this text and exit\n"
    "\n"
    "sRGB has the transfer curve of IEC 61966-2-1 and the matrix of CSS Color 4,\n"
    "derived in double precision from the sRGB primaries and the D65 white\n"
    "(0.3127, 0.3290); XYZ is relative to that white with Y = 1, as CSS\n"
    "xyz-d65 colors are. Reasons: no-colon, wrong-prefix, scan-failed,\n"
    "copy-failed, y-out-of-range. See ombel-parse(1).\n"
    "\n"
    "Exit status: 0 when every string is valid, 1 when any is not, 2 on a\n"
    "usage or I/O error.\n";

enum class ColorWhen { kAuto, kAlways, kNever };

// Threads for standard input: one a core, up to eight.
unsigned DefaultThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

struct Options {
    bool json = false;
    bool show = false;
    ColorWhen color = ColorWhen::kAuto;
    const char *locale = nullptr;
    const char *plot_path = nullptr;
    unsigned threads = DefaultThreads();
    std::vector<const char *> colors;
};

int UsageError(const std::string &message) {
    std::fprintf(stderr, "ombel-parse: %s\n", message.c_str());
    std::fputs("Try 'ombel-parse --help' for more information.\n", stderr);
    return kExitUsage;
}

// The value of "--name VALUE" or "--name=VALUE" at argv[*i], or nullptr
// when argv[*i] is not that option; *missing when the value is absent.
const char *OptionValue(int argc, char **argv, int *i, std::string_view name, bool *missing) {
    const std::string_view arg = argv[*i];
    if (arg == name) {
        if (*i + 1 == argc) {
            *missing = true;
            return nullptr;
        }
        return argv[++*i];
    }
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
        return argv[*i] + name.size() + 1;
    }
    return nullptr;
}

// Fills *options from argv; returns -1 to go on, or the exit status.
int ReadOptions(int argc, char **argv, Options *options) {
    bool only_colors = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        bool missing = false;
        const char *value = nullptr;
        if (only_colors || arg.size() < 2 || arg.substr(0, 2) != "--") {
            options->colors.push_back(argv[i]);
        } else if (arg == "--") {
            only_colors = true;
        } else if (arg == "--json") {
            options->json = true;
        } else if (arg == "--show") {
            options->show = true;
        } else if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return kExitAllValid;
        } else if ((value = OptionValue(argc, argv, &i, "--locale", &missing)) != nullptr) {
            options->locale = value;
        } else if ((value = OptionValue(argc, argv, &i, "--plot", &missing)) != nullptr) {
            options->plot_path = value;
        } else if ((value = OptionValue(argc, argv, &i, "--threads", &missing)) != nullptr) {
            char *end = nullptr;
            const unsigned long threads = std::strtoul(value, &end, 10);
            if (end == value || *end != '\0' || threads < 1 || threads > 256) {
                return UsageError("--threads takes a number from 1 to 256, not '" + std::string(value) + "'");
            }
            options->threads = static_cast<unsigned>(threads);
        } else if ((value = OptionValue(argc, argv, &i, "--color", &missing)) != nullptr) {
            const std::string_view when = value;
            if (when == "auto") {
                options->color = ColorWhen::kAuto;
            } else if (when == "always") {
                options->color = ColorWhen::kAlways;
            } else if (when == "never") {
                options->color = ColorWhen::kNever;
            } else {
                return UsageError("--color takes auto, always or never, not '" + std::string(when) + "'");
            }
        } else if (missing) {
            return UsageError(std::string(arg) + " needs a value");
        } else {
            return UsageError("unknown option " + std::string(arg));
        }
    }
    return -1;
}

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

// Output gathered in memory and written in large blocks: millions of short
// lines cost one write each otherwise.
class Output {
public:
    // Room for at least n more bytes; hand back the end with Commit.
    char *Reserve(std::size_t n) {
        if (buffer_.size() - used_ < n) {
            buffer_.resize(std::max(2 * buffer_.size(), used_ + n));
        }
        return buffer_.data() + used_;
    }
    void Commit(const char *end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

    void Append(const char *data, std::size_t n) {
        char *p = Reserve(n);
        std::memcpy(p, data, n);
        Commit(p + n);
    }
    void Append(std::string_view text) { Append(text.data(), text.size()); }
    void Append(char c) { Append(&c, 1); }

    // Writes and empties the buffer; false when the write fails.
    bool WriteTo(std::FILE *file) {
        const bool written = used_ == 0 || std::fwrite(buffer_.data(), 1, used_, file) == used_;
        used_ = 0;
        return written;
    }

private:
    std::vector<char> buffer_ = std::vector<char>(1 << 16);
    std::size_t used_ = 0;
};

// What a run of strings produced: their lines, what goes to standard error,
// the colors for the plot, and whether all were valid.
struct Batch {
    Output out;
    Output notes;
    std::vector<ombel::tool::PlotPoint> points;
    bool all_valid = true;
};

// Formatting. Every number is the shortest text that reads back as the
// same double, in any locale.
constexpr std::size_t kNumberRoom = 32;

char *PutNumber(char *p, double value) { return std::to_chars(p, p + kNumberRoom, value).ptr; }

static_assert(ombel::tool::kCoordinateRoom <= kNumberRoom);
char *PutChromaticity(char *p, double value) { return ombel::tool::FormatCoordinate(p, value); }

char *PutText(char *p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// JSON has no token for the non-finite values; they become strings.
char *PutJsonNumber(char *p, double value) {
    if (std::isnan(value)) {
        return PutText(p, "\"NaN\"");
    }
    if (std::isinf(value)) {
        return PutText(p, value > 0 ? "\"Infinity\"" : "\"-Infinity\"");
    }
    return PutNumber(p, value);
}

// Length of the well-formed UTF-8 sequence at s, or 0 when it is not one.
std::size_t Utf8SequenceLength(const unsigned char *s) {
    const unsigned char lead = s[0];
    std::size_t length = 0;
    unsigned min_code = 0;
    unsigned code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1Fu, min_code = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0Fu, min_code = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07u, min_code = 0x10000;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((s[i] & 0xC0u) != 0x80u) {
            return 0;
        }
        code = (code << 6) | (s[i] & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return (code < min_code || code > 0x10FFFF || surrogate) ? 0 : length;
}

// A JSON string; bytes that are not UTF-8 become U+FFFD.
void AppendJsonString(Output &out, std::string_view text) {
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = s + text.size();
    // At most six output bytes ("\u00XX") for each input byte.
    char *p = out.Reserve(text.size() * 6 + 2);
    *p++ = '"';
    while (s != end) {
        const unsigned char c = *s;
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            *p++ = static_cast<char>(c);
            ++s;
        } else if (c == '"' || c == '\\') {
            *p++ = '\\';
            *p++ = static_cast<char>(c);
            ++s;
        } else if (c < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            p = PutText(p, "\\u00");
            *p++ = kHex[c >> 4];
            *p++ = kHex[c & 0xF];
            ++s;
        } else if (const std::size_t length = Utf8SequenceLength(s); length != 0 && s + length <= end) {
            std::memcpy(p, s, length);
            p += length;
            s += length;
        } else {
            p = PutText(p, "\\ufffd");
            ++s;
        }
    }
    *p++ = '"';
    out.Commit(p);
}

// A swatch: spaces on the color's background.
void AppendSwatch(Output &out, const ombel::tool::Srgb &srgb, bool true_color) {
    char *p = out.Reserve(64);
    if (true_color) {
        p += std::snprintf(p, 64, "\x1b[48;2;%u;%u;%um    \x1b[0m", srgb.red, srgb.green, srgb.blue);
    } else {
        // The nearest color of the 6x6x6 cube of 256-color terminals.
        const auto level = [](unsigned channel) {
            return channel < 48 ? 0u : channel < 115 ? 1u : (channel - 35) / 40;
        };
        const unsigned index = 16 + 36 * level(srgb.red) + 6 * level(srgb.green) + level(srgb.blue);
        p += std::snprintf(p, 64, "\x1b[48;5;%um    \x1b[0m", index);
    }
    out.Commit(p);
}

class Reporter {
public:
    explicit Reporter(const Options &options)
        : json_(options.json),
          show_(options.show),
          color_(options.show && UsesColor(options.color)),
          true_color_(TakesTrueColor()),
          plot_(options.plot_path != nullptr) {}

    // Parses one string (NUL-terminated at its end) and adds its line to the
    // batch. Safe to call from several threads, each with its own batch.
    void Report(std::string_view text, Batch &batch) const {
        const ParseTrace parsed = ombel::tool::TraceParse(text.data());
        Diagnosis diagnosis;
        if (parsed.result != OMBEL_SUCCESS) {
            diagnosis = ombel::tool::Diagnose(text.data(), parsed.color);
        }
        const auto &xyz = parsed.color.components.XYZ;
        ombel::tool::Chromaticity chromaticity;
        ombel::tool::Srgb srgb;
        if ((show_ || plot_) && parsed.all_read()) {
            chromaticity = ombel::tool::ChromaticityOf(xyz.X, xyz.Y, xyz.Z);
            srgb = ombel::tool::SrgbOf(xyz.X, xyz.Y, xyz.Z);
        }
        if (json_) {
            PrintJson(batch.out, text, parsed, diagnosis, chromaticity, srgb);
        } else {
            PrintText(batch.out, text, parsed, diagnosis, chromaticity, srgb);
        }
        if (plot_ && parsed.all_read()) {
            AddToPlot(batch, text, parsed, chromaticity, srgb);
        }
        batch.all_valid = batch.all_valid && parsed.result == OMBEL_SUCCESS;
    }

private:
    void PrintText(Output &out_, std::string_view text, const ParseTrace &parsed, const Diagnosis &diagnosis,
                   const ombel::tool::Chromaticity &chromaticity, const ombel::tool::Srgb &srgb) const {
        out_.Append(text);
        char *p = out_.Reserve(16 + 3 * (kNumberRoom + 1) + 3 * (kNumberRoom + 1));
        p = PutText(p, parsed.result == OMBEL_SUCCESS ? "\tvalid" : "\tinvalid");
        for (int i = 0; i < 3; ++i) {
            *p++ = '\t';
            p = parsed.written[i] ? PutNumber(p, parsed.color.components.values[i]) : PutText(p, "-");
        }
        if (show_) {
            *p++ = '\t';
            p = chromaticity.defined ? PutChromaticity(p, chromaticity.x) : PutText(p, "-");
            *p++ = '\t';
            p = chromaticity.defined ? PutChromaticity(p, chromaticity.y) : PutText(p, "-");
            *p++ = '\t';
            if (srgb.defined) {
                ombel::tool::FormatHex(srgb, p);
                p += 7;
                if (!srgb.in_gamut) {
                    *p++ = '!';
                }
            } else {
                *p++ = '-';
            }
        }
        out_.Commit(p);
        if (color_) {
            out_.Append('\t');
            if (srgb.defined) {
                AppendSwatch(out_, srgb, true_color_);
            }
        }
        out_.Append('\t');
        if (diagnosis.reason != Reason::kNone) {
            out_.Append(ombel::tool::ReasonCode(diagnosis.reason));
            out_.Append(": ");
            out_.Append(diagnosis.message);
        }
        out_.Append('\n');
    }

    void PrintJson(Output &out_, std::string_view text, const ParseTrace &parsed, const Diagnosis &diagnosis,
                   const ombel::tool::Chromaticity &chromaticity, const ombel::tool::Srgb &srgb) const {
        out_.Append("{\"input\":");
        AppendJsonString(out_, text);
        char *p = out_.Reserve(128 + 3 * (kNumberRoom + 8) + 2 * (kNumberRoom + 8));
        p = PutText(p, parsed.result == OMBEL_SUCCESS ? ",\"result\":1" : ",\"result\":0");
        p = PutText(p, parsed.format_written ? ",\"format\":1,\"aux\":0" : ",\"format\":null,\"aux\":null");
        static const char *const kMembers[] = {",\"X\":", ",\"Y\":", ",\"Z\":"};
        for (int i = 0; i < 3; ++i) {
            p = PutText(p, kMembers[i]);
            p = parsed.written[i] ? PutJsonNumber(p, parsed.color.components.values[i]) : PutText(p, "null");
        }
        if (show_) {
            p = PutText(p, ",\"x\":");
            p = chromaticity.defined ? PutChromaticity(p, chromaticity.x) : PutText(p, "null");
            p = PutText(p, ",\"y\":");
            p = chromaticity.defined ? PutChromaticity(p, chromaticity.y) : PutText(p, "null");
            if (srgb.defined) {
                p = PutText(p, ",\"sRGB\":\"");
                ombel::tool::FormatHex(srgb, p);
                p += 7;
                p = PutText(p, srgb.in_gamut ? "\",\"inGamut\":true" : "\",\"inGamut\":false");
            } else {
                p = PutText(p, ",\"sRGB\":null,\"inGamut\":null");
            }
        }
        if (diagnosis.reason == Reason::kNone) {
            p = PutText(p, ",\"reason\":null,\"offset\":null,\"message\":null}\n");
            out_.Commit(p);
            return;
        }
        p = PutText(p, ",\"reason\":\"");
        p = PutText(p, ombel::tool::ReasonCode(diagnosis.reason));
        p = PutText(p, "\",\"offset\":");
        p = diagnosis.offset == Diagnosis::kNoOffset
                ? PutText(p, "null")
                : std::to_chars(p, p + kNumberRoom, static_cast<long long>(diagnosis.offset)).ptr;
        p = PutText(p, ",\"message\":");
        out_.Commit(p);
        AppendJsonString(out_, diagnosis.message);
        out_.Append("}\n");
    }

    static void AddToPlot(Batch &batch, std::string_view text, const ParseTrace &parsed,
                          const ombel::tool::Chromaticity &chromaticity, const ombel::tool::Srgb &srgb) {
        if (!chromaticity.defined) {
            const auto &xyz = parsed.color.components.XYZ;
            batch.notes.Append("ombel-parse: ");
            batch.notes.Append(text);
            batch.notes.Append(std::isfinite(xyz.X + xyz.Y + xyz.Z)
                                   ? " has no chromaticity (X + Y + Z is 0); left out of the plot\n"
                                   : " has no chromaticity (X + Y + Z is not finite); left out of the plot\n");
            return;
        }
        batch.points.push_back(
            {chromaticity.x, chromaticity.y, srgb, parsed.result == OMBEL_SUCCESS, std::string(text)});
    }

    bool json_;
    bool show_;
    bool color_;
    bool true_color_;
    bool plot_;
};

// Standard input in large chunks of whole lines.
class ChunkReader {
public:
    // The next chunk: lines each ended by '\n', but for a last line at the
    // end of the input, with a byte free after the chunk for its NUL. False
    // at the end of the input or on a read error.
    bool Next(char **begin, char **end) {
        // What followed the last chunk's final newline moves to the front.
        std::memmove(buffer_.data(), buffer_.data() + taken_, filled_ - taken_);
        filled_ -= taken_;
        while (!at_end_ && filled_ < kChunk) {
            Read();
        }
        const char *last_newline = nullptr;
        while ((last_newline = static_cast<const char *>(memrchr(buffer_.data(), '\n', filled_))) == nullptr &&
               !at_end_) {
            Read(); // a line longer than a chunk
        }
        taken_ = at_end_ ? filled_ : static_cast<std::size_t>(last_newline + 1 - buffer_.data());
        *begin = buffer_.data();
        *end = buffer_.data() + taken_;
        return taken_ > 0;
    }

    bool failed() const { return failed_; }

private:
    static constexpr std::size_t kChunk = 4 << 20;

    // Reads more after what is there, growing the buffer for a line longer
    // than a chunk, and keeping a byte free after it.
    void Read() {
        if (buffer_.size() - filled_ < kChunk / 4) {
            buffer_.resize(buffer_.size() * 2);
        }
        for (;;) {
            const ssize_t count = read(STDIN_FILENO, buffer_.data() + filled_, buffer_.size() - filled_ - 1);
            if (count > 0) {
                filled_ += static_cast<std::size_t>(count);
                return;
            }
            if (count < 0 && errno == EINTR) {
                continue;
            }
            failed_ = count < 0;
            at_end_ = true;
            return;
        }
    }

    std::vector<char> buffer_ = std::vector<char>(2 * kChunk);
    std::size_t filled_ = 0;
    std::size_t taken_ = 0;
    bool at_end_ = false;
    bool failed_ = false;
};

// Reports each line from begin to end: without its newline or a carriage
// return before the newline, and up to a NUL byte in it, as a C caller would
// hand the string over. Each line is NUL-terminated in place.
void ReportLines(const Reporter &reporter, char *begin, char *end, Batch &batch) {
    for (char *line = begin; line < end;) {
        char *newline = static_cast<char *>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        char *const next = newline != nullptr ? newline + 1 : end;
        char *line_end = newline != nullptr ? newline : end;
        if (newline != nullptr && line_end != line && line_end[-1] == '\r') {
            --line_end;
        }
        *line_end = '\0';
        reporter.Report(std::string_view(line), batch);
        line = next;
    }
}

// Where the line after `target` starts, or end.
char *NextLineStart(char *target, char *end) {
    char *const newline = static_cast<char *>(std::memchr(target, '\n', static_cast<std::size_t>(end - target)));
    return newline != nullptr ? newline + 1 : end;
}

// Parsing and formatting cost far more than reading and writing, so each
// chunk is split at line boundaries among threads, and their batches are
// written in order.
class ParallelReporter {
public:
    ParallelReporter(const Reporter &reporter, unsigned threads) : reporter_(reporter), batches_(threads) {}

    void ReportChunk(char *begin, char *end) {
        // A part of less than 64 KiB is not worth a thread.
        const std::size_t parts = std::min(batches_.size(), 1 + static_cast<std::size_t>(end - begin) / (64 << 10));
        std::vector<char *> starts(parts + 1, end);
        starts[0] = begin;
        for (std::size_t i = 1; i < parts; ++i) {
            const std::size_t offset = static_cast<std::size_t>(end - begin) * i / parts;
            starts[i] = std::max(starts[i - 1], NextLineStart(begin + offset, end));
        }
        std::vector<std::thread> helpers;
        for (std::size_t i = 1; i < parts; ++i) {
            if (starts[i] != starts[i + 1]) {
                helpers.emplace_back(
                    [this, &starts, i] { ReportLines(reporter_, starts[i], starts[i + 1], batches_[i]); });
            }
        }
        ReportLines(reporter_, starts[0], starts[1], batches_[0]);
        for (std::thread &helper : helpers) {
            helper.join();
        }
    }

    // Hands each batch's output to `take`, in input order, and empties it.
    template <typename Take>
    void Drain(Take take) {
        for (Batch &batch : batches_) {
            take(batch);
        }
    }

private:
    const Reporter &reporter_;
    std::vector<Batch> batches_;
};

} // namespace

int main(int argc, char **argv) {
    Options options;
    if (const int status = ReadOptions(argc, argv, &options); status >= 0) {
        return status;
    }

    if (std::setlocale(LC_ALL, "") == nullptr) {
        std::fputs(
            "ombel-parse: warning: the environment's locale is not available; "
            "using the C locale\n",
            stderr);
    }
    if (options.locale != nullptr && std::setlocale(LC_NUMERIC, options.locale) == nullptr) {
        return UsageError("locale '" + std::string(options.locale) +
                          "' is not installed; 'locale -a' lists the installed ones");
    }

    std::FILE *plot = nullptr;
    if (options.plot_path != nullptr) {
        plot = std::fopen(options.plot_path, "w");
        if (plot == nullptr) {
            std::fprintf(stderr, "ombel-parse: cannot write %s: %s\n", options.plot_path, std::strerror(errno));
            return kExitUsage;
        }
    }

    const Reporter reporter(options);
    ombel::tool::Plot plotted;
    bool all_valid = true;
    bool write_failed = false;
    const auto take = [&](Batch &batch) {
        write_failed = !batch.out.WriteTo(stdout) || write_failed;
        batch.notes.WriteTo(stderr);
        for (const ombel::tool::PlotPoint &point : batch.points) {
            plotted.Add(point);
        }
        batch.points.clear();
        all_valid = all_valid && batch.all_valid;
        batch.all_valid = true;
    };
    bool read_failed = false;
    if (options.colors.empty()) {
        ParallelReporter parallel(reporter, options.threads);
        ChunkReader reader;
        char *begin;
        char *end;
        while (reader.Next(&begin, &end)) {
            parallel.ReportChunk(begin, end);
            parallel.Drain(take);
        }
        read_failed = reader.failed();
    } else {
        Batch batch;
        for (const char *color : options.colors) {
            reporter.Report(color, batch);
        }
        take(batch);
    }
    int status = all_valid ? kExitAllValid : kExitSomeInvalid;
    if (write_failed || std::fflush(stdout) != 0) {
        std::fputs("ombel-parse: cannot write standard output\n", stderr);
        status = kExitUsage;
    }
    if (read_failed) {
        std::fputs("ombel-parse: cannot read standard input\n", stderr);
        status = kExitUsage;
    }
    if (plot != nullptr) {
        const bool written = plotted.Write(plot);
        if (std::fclose(plot) != 0 || !written) {
            std::fprintf(stderr, "ombel-parse: cannot write %s\n", options.plot_path);
            status = kExitUsage;
        }
        if (plotted.outside() != 0) {
            std::fprintf(stderr,
                         "ombel-parse: %zu of %zu plotted colors lie outside x 0 to 0.8, y 0 to 0.9: drawn as arrows "
                         "on the frame\n",
                         plotted.outside(), plotted.colors());
        }
    }
    return status;
}
