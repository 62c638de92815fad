// SPDX-License-Identifier: MIT
// How ombel-parse keeps up with a pipeline: the time it takes for a million
// stored colors (17 significant digits per number) read from standard input,
// against parsing the same lines in memory through the descriptor, in text
// and in JSON. Prints both times and their ratios, and marks a ratio that
// misses its goal; judges nothing else. Each way of running the tool is
// first checked to write one valid line per color, so that a figure always
// stands for the work.
//
// Usage: ombel_tool_bench PATH/TO/ombel-parse [--lines N] [--runs R]
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ombel.h"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Colors as a program that stores them exactly writes them.
std::vector<std::string> StoredColors(std::size_t count) {
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> component(0.0, 1.0);
    std::vector<std::string> lines;
    lines.reserve(count);
    char text[128];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(text, sizeof text, "%s:%.17g/%.17g/%.17g", _OmbelCIEXYZ_prefix, component(random),
                      component(random), component(random));
        lines.emplace_back(text);
    }
    return lines;
}

double InMemorySeconds(const std::vector<std::string> &lines) {
    const auto start = Clock::now();
    int valid = 0;
    for (const std::string &line : lines) {
        OmbelColor color;
        valid += OmbelCIEXYZColorSpace.parse(line.c_str(), &color);
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    if (valid != static_cast<int>(lines.size())) {
        std::fprintf(stderr, "ombel_tool_bench: %d of %zu lines valid\n", valid, lines.size());
        std::exit(1);
    }
    return elapsed.count();
}

// One way of running the tool, and the ratio to parsing in memory that it
// should keep within (0: none).
struct Mode {
    const char *name;
    bool json;
    bool one_thread;
    double goal;
};

// Starts the tool in `mode` with standard input from `input` and standard
// output to `output_fd`; exits when it cannot.
pid_t StartTool(const char *tool, const char *input, const Mode &mode, int output_fd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input, O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
    std::vector<char *> argv{const_cast<char *>(tool)};
    char json_option[] = "--json";
    char threads_option[] = "--threads=1";
    if (mode.json) {
        argv.push_back(json_option);
    }
    if (mode.one_thread) {
        argv.push_back(threads_option);
    }
    argv.push_back(nullptr);
    pid_t child;
    const int error = posix_spawn(&child, tool, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "ombel_tool_bench: cannot start %s: %s\n", tool, std::strerror(error));
        std::exit(1);
    }
    return child;
}

// The command as a person would type it, for messages.
std::string CommandLine(const char *tool, const Mode &mode) {
    return std::string(tool) + (mode.json ? " --json" : "") + (mode.one_thread ? " --threads=1" : "");
}

void AwaitTool(pid_t child, const char *tool, const Mode &mode) {
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "ombel_tool_bench: %s ended on signal %d\n", CommandLine(tool, mode).c_str(),
                     WTERMSIG(status));
        std::exit(1);
    }
    if (WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "ombel_tool_bench: %s exited with status %d\n", CommandLine(tool, mode).c_str(),
                     WEXITSTATUS(status));
        std::exit(1);
    }
}

// The wall time of one run, its output thrown away.
double ToolSeconds(const char *tool, const char *input, const Mode &mode) {
    const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const auto start = Clock::now();
    const pid_t child = StartTool(tool, input, mode, null_fd);
    AwaitTool(child, tool, mode);
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    close(null_fd);
    return elapsed.count();
}

// One untimed run whose output is read back: a line for each input color,
// each saying valid, as every stored color is. A program that is not the
// tool, or a tool that drops lines, gives no figure.
void CheckOutput(const char *tool, const char *input, const Mode &mode, std::size_t count) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        std::perror("ombel_tool_bench: cannot make a pipe");
        std::exit(1);
    }
    const pid_t child = StartTool(tool, input, mode, ends[1]);
    close(ends[1]);
    const std::string_view verdict = mode.json ? "\"result\":1," : "\tvalid\t";
    std::size_t lines = 0;
    std::size_t valid = 0;
    std::string pending;
    std::vector<char> chunk(1 << 20);
    for (;;) {
        const ssize_t got = read(ends[0], chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        pending.append(chunk.data(), static_cast<std::size_t>(got));
        std::size_t begin = 0;
        for (std::size_t end; (end = pending.find('\n', begin)) != std::string::npos; begin = end + 1) {
            ++lines;
            if (std::string_view(pending).substr(begin, end - begin).find(verdict) != std::string_view::npos) {
                ++valid;
            }
        }
        pending.erase(0, begin);
    }
    close(ends[0]);
    AwaitTool(child, tool, mode);
    if (lines != count || valid != count || !pending.empty()) {
        std::fprintf(stderr, "ombel_tool_bench: %s wrote %zu lines for %zu colors, %zu of them valid%s\n",
                     CommandLine(tool, mode).c_str(), lines, count, valid,
                     pending.empty() ? "" : ", and an unfinished last line");
        std::exit(1);
    }
}

template <typename Measure>
double Fastest(int runs, Measure measure) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        best = std::min(best, measure());
    }
    return best;
}

constexpr const char kUsage[] = "usage: ombel_tool_bench PATH/TO/ombel-parse [--lines N] [--runs R]\n";

constexpr const char kHelp[] =
    "Times ombel-parse on N stored colors (default 1000000) read from standard\n"
    "input, fastest of R runs (default 5), against parsing them in memory: in\n"
    "text and JSON, on the default threads and on one. A ratio past its goal is\n"
    "marked \"missed\". Before timing, checks that the tool writes one valid line\n"
    "per color.\n";

[[noreturn]] void UsageError(const char *problem, const char *argument) {
    std::fprintf(stderr, "ombel_tool_bench: %s%s\n%s", problem, argument, kUsage);
    std::exit(2);
}

// A whole number from 1 up to `highest`, all of `text`.
unsigned long long CountArgument(const char *option, const char *text, unsigned long long highest) {
    char *end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (!std::isdigit(static_cast<unsigned char>(text[0])) || *end != '\0' || errno != 0 || value < 1 ||
        value > highest) {
        std::fprintf(stderr, "ombel_tool_bench: %s takes a whole number from 1 to %llu, not '%s'\n%s", option, highest,
                     text, kUsage);
        std::exit(2);
    }
    return value;
}

// The threads the tool starts by default: one for each CPU this process may
// run on, up to 8.
unsigned DefaultThreads() {
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) {
        return 1;
    }
    return std::min(static_cast<unsigned>(CPU_COUNT(&cpus)), 8u);
}

} // namespace

int main(int argc, char **argv) {
    const char *tool = nullptr;
    std::size_t count = 1000000;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        const char *const argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argument, "--lines") == 0 || std::strcmp(argument, "--runs") == 0) {
            if (i + 1 == argc) {
                UsageError("a value must follow ", argument);
            }
            if (argument[2] == 'l') {
                count = CountArgument(argument, argv[++i], 1000000000);
            } else {
                runs = static_cast<int>(CountArgument(argument, argv[++i], 1000));
            }
        } else if (argument[0] == '-') {
            UsageError("unknown option ", argument);
        } else if (tool != nullptr) {
            UsageError("one tool only, not also ", argument);
        } else {
            tool = argument;
        }
    }
    if (tool == nullptr) {
        UsageError("the path of ombel-parse is missing", "");
    }
    if (access(tool, X_OK) != 0) {
        std::fprintf(stderr, "ombel_tool_bench: cannot run %s: %s\n", tool, std::strerror(errno));
        return 1;
    }

    const std::vector<std::string> lines = StoredColors(count);
    const char *const folder = std::getenv("TMPDIR");
    std::string input_path =
        std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/ombel_tool_bench_XXXXXX";
    char *const input = input_path.data();
    const int fd = mkstemp(input);
    if (fd < 0) {
        std::perror("ombel_tool_bench: cannot make the input file");
        return 1;
    }
    std::FILE *file = fdopen(fd, "w");
    for (const std::string &line : lines) {
        std::fputs(line.c_str(), file);
        std::fputc('\n', file);
    }
    std::fclose(file);

    const Mode modes[] = {
        {"ombel-parse, text", false, false, 3},
        {"ombel-parse --json", true, false, 4},
        {"ombel-parse --threads=1, text", false, true, 0},
        {"ombel-parse --threads=1 --json", true, true, 0},
    };
    for (const Mode &mode : modes) {
        CheckOutput(tool, input, mode, count);
    }
    const double memory = Fastest(runs, [&] { return InMemorySeconds(lines); });
    double seconds[std::size(modes)];
    for (std::size_t m = 0; m < std::size(modes); ++m) {
        seconds[m] = Fastest(runs, [&] { return ToolSeconds(tool, input, modes[m]); });
    }
    unlink(input);

    std::printf("%zu stored colors (17 significant digits per number), fastest of %d runs\n", count, runs);
    std::printf("  %-32s  %8.1f ms  %6.1f ns/line\n", "in memory through the descriptor", memory * 1e3,
                memory * 1e9 / count);
    for (std::size_t m = 0; m < std::size(modes); ++m) {
        const double ratio = seconds[m] / memory;
        std::printf("  %-32s  %8.1f ms  %6.1f ns/line  ratio %.2f", modes[m].name, seconds[m] * 1e3,
                    seconds[m] * 1e9 / count, ratio);
        if (modes[m].goal > 0) {
            std::printf(" (goal <= %g%s)", modes[m].goal, ratio > modes[m].goal ? ", missed" : "");
        }
        std::printf("\n");
    }
    std::printf("  (ombel-parse uses %u threads here by default)\n", DefaultThreads());
    return 0;
}
