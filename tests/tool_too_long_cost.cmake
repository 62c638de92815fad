# SPDX-License-Identifier: MIT
# Lines past --max-line-length cost no more than lines parsed: the same
# input, run once with a limit below its lines' length and once with one
# that parses them, takes at most twice the instructions (callgrind, one
# thread) and the system calls (strace, two threads), and starts as many
# threads. Two inputs: short lines each followed by one too long, where any
# work the reader or the output does for each line too long shows at once,
# and lines all too long, more than a chunk's buffer holds.
#   cmake -DTOOL=path -DVALGRIND=valgrind [-DSTRACE=strace] -DWORK_DIR=dir
#         -P tool_too_long_cost.cmake
# Without strace the system calls are not counted, and it prints "SKIPPED:".
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)
file(MAKE_DIRECTORY ${WORK_DIR})

# The instructions of one run of the tool on `input` with `args`.
function(count_instructions variable input)
    set(out ${WORK_DIR}/too-long-cost.callgrind)
    execute_process(COMMAND ${VALGRIND} --tool=callgrind --callgrind-out-file=${out} ${TOOL} ${ARGN}
        INPUT_FILE ${input} OUTPUT_FILE /dev/null RESULT_VARIABLE status ERROR_VARIABLE err)
    if(NOT status MATCHES "^[01]$")
        message(FATAL_ERROR "callgrind of ${ARGN}: exit status ${status}\n${err}")
    endif()
    file(STRINGS ${out} totals REGEX "^(summary|totals):")
    list(GET totals 0 total)
    string(REGEX REPLACE "^[a-z]+: *([0-9]+).*" "\\1" total "${total}")
    set(${variable} ${total} PARENT_SCOPE)
endfunction()

# The system calls of one run, and the threads it started.
function(count_system_calls calls_variable threads_variable input)
    set(out ${WORK_DIR}/too-long-cost.strace)
    execute_process(COMMAND ${STRACE} -f -c -o ${out} ${TOOL} ${ARGN}
        INPUT_FILE ${input} OUTPUT_FILE /dev/null RESULT_VARIABLE status ERROR_VARIABLE err)
    if(NOT status MATCHES "^[01]$")
        message(FATAL_ERROR "strace of ${ARGN}: exit status ${status}\n${err}")
    endif()
    # strace -c's table: % time, seconds, usecs/call, calls, errors (or
    # nothing), the call's name.
    file(STRINGS ${out} rows REGEX " (total|clone|clone3)$")
    set(threads 0)
    foreach(row IN LISTS rows)
        string(REGEX REPLACE "^ *[0-9.]+ +[0-9.]+ +[0-9]+ +([0-9]+) .*" "\\1" calls "${row}")
        if(row MATCHES " total$")
            set(${calls_variable} ${calls} PARENT_SCOPE)
        else()
            math(EXPR threads "${threads} + ${calls}")
        endif()
    endforeach()
    set(${threads_variable} ${threads} PARENT_SCOPE)
endfunction()

function(expect_at_most_twice what too_long parsed)
    math(EXPR most "2 * ${parsed}")
    if(too_long GREATER most)
        message(FATAL_ERROR "${what}: ${too_long} for the lines too long, more than twice the ${parsed} for "
            "the lines parsed")
    endif()
    message(STATUS "${what}: ${too_long} for the lines too long, ${parsed} for the lines parsed")
endfunction()

# name | line or lines repeated | times | a limit they are too long for | one they are parsed with
set(inputs
    "alternating|CIEXYZ:0.1/0.2/0.3\nCIEXYZ:0.1/0.2/0.3 too long\n|30000|20|30"
    "too long|CIEXYZ:0.25/0.5/0.75,xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n|100000|100|101")
foreach(input IN LISTS inputs)
    string(REPLACE "|" ";" input "${input}")
    list(GET input 0 name)
    list(GET input 1 lines)
    list(GET input 2 times)
    list(GET input 3 too_long_limit)
    list(GET input 4 parsed_limit)
    string(REPLACE "\\n" "\n" lines "${lines}")
    string(REPEAT "${lines}" ${times} text)
    set(file ${WORK_DIR}/too-long-cost.in)
    file(WRITE ${file} "${text}")

    # The system calls first: they run at full speed, and so a cost in step
    # with the square of the input fails there soonest.
    if(STRACE)
        count_system_calls(too_long too_long_threads ${file} --threads=2 --max-line-length=${too_long_limit})
        count_system_calls(parsed parsed_threads ${file} --threads=2 --max-line-length=${parsed_limit})
        expect_at_most_twice("${name}: system calls" ${too_long} ${parsed})
        expect("${name}: threads started" ${too_long_threads} ${parsed_threads})
    endif()
    count_instructions(too_long ${file} --threads=1 --max-line-length=${too_long_limit})
    count_instructions(parsed ${file} --threads=1 --max-line-length=${parsed_limit})
    expect_at_most_twice("${name}: instructions" ${too_long} ${parsed})
endforeach()
if(NOT STRACE)
    message(STATUS "SKIPPED: no strace to count the system calls")
endif()
