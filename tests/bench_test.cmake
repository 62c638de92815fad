# SPDX-License-Identifier: MIT
# The benchmarks' own behaviour, none of it timed:
#   cmake -DBENCH=path/to/ombel_tool_bench -DTOOL=path/to/ombel-parse -DCASE=name -P bench_test.cmake
#   cmake -DBENCH=path/to/ombel_bench -DCASE=progress -P bench_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

function(run_bench)
    execute_process(COMMAND ${BENCH} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(status "${status}" PARENT_SCOPE)
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

if(CASE STREQUAL "usage")
    run_bench(--help)
    expect("--help: exit status" "${status}" "0")
    expect_match("--help" "${out}" "^usage: ombel_tool_bench PATH/TO/ombel-parse")
    run_bench()
    expect("no argument: exit status" "${status}" "2")
    expect_match("no argument" "${err}" "the path of ombel-parse is missing")
    # "arguments separated by commas|exit status|message"
    set(rows
        "${TOOL},--lines|2|a value must follow --lines"
        "${TOOL},--lines,0|2|--lines takes a whole number from 1"
        "${TOOL},--runs,2x|2|--runs takes a whole number from 1 to 1000"
        "${TOOL},--frob|2|unknown option --frob"
        "${TOOL},${TOOL}|2|one tool only"
        "no-such-tool|1|cannot run no-such-tool: No such file or directory")
    foreach(row IN LISTS rows)
        string(REPLACE "," ";" fields "${row}")
        string(REPLACE "|" ";" fields "${fields}")
        list(POP_BACK fields message)
        list(POP_BACK fields expected_status)
        string(REPLACE ";" " " arguments "${fields}")
        run_bench(${fields})
        expect("${arguments}: exit status" "${status}" "${expected_status}")
        expect_match("${arguments}" "${err}" "${message}")
    endforeach()
elseif(CASE STREQUAL "not-the-tool")
    # A program that writes no line, or lines that are not the tool's, gives
    # no figure.
    foreach(row IN ITEMS "true|wrote 0 lines for 10 colors, 0 of them valid"
                         "cat|wrote 10 lines for 10 colors, 0 of them valid"
                         "false|exited with status 1")
        string(REPLACE "|" ";" fields "${row}")
        list(GET fields 0 name)
        list(GET fields 1 message)
        find_program(program ${name} NO_CACHE REQUIRED)
        run_bench(${program} --lines 10 --runs 1)
        expect("${name}: exit status" "${status}" "1")
        expect_match("${name}" "${err}" "${message}")
        expect("${name}: no figure" "${out}" "")
        unset(program)
    endforeach()
elseif(CASE STREQUAL "goals")
    # Each goal is marked missed exactly when its ratio exceeds it.
    run_bench(${TOOL} --lines 1000 --runs 1)
    expect("exit status" "${status}" "0")
    string(REGEX MATCHALL "ratio [0-9.]+ \\(goal <= [0-9.]+[^)]*\\)" goals "${out}")
    list(LENGTH goals count)
    expect("rows with a goal in\n${out}" "${count}" "2")
    foreach(goal IN LISTS goals)
        string(REGEX MATCH "ratio ([0-9.]+) \\(goal <= ([0-9.]+)(.*)\\)" ignored "${goal}")
        if(CMAKE_MATCH_1 GREATER CMAKE_MATCH_2)
            expect("${goal}" "${CMAKE_MATCH_3}" ", missed")
        else()
            expect("${goal}" "${CMAKE_MATCH_3}" "")
        endif()
    endforeach()
elseif(CASE STREQUAL "progress")
    # One line a case as each finishes, counting up to the cases the filter
    # selects; with repetitions, still one (the median's).
    run_bench("--benchmark_filter=^(sscanf|strtod)/typical$" --benchmark_min_time=0.0001 --benchmark_repetitions=2)
    expect("exit status" "${status}" "0")
    string(REGEX MATCHALL "ombel_bench: [^:]+: [^:]+:" progress "${err}")
    expect("progress lines in\n${err}" "${progress}"
        "ombel_bench: 1 of 2: sscanf/typical:;ombel_bench: 2 of 2: strtod/typical:")
else()
    message(FATAL_ERROR "no case ${CASE}")
endif()
