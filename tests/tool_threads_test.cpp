// SPDX-License-Identifier: MIT
// ombel-parse's default thread count follows the CPUs the process may run
// on, as taskset or a container's CPU set limits them, not the machine's.
#include <gtest/gtest.h>
#include <sched.h>

#include <vector>

#include "report.h"

namespace {

TEST(ToolThreads, DefaultFollowsTheCpuSet) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            cpus.push_back(cpu);
        }
    }
    EXPECT_EQ(ombel::tool::DefaultThreadCount(), std::min<std::size_t>(cpus.size(), 8));
    // As under taskset -c with one CPU, then with two where there are.
    for (std::size_t keep = 1; keep <= std::min<std::size_t>(cpus.size(), 2); ++keep) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (std::size_t i = 0; i < keep; ++i) {
            CPU_SET(cpus[i], &some);
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(ombel::tool::DefaultThreadCount(), keep);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
}

} // namespace
