// SPDX-License-Identifier: MIT
// How ombel-parse keeps up with a pipeline: the time it takes for a million
// stored colors (17 significant digits per number) read from standard input,
// against parsing the same lines in memory through the descriptor, in text
// and in JSON. Prints both times and their ratios; judges nothing.
//
// Usage: ombel_tool_bench PATH/TO/ombel-parse [--lines N] [--runs R]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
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

// Runs the tool with standard input from `input` and standard output to
// /dev/null; returns the wall time.
double ToolSeconds(const char *tool, const char *input, bool json, bool one_thread) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv{const_cast<char *>(tool)};
    char json_option[] = "--json";
    char threads_option[] = "--threads=1";
    if (json) {
        argv.push_back(json_option);
    }
    if (one_thread) {
        argv.push_back(threads_option);
    }
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t child;
    if (posix_spawn(&child, tool, &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("ombel_tool_bench: cannot start the tool");
        std::exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "ombel_tool_bench: the tool failed (status %d)\n", status);
        std::exit(1);
    }
    return elapsed.count();
}

template <typename Measure>
double Fastest(int runs, Measure measure) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        best = std::min(best, measure());
    }
    return best;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fputs("usage: ombel_tool_bench PATH/TO/ombel-parse [--lines N] [--runs R]\n", stderr);
        return 2;
    }
    const char *const tool = argv[1];
    std::size_t count = 1000000;
    int runs = 5;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--lines") == 0) {
            count = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::atoi(argv[i + 1]);
        }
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

    const double memory = Fastest(runs, [&] { return InMemorySeconds(lines); });
    const double text = Fastest(runs, [&] { return ToolSeconds(tool, input, false, false); });
    const double json = Fastest(runs, [&] { return ToolSeconds(tool, input, true, false); });
    const double text_one = Fastest(runs, [&] { return ToolSeconds(tool, input, false, true); });
    const double json_one = Fastest(runs, [&] { return ToolSeconds(tool, input, true, true); });
    unlink(input);

    std::printf("%zu stored colors (17 significant digits per number), fastest of %d runs\n", count, runs);
    std::printf("  %-32s  %8.1f ms  %6.1f ns/line\n", "in memory through the descriptor", memory * 1e3,
                memory * 1e9 / count);
    const auto row = [&](const char *name, double seconds, const char *goal) {
        std::printf("  %-32s  %8.1f ms  %6.1f ns/line  ratio %.2f%s\n", name, seconds * 1e3, seconds * 1e9 / count,
                    seconds / memory, goal);
    };
    row("ombel-parse, text", text, " (goal <= 3)");
    row("ombel-parse --json", json, " (goal <= 4)");
    row("ombel-parse --threads=1, text", text_one, "");
    row("ombel-parse --threads=1 --json", json_one, "");
    std::printf("  (ombel-parse uses %u threads here by default)\n", std::min(std::thread::hardware_concurrency(), 8u));
    return 0;
}
