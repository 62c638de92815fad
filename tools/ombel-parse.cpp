// SPDX-License-Identifier: MIT
// ombel-parse - parses CIE XYZ color strings and shows what the module makes
// of each: the verdict, the members it wrote, why it failed, and with
// --show or --plot the color itself.
//
// Strings come from the arguments, or one per line from standard input when
// there are none or one is "-". Exit status: 0 when every string is valid, 1
// when any is not, 2 on a usage or I/O error or when memory runs out.

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "ombel.h"
#include "plot.h"
#include "report.h"

namespace {

using ombel::tool::Batch;
using ombel::tool::EscapedText;
using ombel::tool::NulTerminated;
using ombel::tool::Reporter;

constexpr int kExitAllValid = 0;
constexpr int kExitSomeInvalid = 1;
constexpr int kExitTrouble = 2;

// The largest --max-line-length: the reader adds to the limit without
// overflow.
constexpr std::size_t kMostMaxLineLength = std::numeric_limits<std::size_t>::max() / 2;

const char kUsage[] =
    "usage: ombel-parse [-j|--json] [-s|--show] [--color[=WHEN]] [-c|--canonical]\n"
    "                   [-q|--quiet] [-p|--plot FILE.svg] [-l|--locale NAME]\n"
    "                   [-t|--threads N] [--max-line-length=BYTES] [--] [COLOR...]\n"
    "\n"
    "Parses each CIE XYZ color string (PREFIX:X/Y/Z) and prints one line for\n"
    "it: the string, its verdict (valid or invalid), X, Y and Z ('-' for a\n"
    "member the parse left untouched) and, last, why it is invalid or what a\n"
    "valid one had after its third number. With no COLOR, or for a COLOR '-',\n"
    "reads one string per line from standard input.\n"
    "\n"
    "  -j, --json           print one JSON object per line (JSON Lines)\n"
    "  -s, --show           add the chromaticity x, y and the sRGB value (a '!'\n"
    "                       after it: outside the sRGB gamut, clipped), and a\n"
    "                       swatch when color is on\n"
    "      --color[=WHEN]   swatches in color: auto (the default: on a terminal,\n"
    "                       unless NO_COLOR is set), always (--color alone) or\n"
    "                       never\n"
    "  -c, --canonical      print each string whose numbers were read as it\n"
    "                       should be stored: the prefix, then X/Y/Z as the\n"
    "                       shortest numbers that read back, with '.'; the\n"
    "                       reasons of invalid strings go to standard error\n"
    "                       (with --json: a \"canonical\" member)\n"
    "  -q, --quiet          print nothing, not even the reasons: the exit status\n"
    "                       alone tells; wins over --json, --show, --canonical\n"
    "                       and --plot -, while --plot FILE.svg is still written\n"
    "  -p, --plot FILE.svg  draw the colors on the CIE 1931 xy chromaticity\n"
    "                       diagram, as SVG; '-' writes it to standard output\n"
    "                       in place of the lines\n"
    "  -l, --locale NAME    parse under the numeric locale NAME instead of the\n"
    "                       environment's\n"
    "  -t, --threads N      parse standard input on N threads (default: one for\n"
    "                       each CPU it may run on, up to 8); the output is the\n"
    "                       same\n"
    "      --max-line-length=BYTES\n"
    "                       report a line of standard input longer than BYTES\n"
    "                       (default: 16777216) as invalid, line-too-long, and\n"
    "                       read on after it, rather than hold it\n"
    "  -h, --help           print this text and exit\n"
    "  -V, --version        print the version and exit\n"
    "\n"
    "sRGB has the transfer curve of IEC 61966-2-1 and the matrix of CSS Color 4,\n"
    "derived in double precision from the sRGB primaries and the D65 white\n"
    "(0.3127, 0.3290); XYZ is relative to that white with Y = 1, as CSS\n"
    "xyz-d65 colors are. Reasons: no-colon, wrong-prefix, scan-failed,\n"
    "copy-failed, y-out-of-range, line-too-long. See ombel-parse(1).\n"
    "\n"
    "Exit status: 0 when every string is valid, 1 when any is not, 2 on a\n"
    "usage or I/O error or when memory runs out.\n";

enum class ColorWhen : std::uint8_t { kAuto, kAlways, kNever };

struct Options {
    bool json = false;
    bool show = false;
    bool canonical = false;
    bool quiet = false;
    ColorWhen color = ColorWhen::kAuto;
    const char *locale = nullptr;
    const char *plot_path = nullptr;
    unsigned threads = ombel::tool::DefaultThreadCount();
    std::size_t max_line_length = ombel::tool::kDefaultMaxLineLength;
    std::vector<const char *> colors;
};

int UsageError(const std::string &message) {
    std::fprintf(stderr, "ombel-parse: %s\n", message.c_str());
    std::fputs("Try 'ombel-parse --help' for more information.\n", stderr);
    return kExitTrouble;
}

// Flushes standard output; false, after saying why, when it cannot be
// written.
bool FlushStandardOutput() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "ombel-parse: cannot write standard output: %s\n", std::strerror(errno));
        return false;
    }
    return true;
}

int PrintAndExit(const char *text) {
    std::fputs(text, stdout);
    return FlushStandardOutput() ? kExitAllValid : kExitTrouble;
}

int PrintVersion() {
    char text[64];
    std::snprintf(text, sizeof text, "ombel-parse (Ombel) %d.%d.%d\n", OMBEL_VERSION_MAJOR, OMBEL_VERSION_MINOR,
                  OMBEL_VERSION_PATCH);
    return PrintAndExit(text);
}

// Long options without a short form.
constexpr int kColorOption = 256;
constexpr int kMaxLineLengthOption = 257;

const option kLongOptions[] = {
    {"json", no_argument, nullptr, 'j'},
    {"show", no_argument, nullptr, 's'},
    {"color", optional_argument, nullptr, kColorOption},
    {"canonical", no_argument, nullptr, 'c'},
    {"quiet", no_argument, nullptr, 'q'},
    {"plot", required_argument, nullptr, 'p'},
    {"locale", required_argument, nullptr, 'l'},
    {"threads", required_argument, nullptr, 't'},
    {"max-line-length", required_argument, nullptr, kMaxLineLengthOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

constexpr const char kShortOptions[] = "jscqp:l:t:hV";

// What getopt_long, whose own messages would quote the argument raw, found
// wrong when it returned '?' with `problem_option` in optopt, after reading
// `element`.
std::string OptionProblem(int problem_option, const std::string &element) {
    if (problem_option != 0 && std::strchr(kShortOptions, problem_option) == nullptr) {
        return "invalid option -- '" + EscapedText(std::string(1, static_cast<char>(problem_option))) + "'";
    }
    const bool long_form = element.compare(0, 2, "--") == 0;
    if (problem_option != 0 && !long_form) {
        return std::string("option requires an argument -- '") + static_cast<char>(problem_option) + "'";
    }
    // A long option: known, with an argument too many or too few; or
    // unknown, as no option's name or a leading part of several.
    const std::string name = element.substr(2, element.find('=') - 2);
    std::string matches;
    int count = 0;
    for (const option &candidate : kLongOptions) {
        if (candidate.name == nullptr) {
            continue;
        }
        if (problem_option != 0 && candidate.val == problem_option) {
            return std::string("option '--") + candidate.name +
                   (candidate.has_arg == no_argument ? "' doesn't allow an argument" : "' requires an argument");
        }
        if (std::strncmp(candidate.name, name.c_str(), name.size()) == 0) {
            matches += std::string(" '--") + candidate.name + "'";
            ++count;
        }
    }
    if (count > 1) {
        return "option '" + EscapedText(element) + "' is ambiguous; possibilities:" + matches;
    }
    return "unrecognized option '" + EscapedText(element) + "'";
}

// The values --color takes.
bool IsColorWhen(const char *text) {
    return std::strcmp(text, "auto") == 0 || std::strcmp(text, "always") == 0 || std::strcmp(text, "never") == 0;
}

// Fills *options from argv; returns -1 to go on, or the exit status.
int ReadOptions(int argc, char **argv, Options *options) {
    std::vector<char *> args(argv, argv + argc + 1);
    opterr = 0; // the tool says what is wrong, with the argument escaped
    for (;;) {
        const int option = getopt_long(argc, args.data(), kShortOptions, kLongOptions, nullptr);
        if (option == -1) {
            break;
        }
        const std::string value = optarg != nullptr ? optarg : "";
        switch (option) {
            case 'j':
                options->json = true;
                break;
            case 's':
                options->show = true;
                break;
            case 'c':
                options->canonical = true;
                break;
            case 'q':
                options->quiet = true;
                break;
            case kColorOption:
                if (optarg == nullptr && optind < argc && IsColorWhen(args[static_cast<std::size_t>(optind)])) {
                    // An optional value is only ever joined with '=': the
                    // next argument is a string, and would be read as one.
                    const std::string when = args[static_cast<std::size_t>(optind)];
                    std::string message = "--color takes its value after '=', as --color=";
                    message.append(when).append("; '").append(when).append(
                        "' on its own would be read as a color string");
                    return UsageError(message);
                }
                if (optarg == nullptr || value == "always") {
                    options->color = ColorWhen::kAlways;
                } else if (value == "auto") {
                    options->color = ColorWhen::kAuto;
                } else if (value == "never") {
                    options->color = ColorWhen::kNever;
                } else {
                    return UsageError("--color takes auto, always or never, not '" + EscapedText(value) + "'");
                }
                break;
            case 'p':
                if (value.empty()) {
                    return UsageError("the file name for --plot is empty");
                }
                options->plot_path = optarg;
                break;
            case 'l':
                // An empty name would mean the environment's locale.
                if (value.empty()) {
                    return UsageError("the locale name for --locale is empty");
                }
                options->locale = optarg;
                break;
            case 't': {
                char *end = nullptr;
                const unsigned long threads = std::strtoul(value.c_str(), &end, 10);
                const bool starts_with_digit = !value.empty() && value[0] >= '0' && value[0] <= '9';
                if (!starts_with_digit || *end != '\0' || threads < 1 || threads > 256) {
                    return UsageError("--threads takes a number from 1 to 256, not '" + EscapedText(value) + "'");
                }
                options->threads = static_cast<unsigned>(threads);
                break;
            }
            case kMaxLineLengthOption: {
                // Digits alone: strtoull would take a sign or spaces.
                const bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
                errno = 0;
                const unsigned long long bytes = digits ? std::strtoull(value.c_str(), nullptr, 10) : 0;
                if (!digits || errno == ERANGE || bytes < 1 || bytes > kMostMaxLineLength) {
                    return UsageError("--max-line-length takes a number of bytes from 1 to " +
                                      std::to_string(kMostMaxLineLength) + ", not '" + EscapedText(value) + "'");
                }
                options->max_line_length = static_cast<std::size_t>(bytes);
                break;
            }
            case 'h':
                return PrintAndExit(kUsage);
            case 'V':
                return PrintVersion();
            default:
                return UsageError(OptionProblem(optopt, args[static_cast<std::size_t>(optind) - 1]));
        }
    }
    options->colors.assign(args.begin() + optind, args.begin() + argc);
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

// The environment's numeric locale, as setlocale looks it up.
const char *EnvironmentNumericLocale() {
    for (const char *name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char *const value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return "C";
}

// Where Debian's locales package keeps the sources that localedef compiles.
constexpr const char kLocaleSources[] = "/usr/share/i18n/locales";

// The source a locale name such as de_DE.UTF-8 or sr_RS.UTF-8@latin is
// compiled from: de_DE, sr_RS@latin.
std::string LocaleSource(const std::string &name) {
    const std::size_t dot = name.find('.');
    const std::size_t at = name.find('@');
    const std::string modifier = at == std::string::npos ? "" : name.substr(at);
    return name.substr(0, std::min(dot, at)) + modifier;
}

// Whether the sources are there and none of them is `source`: then no such
// locale can be had. Without the sources nothing is known.
bool HasNoSource(const std::string &source) {
    const bool plain_name = !source.empty() && source.find('/') == std::string::npos && source[0] != '.';
    return access(kLocaleSources, F_OK) == 0 &&
           (!plain_name || access((std::string(kLocaleSources) + "/" + source).c_str(), F_OK) != 0);
}

// The name localedef and /etc/locale.gen know a character set by: `locale
// -a` lists UTF-8 locales as utf8, which neither takes.
std::string CharmapName(const std::string &charset) {
    std::string folded;
    for (const char c : charset) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return folded == "utf8" ? "UTF-8" : charset;
}

// How to get a locale that is not installed, for a name such as
// de_DE.UTF-8, de_DE.utf8 or sr_RS.UTF-8@latin.
std::string HowToInstall(const std::string &name) {
    const std::size_t dot = name.find('.');
    const std::size_t at = name.find('@');
    const bool has_charset = dot != std::string::npos && dot < at;
    const std::string charset = has_charset ? CharmapName(name.substr(dot + 1, at - dot - 1)) : "UTF-8";
    const std::string modifier = at == std::string::npos ? "" : name.substr(at);
    const std::string line_name = has_charset ? name.substr(0, dot) + "." + charset + modifier : name;
    return "  as root: add the line '" + line_name + " " + charset +
           "' to /etc/locale.gen and run locale-gen;\n"
           "  without root: mkdir -p DIR && localedef -i " +
           LocaleSource(name) + " -f " + charset + " DIR/" + name + ", then run with LOCPATH=DIR\n";
}

// Only the numeric locale changes what the tool reads, so only a numeric
// locale that cannot be had is worth a word: an unknown LC_CTYPE, say, or
// an unknown environment's locale that --locale replaces, is not.
bool SetLocales(const char *locale) {
    std::setlocale(LC_ALL, ""); // fails as a whole for one unknown category
    if (locale != nullptr) {
        if (std::setlocale(LC_NUMERIC, locale) == nullptr) {
            const std::string name = EscapedText(locale);
            if (HasNoSource(LocaleSource(locale))) {
                std::fprintf(stderr,
                             "ombel-parse: no locale '%s' exists: it is not installed, and %s holds no source for "
                             "it. 'locale -a' lists the installed locales, 'ls %s' their sources.\n",
                             name.c_str(), kLocaleSources, kLocaleSources);
            } else {
                std::fprintf(stderr,
                             "ombel-parse: locale '%s' is not installed; 'locale -a' lists the installed ones. "
                             "To get it:\n%s",
                             name.c_str(), HowToInstall(name).c_str());
            }
            return false;
        }
    } else if (std::setlocale(LC_NUMERIC, "") == nullptr) {
        std::fprintf(stderr,
                     "ombel-parse: warning: the environment's numeric locale '%s' is not available; "
                     "numbers are read under the C locale\n",
                     EscapedText(EnvironmentNumericLocale()).c_str());
    }
    return true;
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
        batch.out.Clear();
        batch.notes.Clear();
        batch.points.clear();
        batch.all_valid = true;
        batch.lines = 0;
        batch.memory_exhausted = false;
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
        if (!write_failed_ && std::fflush(stdout) != 0) {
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
bool ReportStandardInput(const Reporter &reporter, unsigned threads, std::size_t max_line_length, bool line_at_once,
                         Sink &sink) {
    ombel::tool::ChunkReader reader(STDIN_FILENO, max_line_length);
    ombel::tool::ParallelReporter parallel(reporter, threads);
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
            parallel.ReportLineByLine(begin, end, [&sink](Batch &line) {
                sink.TakeAtOnce(line);
                return !sink.write_failed() && !sink.memory_exhausted();
            });
        } else {
            parallel.ReportChunk(begin, end);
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

int Run(int argc, char **argv) {
    Options options;
    if (const int status = ReadOptions(argc, argv, &options); status >= 0) {
        return status;
    }
    if (!SetLocales(options.locale)) {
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
    report.canonical = options.canonical;
    report.lines = !plot_to_standard_output && !options.quiet;
    report.quiet = options.quiet;
    report.show = options.show;
    report.color = options.show && UsesColor(options.color);
    report.true_color = TakesTrueColor();
    report.plot = plot != nullptr;
    const Reporter reporter(report);

    // On a terminal every line goes out as soon as it is made, which one
    // thread does faster than a terminal shows it.
    const bool line_at_once = report.lines && isatty(STDOUT_FILENO) == 1;
    const unsigned threads = line_at_once ? 1 : options.threads;
    if (options.colors.empty()) {
        options.colors.push_back("-");
    }
    Sink sink;
    Batch batch;
    bool read_failed = false;
    std::string exhausted_at; // the line or argument that memory ran out for
    for (std::size_t i = 0; i < options.colors.size(); ++i) {
        const char *const color = options.colors[i];
        if (std::strcmp(color, "-") == 0) {
            sink.Take(batch);
            read_failed =
                !ReportStandardInput(reporter, threads, options.max_line_length, line_at_once, sink) || read_failed;
            if (sink.memory_exhausted()) {
                exhausted_at = "line " + std::to_string(sink.input_lines() + 1);
            }
        } else {
            reporter.Report(NulTerminated(color), batch);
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
    if (!sink.Flush()) {
        std::fprintf(stderr, "ombel-parse: cannot write standard output: %s\n", std::strerror(sink.write_error()));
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
