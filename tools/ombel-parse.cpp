// SPDX-License-Identifier: MIT
// ombel-parse - parses CIE XYZ color strings and prints what the module
// makes of each.
//
// Strings come from the arguments, or one per line from standard input when
// there are none. Exit status: 0 when every string is valid, 1 when any is
// not, 2 on a usage error.

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ombel.h"

namespace {

constexpr int kExitAllValid = 0;
constexpr int kExitSomeInvalid = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: ombel-parse [--json] [--locale NAME] [--] [COLOR...]\n"
    "\n"
    "Parses each CIE XYZ color string (PREFIX:X/Y/Z) and prints one line for\n"
    "it: the string, its verdict (valid or invalid) and X, Y and Z. With no\n"
    "COLOR, reads one string per line from standard input.\n"
    "\n"
    "  --json         print one JSON object per line instead\n"
    "  --locale NAME  parse under the numeric locale NAME instead of the\n"
    "                 environment's\n"
    "  --help         print this text and exit\n"
    "\n"
    "Exit status: 0 when every string is valid, 1 when any is not, 2 on a\n"
    "usage error.\n";

struct Options {
    bool json = false;
    const char *locale = nullptr;
    std::vector<const char *> colors;
};

int UsageError(const char *message, const char *detail) {
    std::fprintf(stderr, "ombel-parse: %s%s\n", message, detail);
    std::fputs("Try 'ombel-parse --help' for more information.\n", stderr);
    return kExitUsage;
}

// Fills *options from argv; returns -1 to go on, or the exit status.
int ReadOptions(int argc, char **argv, Options *options) {
    bool only_colors = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (only_colors || arg.size() < 2 || arg.substr(0, 2) != "--") {
            options->colors.push_back(argv[i]);
        } else if (arg == "--") {
            only_colors = true;
        } else if (arg == "--json") {
            options->json = true;
        } else if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return kExitAllValid;
        } else if (arg == "--locale") {
            if (i + 1 == argc) {
                return UsageError("--locale needs a locale name", "");
            }
            options->locale = argv[++i];
        } else if (arg.substr(0, 9) == "--locale=") {
            options->locale = argv[i] + 9;
        } else {
            return UsageError("unknown option ", argv[i]);
        }
    }
    return -1;
}

// Shortest text that reads back as the same double, in any locale.
std::string FormatNumber(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// JSON has no token for the non-finite values; they become strings.
std::string JsonNumber(double value) {
    if (std::isnan(value)) {
        return "\"NaN\"";
    }
    if (std::isinf(value)) {
        return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    }
    return FormatNumber(value);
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
std::string JsonString(const char *text) {
    std::string out = "\"";
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    while (*s != '\0') {
        const unsigned char c = *s;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++s;
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
            ++s;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++s;
        } else if (const std::size_t length = Utf8SequenceLength(s); length != 0) {
            out.append(reinterpret_cast<const char *>(s), length);
            s += length;
        } else {
            out += "\\ufffd";
            ++s;
        }
    }
    out += '"';
    return out;
}

// Parses one color string, prints its line and returns its result code.
int Report(const char *text, bool json) {
    OmbelColor color{};
    const int result = OmbelCIEXYZColorSpace.parse(text, &color);
    const auto &xyz = color.components.XYZ;
    std::string line;
    if (json) {
        line = "{\"input\":" + JsonString(text) + ",\"result\":" + std::to_string(result) +
               ",\"format\":" + std::to_string(color.format) + ",\"aux\":" + std::to_string(color.aux) +
               ",\"X\":" + JsonNumber(xyz.X) + ",\"Y\":" + JsonNumber(xyz.Y) + ",\"Z\":" + JsonNumber(xyz.Z) + "}";
    } else {
        line = std::string(text) + '\t' + (result == OMBEL_SUCCESS ? "valid" : "invalid") + '\t' + FormatNumber(xyz.X) +
               '\t' + FormatNumber(xyz.Y) + '\t' + FormatNumber(xyz.Z);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    return result;
}

// Parses each line of standard input; returns whether all were valid, or -1
// when standard input cannot be read.
int ReportStandardInput(bool json) {
    bool all_valid = true;
    char *line = nullptr;
    std::size_t capacity = 0;
    ssize_t length;
    while ((length = getline(&line, &capacity, stdin)) >= 0) {
        if (length > 0 && line[length - 1] == '\n') {
            line[length - 1] = '\0';
        }
        all_valid = Report(line, json) == OMBEL_SUCCESS && all_valid;
    }
    std::free(line);
    if (std::ferror(stdin) != 0) {
        return -1;
    }
    return all_valid ? 1 : 0;
}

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
        return UsageError("unknown locale ", options.locale);
    }

    bool all_valid = true;
    if (options.colors.empty()) {
        const int outcome = ReportStandardInput(options.json);
        if (outcome < 0) {
            std::fputs("ombel-parse: cannot read standard input\n", stderr);
            return kExitUsage;
        }
        all_valid = outcome == 1;
    } else {
        for (const char *color : options.colors) {
            all_valid = Report(color, options.json) == OMBEL_SUCCESS && all_valid;
        }
    }
    if (std::fflush(stdout) != 0) {
        std::fputs("ombel-parse: cannot write standard output\n", stderr);
        return kExitUsage;
    }
    return all_valid ? kExitAllValid : kExitSomeInvalid;
}
