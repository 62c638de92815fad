// SPDX-License-Identifier: MIT
// options.cpp - the usage text, the long options, and the arguments read
// with getopt_long, whose own messages would quote them raw: the tool says
// what is wrong, with the argument escaped.
#include "options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "ombel.h"
#include "output.h"

namespace ombel::tool {
namespace {

// The largest --max-line-length: the reader adds to the limit without
// overflow.
constexpr std::size_t kMostMaxLineLength = std::numeric_limits<std::size_t>::max() / 2;

constexpr unsigned kMostThreads = 256;

// The count `text` gives, from 1 to `most`; 0 when it gives none: digits
// alone, as strtoull would take a sign or spaces.
unsigned long long CountOf(const std::string &text, unsigned long long most) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    errno = 0;
    const unsigned long long count = std::strtoull(text.c_str(), nullptr, 10);
    return errno == ERANGE || count > most ? 0 : count;
}

const char kUsage[] =
    "usage: ombel-parse [-j|--json] [-s|--show] [--color[=WHEN]] [-c|--canonical]\n"
    "                   [-q|--quiet] [--strict] [-p|--plot FILE.svg]\n"
    "                   [-l|--locale NAME] [-t|--threads N]\n"
    "                   [--max-line-length=BYTES] [--] [COLOR...]\n"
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
    "                       numbers as JSON writes them, with '.'; the\n"
    "                       reasons of invalid strings, and what a string had\n"
    "                       after its third number, go to standard error\n"
    "                       (with --json: a \"canonical\" member)\n"
    "  -q, --quiet          print nothing, not even the reasons: the exit status\n"
    "                       alone tells; wins over --json, --show, --canonical\n"
    "                       and --plot -, while --plot FILE.svg is still written\n"
    "      --strict         a valid string whose parse ignored text after its\n"
    "                       third number does not pass: reason ignored-text,\n"
    "                       exit status 1; the verdict shown stays the module's\n"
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
    "copy-failed, y-out-of-range, line-too-long, ignored-text. See ombel-parse(1).\n"
    "\n"
    "Exit status: 0 when every string is valid, 1 when any is not, 2 on a\n"
    "usage or I/O error or when memory runs out.\n";

// Hands back the exit status so that a caller can report and leave in one return statement. The
// message goes out as it is, so callers pass text from the command line through EscapedText first.
int UsageError(const std::string &message) {
    std::fprintf(stderr, "ombel-parse: %s\n", message.c_str());
    std::fputs("Try 'ombel-parse --help' for more information.\n", stderr);
    return kExitTrouble;
}

std::string VersionText() {
    return "ombel-parse (Ombel) " + std::to_string(OMBEL_VERSION_MAJOR) + "." + std::to_string(OMBEL_VERSION_MINOR) +
           "." + std::to_string(OMBEL_VERSION_PATCH) + "\n";
}

// Long options without a short form.
constexpr int kColorOption = 256;
constexpr int kMaxLineLengthOption = 257;
constexpr int kStrictOption = 258;

const option kLongOptions[] = {
    {"json", no_argument, nullptr, 'j'},
    {"show", no_argument, nullptr, 's'},
    {"color", optional_argument, nullptr, kColorOption},
    {"canonical", no_argument, nullptr, 'c'},
    {"quiet", no_argument, nullptr, 'q'},
    {"strict", no_argument, nullptr, kStrictOption},
    {"plot", required_argument, nullptr, 'p'},
    {"locale", required_argument, nullptr, 'l'},
    {"threads", required_argument, nullptr, 't'},
    {"max-line-length", required_argument, nullptr, kMaxLineLengthOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// A ':' after a letter means it requires an argument, which must agree with that option's entry in
// kLongOptions. As the string does not begin with ':', a missing argument comes back as '?', like
// an unknown option, and OptionProblem tells them apart.
constexpr const char kShortOptions[] = "jscqp:l:t:hV";

// Whether `code` names one of the short options: a long option's code past
// a byte, or the ':' that marks an argument, names none.
bool IsShortOption(int code) {
    // The range is tested before strchr, which converts its argument to char: 0, and 256 cut down
    // to 0, would match the string's terminating null and pass for an option.
    return code > 0 && code <= 0xFF && code != ':' && std::strchr(kShortOptions, code) != nullptr;
}

// What getopt_long, whose own messages would quote the argument raw, found
// wrong when it returned '?' with `problem_option` in optopt, after reading
// `element`.
std::string OptionProblem(int problem_option, const std::string &element) {
    // A byte that names no short option; `element` may be the argument
    // before it, as getopt moves on only after a group's last letter.
    if (problem_option > 0 && problem_option <= 0xFF && !IsShortOption(problem_option)) {
        // The byte can be anything the user typed, so it is escaped: a byte 0x07 is shown as \x07.
        return "invalid option -- '" + EscapedText(std::string(1, static_cast<char>(problem_option))) + "'";
    }
    // getopt_long leaves 0 in optopt for an unknown or ambiguous long name, and the option's code
    // for a known one used wrongly. So a nonzero code outside a "--" element is a known letter,
    // such as the t of "-jt", whose argument is missing.
    const bool long_form = element.compare(0, 2, "--") == 0;
    if (problem_option != 0 && !long_form) {
        return std::string("option requires an argument -- '") + static_cast<char>(problem_option) + "'";
    }
    // A long option: known, with an argument too many or too few; or
    // unknown, as no option's name or a leading part of several.
    const std::string name = element.substr(2, element.find('=') - 2);
    // An empty name has to be caught before the loop: comparing zero characters matches every
    // table entry, and the element would be reported as ambiguous.
    if (name.empty()) {
        return "unrecognized option '" + EscapedText(element) + "'"; // "--=x" names no option
    }
    std::string matches;
    int count = 0;
    for (const option &candidate : kLongOptions) {
        if (candidate.name == nullptr) {
            continue;
        }
        // For "--json=1" the code is 'j', and the entry's no_argument selects "doesn't allow an
        // argument"; a final "--plot" gets the other wording. The name comes from the table, so an
        // abbreviation is reported in full.
        if (problem_option != 0 && candidate.val == problem_option) {
            return std::string("option '--") + candidate.name +
                   (candidate.has_arg == no_argument ? "' doesn't allow an argument" : "' requires an argument");
        }
        // Compares only as many characters as were typed: "--c" matches color and canonical, which
        // makes count 2 and lists both names.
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

// Why two options given cannot both apply, or "" when they can. --quiet
// wins over the others, which then ask for nothing.
std::string ConflictOf(const Options &options, bool color_asked) {
    if (options.quiet) {
        return "";
    }
    const bool plot_to_standard_output = options.plot_path != nullptr && std::strcmp(options.plot_path, "-") == 0;
    if (plot_to_standard_output) {
        // The picture takes the place of the lines.
        if (options.json) {
            return "--plot - and --json cannot both apply: the plot takes the place of the JSON lines on standard "
                   "output";
        }
        if (options.canonical) {
            return "--plot - and --canonical cannot both apply: the plot takes the place of the canonical strings on "
                   "standard output";
        }
        if (options.show) {
            return "--plot - and --show cannot both apply: the plot takes the place of the lines that would show the "
                   "chromaticity and sRGB";
        }
    }
    if (options.canonical && options.show && !options.json) {
        return "--canonical and --show cannot both apply: the canonical strings have no chromaticity or sRGB; with "
               "--json both are members of each object";
    }
    // --color=always asks for swatches; never and auto ask for none.
    if (color_asked && options.json) {
        return "--color=always and --json cannot both apply: JSON holds no swatches";
    }
    if (color_asked && options.canonical) {
        return "--color=always and --canonical cannot both apply: the canonical strings have no swatches";
    }
    if (color_asked && plot_to_standard_output) {
        return "--color=always and --plot - cannot both apply: the plot takes the place of the lines with swatches";
    }
    return "";
}

// The values --color takes.
bool IsColorWhen(const char *text) {
    // Exact, case-sensitive matches; the words must stay the same as those the --color case in
    // ReadOptions accepts.
    return std::strcmp(text, "auto") == 0 || std::strcmp(text, "always") == 0 || std::strcmp(text, "never") == 0;
}

} // namespace

int ReadOptions(int argc, char **argv, Options *options) {
    std::vector<char *> args(argv, argv + argc + 1);
    opterr = 0; // the tool says what is wrong, with the argument escaped
    bool color_asked = false;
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
            case kStrictOption:
                options->strict = true;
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
                    options->color_when = ColorWhen::kAlways;
                } else if (value == "auto") {
                    options->color_when = ColorWhen::kAuto;
                } else if (value == "never") {
                    options->color_when = ColorWhen::kNever;
                } else {
                    return UsageError("--color takes auto, always or never, not '" + EscapedText(value) + "'");
                }
                color_asked = options->color_when == ColorWhen::kAlways; // the last --color counts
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
                const unsigned long long threads = CountOf(value, kMostThreads);
                if (threads == 0) {
                    return UsageError("--threads takes a number from 1 to " + std::to_string(kMostThreads) + ", not '" +
                                      EscapedText(value) + "'");
                }
                options->threads = static_cast<unsigned>(threads);
                break;
            }
            case kMaxLineLengthOption: {
                const unsigned long long bytes = CountOf(value, kMostMaxLineLength);
                if (bytes == 0) {
                    return UsageError("--max-line-length takes a number of bytes from 1 to " +
                                      std::to_string(kMostMaxLineLength) + ", not '" + EscapedText(value) + "'");
                }
                options->max_line_length = static_cast<std::size_t>(bytes);
                break;
            }
            // The first of them ends the reading: what follows is not looked at.
            case 'h':
                options->print_only = kUsage;
                return -1;
            case 'V':
                options->print_only = VersionText();
                return -1;
            default:
                return UsageError(OptionProblem(optopt, args[static_cast<std::size_t>(optind) - 1]));
        }
    }
    if (const std::string conflict = ConflictOf(*options, color_asked); !conflict.empty()) {
        return UsageError(conflict);
    }
    options->strings.assign(args.begin() + optind, args.begin() + argc);
    return -1;
}

} // namespace ombel::tool
