# SPDX-License-Identifier: MIT
# End-to-end cases for ombel-parse:
#   cmake -DTOOL=path -DCASE=name [-DEMULATOR=command] [-DSCRIPT=script]
#         [-DRSVG_CONVERT=rsvg-convert] [-DPYTHON=python3] -DWORK_DIR=dir
#         -DSOURCE_DIR=tests -DVERSION=x.y.z -P tool_test.cmake
# A case that needs a program the machine lacks prints "SKIPPED:". A case is
# its rows in the table below (one run of the tool each, and what it gives),
# then its function, case_<name>, for the checks of other shapes.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)
file(MAKE_DIRECTORY ${WORK_DIR})

function(run_tool)
    cmake_parse_arguments(RUN "" "INPUT;OUTPUT_FILE" "ARGS" ${ARGN})
    if(DEFINED RUN_INPUT)
        file(WRITE ${WORK_DIR}/${CASE}.in "${RUN_INPUT}")
        set(input_option INPUT_FILE ${WORK_DIR}/${CASE}.in)
    else()
        set(input_option INPUT_FILE /dev/null)
    endif()
    if(DEFINED RUN_OUTPUT_FILE)
        set(output_option OUTPUT_FILE ${RUN_OUTPUT_FILE})
    else()
        set(output_option OUTPUT_VARIABLE out)
    endif()
    set(out "")
    execute_process(COMMAND ${EMULATOR} ${TOOL} ${RUN_ARGS} ${input_option} ${output_option}
        RESULT_VARIABLE status ERROR_VARIABLE err)
    set(status "${status}" PARENT_SCOPE)
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

# Splits JSON output into its lines, each parsed back by CMake's JSON parser.
function(json_lines output variable)
    string(REGEX REPLACE "\n$" "" output "${output}")
    string(REPLACE ";" "\\;" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    foreach(line IN LISTS lines)
        string(JSON type ERROR_VARIABLE error TYPE "${line}")
        if(error OR NOT type STREQUAL "OBJECT")
            message(FATAL_ERROR "not a JSON object: ${line}\n${error}")
        endif()
    endforeach()
    set(${variable} "${lines}" PARENT_SCOPE)
endfunction()

# A member of a parsed JSON object: NULL for null, ON or OFF for booleans,
# numbers as the tool wrote them (CMake would reformat them), strings as
# their value.
function(expect_json_member what line member expected)
    string(JSON type ERROR_VARIABLE error TYPE "${line}" ${member})
    if(error)
        message(FATAL_ERROR "${what}: no member ${member} in ${line}")
    elseif(type STREQUAL "NULL")
        set(actual NULL)
    elseif(type STREQUAL "NUMBER")
        string(REGEX MATCH "\"${member}\":([^,}]+)" ignored "${line}")
        set(actual "${CMAKE_MATCH_1}")
    else()
        string(JSON actual GET "${line}" ${member})
    endif()
    expect("${what}: ${member}" "${actual}" "${expected}")
endfunction()

# Runs the tool on a pseudo-terminal, as a person at a terminal sees it.
function(run_on_terminal)
    if(NOT SCRIPT)
        message(STATUS "SKIPPED: no 'script' to make a pseudo-terminal")
        return()
    endif()
    string(JOIN " " command ${EMULATOR} ${TOOL} ${ARGN})
    execute_process(COMMAND ${SCRIPT} -qec "${command}" /dev/null INPUT_FILE /dev/null
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(out "${out}" PARENT_SCOPE)
endfunction()

set(tab "\t")
string(ASCII 27 escape_character)
set(escape "${escape_character}\\[")

# One run of the tool and what it gives: its exit status, and its standard
# output and standard error, each whole or as a pattern it matches (or does
# not). A column left out is not checked; NO_OUTPUT and NO_ERROR ask for
# nothing on that stream. A row runs in the ctest case it names.
#   tool_row(CASE WHAT [INPUT text] [STATUS n] [NO_OUTPUT | OUT text] [OUT_MATCHES pattern...]
#            [NO_ERROR | ERR text] [ERR_MATCHES pattern] [ERR_NO_MATCH pattern] ARGS argument...)
# ARGS comes last, as in run_tool. The input is written whole, so it holds
# no ';'.
function(tool_row case what)
    if(NOT case STREQUAL CASE)
        return()
    endif()
    set(rows_run TRUE PARENT_SCOPE)
    cmake_parse_arguments(PARSE_ARGV 2 ROW "NO_OUTPUT;NO_ERROR" "INPUT;STATUS;OUT;ERR;ERR_MATCHES;ERR_NO_MATCH"
        "OUT_MATCHES;ARGS")
    if(DEFINED ROW_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "${what}: a row holds ${ROW_UNPARSED_ARGUMENTS}")
    endif()
    if(DEFINED ROW_INPUT)
        run_tool(INPUT "${ROW_INPUT}" ARGS ${ROW_ARGS})
    else()
        run_tool(ARGS ${ROW_ARGS})
    endif()
    if(DEFINED ROW_STATUS)
        expect("${what}: exit status" "${status}" "${ROW_STATUS}")
    endif()
    if(ROW_NO_OUTPUT)
        expect("${what}: nothing on standard output" "${out}" "")
    elseif(DEFINED ROW_OUT)
        expect("${what}: standard output" "${out}" "${ROW_OUT}")
    endif()
    foreach(pattern IN LISTS ROW_OUT_MATCHES)
        expect_match("${what}: standard output" "${out}" "${pattern}")
    endforeach()
    if(ROW_NO_ERROR)
        expect("${what}: nothing on standard error" "${err}" "")
    elseif(DEFINED ROW_ERR)
        expect("${what}: standard error" "${err}" "${ROW_ERR}")
    endif()
    if(DEFINED ROW_ERR_MATCHES)
        expect_match("${what}: standard error" "${err}" "${ROW_ERR_MATCHES}")
    endif()
    if(DEFINED ROW_ERR_NO_MATCH)
        expect_no_match("${what}: standard error" "${err}" "${ROW_ERR_NO_MATCH}")
    endif()
endfunction()

# The rows, by case.

# text: the columns of valid and invalid strings. Tab, newline, carriage
# return and backslash in a string are escaped, so that every line has its
# columns; the ignored text is too. (A backslash that ends an argument goes
# last: before the list's next ';' it would escape it.) So are the
# characters a reader cannot see: a string with a zero-width space looks
# valid, and a right-to-left override reverses the columns after it where a
# renderer obeys it. A reason names the character; a character that looks
# like the one wanted is named with what it looks like, in a reason and in
# a valid row's note.
string(ASCII 226 128 139 zero_width_space)
string(ASCII 226 128 174 right_to_left_override)
string(ASCII 226 136 146 minus_sign)
tool_row(text "valid strings" STATUS 0 OUT
    "CIEXYZ:0.25/0.5/0.75${tab}valid${tab}0.25${tab}0.5${tab}0.75${tab}\nCIEXYZ:0,1/0,2/0,3${tab}valid${tab}0.1${tab}0.2${tab}0.3${tab}\n"
    ARGS "CIEXYZ:0.25/0.5/0.75" "CIEXYZ:0,1/0,2/0,3")
tool_row(text "invalid lines" STATUS 1 OUT
    "CIEXYZ:0.25/0.5/0.75${tab}valid${tab}0.25${tab}0.5${tab}0.75${tab}\nCIEXYZ:0/1.5/0${tab}invalid${tab}0${tab}1.5${tab}0${tab}y-out-of-range: Y is 1.5, above 1.00001, the highest valid value\nbad${tab}invalid${tab}-${tab}-${tab}-${tab}no-colon: no ':' follows a leading part\n"
    ARGS "CIEXYZ:0.25/0.5/0.75" "CIEXYZ:0/1.5/0" bad)
tool_row(text "escaped columns" OUT
    "a\\tb\\nc\\rd\\\\e${tab}invalid${tab}-${tab}-${tab}-${tab}no-colon: no ':' follows a leading part\nCIEXYZ:0/\\t1/0${tab}valid${tab}0${tab}1${tab}0${tab}\nCIEXYZ:0/1/0\\tx\\\\${tab}valid${tab}0${tab}1${tab}0${tab}ignored: \"\\tx\\\\\" after the third number\n"
    ARGS "a${tab}b\nc\rd\\e" "CIEXYZ:0/${tab}1/0" "CIEXYZ:0/1/0${tab}x\\")
tool_row(text "hidden characters" OUT "CIE\\xe2\\x80\\x8bXYZ:0.1/0.2/0.3${tab}invalid${tab}-${tab}-${tab}-${tab}\
wrong-prefix: byte 3 of the leading part is U+200B ZERO WIDTH SPACE, invisible, where the prefix \"CIEXYZ\" has 'X'
CIEXYZ:0/2/0 \\xe2\\x80\\xae${tab}invalid${tab}0${tab}2${tab}0${tab}y-out-of-range: Y is 2, above 1.00001, the highest valid value
CIEXYZ:0/0.5/0${tab}valid${tab}0${tab}0.5${tab}0${tab}
"
    ARGS "CIE${zero_width_space}XYZ:0.1/0.2/0.3" "CIEXYZ:0/2/0 ${right_to_left_override}" CIEXYZ:0/0.5/0)
tool_row(text "look-alikes" OUT "CIEXYZ:${minus_sign}0.1/0.5/0.2${tab}invalid${tab}-${tab}-${tab}-${tab}scan-failed: read 0 of 3 numbers; the direct scan and the copy with '.' and ',' exchanged both read 0, stopped at \
byte 7 (U+2212 MINUS SIGN, which looks like '-' but is not one): the first number: no number begins there
CIEXYZ:0.25/0.5/0.75\\xe2\\x80\\xae${tab}valid${tab}0.25${tab}0.5${tab}0.75${tab}ignored: \"\\xe2\\x80\\xae\" \
(U+202E RIGHT-TO-LEFT OVERRIDE, invisible, reorders text) after the third number
"
    ARGS "CIEXYZ:${minus_sign}0.1/0.5/0.2" "CIEXYZ:0.25/0.5/0.75${right_to_left_override}")

# json: a valid and an invalid string's lines, whole.
tool_row(json "valid and invalid" STATUS 1 OUT
    "{\"input\":\"CIEXYZ:0.1/nan/-inf\",\"result\":1,\"format\":1,\"aux\":0,\"X\":0.1,\"Y\":\"NaN\",\"Z\":\"-Infinity\",\"ignored\":null,\"reason\":null,\"offset\":null,\"message\":null}\n{\"input\":\"say \\\"hi\\\"\",\"result\":0,\"format\":null,\"aux\":null,\"X\":null,\"Y\":null,\"Z\":null,\"ignored\":null,\"reason\":\"no-colon\",\"offset\":null,\"message\":\"no ':' follows a leading part\"}\n"
    ARGS --json "CIEXYZ:0.1/nan/-inf" "say \"hi\"")

# locale: the third number ends at a decimal sign the locale does not use,
# and a note says what was ignored.
set(foreign_sign "(a decimal sign the locale does not use ends a number)")
tool_row(locale "C locale cuts the third number" OUT
    "CIEXYZ:0/1/0,5${tab}valid${tab}0${tab}1${tab}0${tab}ignored: \",5\" after the third number ${foreign_sign}\n"
    ARGS "CIEXYZ:0/1/0,5")
tool_row(locale "decimal comma locale reads it" STATUS 0 OUT "CIEXYZ:0/1/0,5${tab}valid${tab}0${tab}1${tab}0.5${tab}
CIEXYZ:0/1/0.5${tab}valid${tab}0${tab}1${tab}0${tab}ignored: \".5\" after the third number ${foreign_sign}
CIEXYZ:0/1/0 and more${tab}valid${tab}0${tab}1${tab}0${tab}ignored: \" and more\" after the third number
"
    ARGS --locale de_DE.UTF-8 "CIEXYZ:0/1/0,5" "CIEXYZ:0/1/0.5" "CIEXYZ:0/1/0 and more")

# stdin: lines of standard input, alone and among the strings.
tool_row(stdin "carriage returns go, a last line without a newline counts" STATUS 1 OUT
    "CIEXYZ:0.25/0.5/0.75${tab}valid${tab}0.25${tab}0.5${tab}0.75${tab}\nCIEXYZ:0/2/0${tab}invalid${tab}0${tab}2${tab}0${tab}y-out-of-range: Y is 2, above 1.00001, the highest valid value\nCIEXYZ:0/1/0${tab}valid${tab}0${tab}1${tab}0${tab}\n"
    INPUT "CIEXYZ:0.25/0.5/0.75\r\nCIEXYZ:0/2/0\nCIEXYZ:0/1/0")
tool_row(stdin "empty input" INPUT "" STATUS 0 NO_OUTPUT)
tool_row(stdin "'-' reads standard input among the strings" OUT
    "CIEXYZ:0/1/0${tab}valid${tab}0${tab}1${tab}0${tab}\nCIEXYZ:0/0.5/0${tab}valid${tab}0${tab}0.5${tab}0${tab}\nCIEXYZ:0/0/0${tab}valid${tab}0${tab}0${tab}0${tab}\n"
    INPUT "CIEXYZ:0/0.5/0\n" ARGS "CIEXYZ:0/1/0" - "CIEXYZ:0/0/0")

# usage: the numeric options' bounds, and the messages of values that do
# not do.
tool_row(usage "bad --threads" STATUS 2 ERR_MATCHES "--threads takes a number from 1 to 256, not '0'"
    ARGS --threads 0 CIEXYZ:0/0/0)
foreach(threads IN ITEMS 1 256)
    tool_row(usage "--threads ${threads}" STATUS 0 OUT "CIEXYZ:0/0/0${tab}valid${tab}0${tab}0${tab}0${tab}\n"
        ARGS --threads ${threads} CIEXYZ:0/0/0)
endforeach()
tool_row(usage "bad --color" STATUS 2 ERR_MATCHES "--color takes auto, always or never, not 'sometimes'"
    ARGS --color=sometimes CIEXYZ:0/0/0)
tool_row(usage "unwritable plot" STATUS 2 ERR_MATCHES "cannot write .*no/such/folder/plot.svg: No such file or directory"
    ARGS --plot ${WORK_DIR}/no/such/folder/plot.svg CIEXYZ:0/0/0)
# The file's name is shown as the text column shows strings.
tool_row(usage "unwritable plot, escape in its name" STATUS 2
    ERR_MATCHES "cannot write .*no/such/\\\\x1bx.svg: No such file" ERR_NO_MATCH "${escape_character}"
    ARGS --plot "${WORK_DIR}/no/such/${escape_character}x.svg" CIEXYZ:0/0/0)
# Short options, abbreviations and "--" before a string that looks like an
# option.
tool_row(usage "-js --jso --sh --" OUT_MATCHES "^{\"input\":\"-CIEXYZ:0/0/0\".*\"inGamut\":null"
    ARGS -js --jso --sh -- -CIEXYZ:0/0/0)

# help: the version the header gives.
tool_row(help "the header's version" STATUS 0 OUT "ombel-parse (Ombel) ${VERSION}\n" ARGS --version)

# show: D65, a color outside the gamut, black, and one not fully read.
tool_row(show "no color when piped" OUT "CIEXYZ:0.9504559270516717/1/1.0890577507598784${tab}valid${tab}0.9504559270516717${tab}1${tab}1.0890577507598784${tab}0.3127${tab}0.3290${tab}#ffffff${tab}
CIEXYZ:0.2/0.6/0.1${tab}valid${tab}0.2${tab}0.6${tab}0.1${tab}0.2222${tab}0.6667${tab}#00f800!${tab}
CIEXYZ:0/0/0${tab}valid${tab}0${tab}0${tab}0${tab}-${tab}-${tab}#000000${tab}
CIEXYZ:0/0.5${tab}invalid${tab}0${tab}0${tab}-${tab}-${tab}-${tab}-${tab}scan-failed: read 2 of 3 numbers; the direct scan read 2, stopped at byte 12 (the end of the string): the string ends after the second number; the copy with '.' and ',' exchanged read 2, stopped at byte 10 (','): the second number ends at ',', a decimal sign the locale does not use
"
    ARGS --show CIEXYZ:0.9504559270516717/1/1.0890577507598784 CIEXYZ:0.2/0.6/0.1 CIEXYZ:0/0/0 CIEXYZ:0/0.5)

# plot: '-' writes the whole document to standard output, in place of the
# lines, with the color's marker.
tool_row(plot "--plot -" STATUS 0 NO_ERROR OUT_MATCHES
    "^<\\?xml version=\"1.0\" encoding=\"UTF-8\"\\?>\n<svg xmlns=\"http://www.w3.org/2000/svg\".*\
<title>CIEXYZ:0.25/0.5/0.75</title>.*</svg>\n$"
    ARGS --plot - CIEXYZ:0.25/0.5/0.75)

# quiet: errors still say what went wrong.
tool_row(quiet "usage error" STATUS 2 ERR_MATCHES "--threads takes a number" ARGS -q --threads 0 CIEXYZ:0/0/0)

# long-lines: a line of --max-line-length bytes, without its newline and a
# carriage return before it, is parsed; a longer one is reported as
# line-too-long and the lines after it are read: here among the lines of a
# chunk, one thread's or several; past a chunk, and on a terminal, in the
# case's function.
set(too_long "${tab}invalid${tab}-${tab}-${tab}-${tab}line-too-long: line")
set(more "bytes, more than --max-line-length allows")
tool_row(long-lines "in a chunk" STATUS 1 OUT "CIEXYZ:0/0.5/0${tab}valid${tab}0${tab}0.5${tab}0${tab}
CIEXYZ:0/0.25/0${too_long} 2 has 15 ${more} (14): not parsed
CIEXYZ:0/0.5/0${tab}valid${tab}0${tab}0.5${tab}0${tab}
CIEXYZ:0/0.75/0${too_long} 4 has 15 ${more} (14): not parsed\n"
    INPUT "CIEXYZ:0/0.5/0\nCIEXYZ:0/0.25/0\nCIEXYZ:0/0.5/0\r\nCIEXYZ:0/0.75/0" ARGS --max-line-length=14)
# Among lines enough for a chunk to be split among threads, each line too
# long named by its own number, in each part, and in input order.
string(REPEAT "CIEXYZ:0/0.5/0\n" 999 parsed)
string(REPEAT "${parsed}CIEXYZ:0/0.5/0 too long\n" 20 too_long_among_many)
set(too_long_numbered "")
foreach(number RANGE 1000 20000 1000)
    string(APPEND too_long_numbered "ombel-parse: CIEXYZ:0/0.5/0 too long: line-too-long: line ${number} has 23 ${more} "
        "(14): not parsed\n")
endforeach()
foreach(threads IN ITEMS 1 4)
    tool_row(long-lines "threads ${threads}: the lines too long" ERR "${too_long_numbered}"
        INPUT "${too_long_among_many}" ARGS --canonical --threads=${threads} --max-line-length=14)
endforeach()
tool_row(long-lines "a limit is a number of bytes" STATUS 2
    ERR_MATCHES "--max-line-length takes a number of bytes from 1 to" ARGS --max-line-length=-1)

# canonical: the canonical form of each string whose numbers were read, Y
# out of range included; the reasons of invalid strings on standard error.
tool_row(canonical "canonical strings" STATUS 1
    OUT "CIEXYZ:0.25/0.5/0.75\nCIEXYZ:1e-320/0.5/-0\nCIEXYZ:-inf/nan/inf\nCIEXYZ:0.25/0.1/0\nCIEXYZ:0/1.5/0\n"
    ERR_MATCHES "^ombel-parse: COLOR 4: ignored: \",1\" after[^\n]*; not in the canonical form\nombel-parse: CIEXYZ:0/1,5/0: y-out-of-range: [^\n]*\nombel-parse: bad: no-colon: [^\n]*\nombel-parse: CIEXYZ:1/2: scan-failed: [^\n]*\n$"
    ARGS --canonical --locale de_DE.UTF-8 "CIEXYZ:0,25/0,5/0,75" "CIE:1e-320/.5/-0" "CIEXYZ:-inf/NaN/INFINITY"
        "CIEXYZ:0x1p-2/0.1/0,1" "CIEXYZ:0/1,5/0" bad "CIEXYZ:1/2")
# What the canonical form drops is told, once a string, by its COLOR or
# line, escaped as the text column is; under de_DE the ',5' is read.
set(dropped_after_a_foreign_sign "after the third number (a decimal sign the locale does not use ends a number); \
not in the canonical form")
tool_row(canonical "dropped text" STATUS 0 OUT "CIEXYZ:0/1/0\n"
    ERR "ombel-parse: COLOR 1: ignored: \",5\" ${dropped_after_a_foreign_sign}\n" ARGS --canonical CIEXYZ:0/1/0,5)
tool_row(canonical "read under de_DE" OUT "CIEXYZ:0/1/5e-1\n" NO_ERROR
    ARGS --canonical --locale de_DE.UTF-8 CIEXYZ:0/1/0,5)
# (ESC c rather than a CSI: an unbalanced '[' would join the list's items
# after it.)
tool_row(canonical "arguments and lines, in order" STATUS 1 ERR "ombel-parse: COLOR 1: ignored: \"#\" after the third number; \
not in the canonical form
ombel-parse: line 2: ignored: \" \\x1bc\" after the third number; not in the canonical form
ombel-parse: CIEXYZ:0/2/0 x: y-out-of-range: Y is 2, above 1.00001, the highest valid value
ombel-parse: COLOR 3: ignored: \" x\" after the third number; not in the canonical form\n"
    INPUT "CIEXYZ:0/0.5/0\nCIEXYZ:0/1/0 ${escape_character}c\n" ARGS --canonical "CIEXYZ:0/1/0#" - "CIEXYZ:0/2/0 x")
# Each number is written as JSON writes it: plain from 1e-6 up to below
# 1e21, the power of ten with its sign beyond, large integers as their
# shortest digits and zeros; in the canonical form, the text and JSON
# columns and the messages alike.
tool_row(canonical "canonical numbers" OUT "CIEXYZ:0/0.00001/1e+21\n" ARGS --canonical CIEXYZ:0/0.00001/1e21)
tool_row(canonical "text columns"
    OUT "CIEXYZ:-0.00001/0.001/1e21${tab}valid${tab}-0.00001${tab}0.001${tab}1e+21${tab}\nCIEXYZ:1152921504606846976/1e-7/-1.5e-7${tab}valid${tab}1152921504606847000${tab}1e-7${tab}-1.5e-7${tab}\n"
    ARGS CIEXYZ:-0.00001/0.001/1e21 CIEXYZ:1152921504606846976/1e-7/-1.5e-7)
tool_row(canonical "JSON numbers, and the message writes them so"
    OUT_MATCHES "\"X\":-0.00001,\"Y\":1000,\"Z\":1e\\+21," "Y is 1000, above" ARGS --json CIEXYZ:-0.00001/1000/1e21)

# strict: the ignored text is escaped as the text column escapes it; from
# standard input, on threads, as from the arguments. Invalid strings keep
# their own reasons.
tool_row(strict "escaped" STATUS 1 OUT "CIEXYZ:0/1/0${tab}valid${tab}0${tab}1${tab}0${tab}
CIEXYZ:0/1/0\\x1bc${tab}valid${tab}0${tab}1${tab}0${tab}ignored-text: the parse ignored \"\\x1bc\" after \
the third number\n"
    INPUT "CIEXYZ:0/1/0\nCIEXYZ:0/1/0${escape_character}c\n" ARGS --strict --threads 2)
tool_row(strict "the module's reasons stay" OUT_MATCHES "${tab}y-out-of-range: [^\n]*\n.*${tab}no-colon: "
    ARGS --strict CIEXYZ:0/2/0,5 bad)

# The checks of other shapes, a function for each case that has them.
function(case_json)
    string(ASCII 1 control)
    string(ASCII 255 not_utf8)
    run_tool(ARGS --json "CIEXYZ:1e-320/0.000001/123456789012345678" "CIEXYZ:${control}${not_utf8}\"\\")
    json_lines("${out}" lines)
    list(GET lines 0 first)
    expect_json_member("round-trip numbers" "${first}" X "1e-320")
    expect_json_member("round-trip numbers" "${first}" Z "123456789012345680")
    list(GET lines 1 second)
    expect_match("control, non-UTF-8 and quoting bytes" "${second}" "\"input\":\"CIEXYZ:\\\\u0001\\\\ufffd\\\\\"\\\\\\\\\"")
endfunction()

function(case_locale)
    run_tool(ARGS --json "CIEXYZ:0/1/0,5")
    expect_json_member("ignored, in JSON" "${out}" ignored ",5")
    run_tool(ARGS --locale=de_DE.UTF-8 --json --show "CIEXYZ:0,25/0,5/1")
    json_lines("${out}" lines)
    expect_json_member("output numbers stay locale-free" "${lines}" X "0.25")
    expect_json_member("output numbers stay locale-free" "${lines}" x "0.1429")
endfunction()

function(case_unknown_locale)
    # A name that no locale source has does not exist; one whose source is
    # there can be compiled, and the message says how. Without the sources
    # (no locales package) every name gets the how-to.
    set(sources /usr/share/i18n/locales)
    run_tool(ARGS --locale xx_NOWHERE "CIEXYZ:0/0/0")
    expect("exit status" "${status}" "2")
    expect("nothing parsed" "${out}" "")
    if(EXISTS ${sources})
        expect("no such locale" "${err}" "ombel-parse: no locale 'xx_NOWHERE' exists: it is not installed, and \
${sources} holds no source for it. 'locale -a' lists the installed locales, 'ls ${sources}' their sources.\n")
    endif()
    if(EXISTS ${sources}/fr_FR OR NOT EXISTS ${sources})
        # LOCPATH names the build's own locales alone, which fr_FR is not.
        run_tool(ARGS --locale fr_FR.UTF-8 "CIEXYZ:0/0/0")
        expect_match("message" "${err}" "locale 'fr_FR.UTF-8' is not installed; 'locale -a' lists the installed ones")
        expect_match("how to get one, as root" "${err}" "'fr_FR.UTF-8 UTF-8' to /etc/locale.gen and run locale-gen")
        expect_match("how to get one, without root" "${err}"
            "mkdir -p DIR && localedef -i fr_FR -f UTF-8 DIR/fr_FR.UTF-8, then run with LOCPATH=DIR")
        # Named as 'locale -a' lists it: localedef and locale.gen take UTF-8
        # by that name alone, and the folder keeps the name asked for.
        run_tool(ARGS --locale fr_FR.utf8 "CIEXYZ:0/0/0")
        expect_match("utf8, as root" "${err}" "'fr_FR.UTF-8 UTF-8' to /etc/locale.gen and run locale-gen")
        expect_match("utf8, without root" "${err}"
            "mkdir -p DIR && localedef -i fr_FR -f UTF-8 DIR/fr_FR.utf8, then run with LOCPATH=DIR")
    endif()
    # A name is shown as the text column shows strings.
    run_tool(ARGS --locale "xx${escape_character}YY" "CIEXYZ:0/0/0")
    expect_match("an escaped name" "${err}" "locale 'xx\\\\x1bYY'")
    expect_no_match("no raw escape" "${err}" "${escape_character}")
    # Only the numeric locale matters: no warning when --locale replaces an
    # unknown environment's locale, or when only LC_CTYPE is unknown.
    set(ENV{LC_ALL} xx_NOWHERE.UTF-8)
    run_tool(ARGS "CIEXYZ:0/1/0")
    expect_match("unknown environment's numeric locale" "${err}"
        "warning: the environment's numeric locale 'xx_NOWHERE.UTF-8' is not available")
    run_tool(ARGS --locale C "CIEXYZ:0/1/0")
    expect("--locale replaces the environment's" "${err}" "")
    # LANG and LC_NUMERIC from outside would name the numeric locale (and a
    # cross build's root may lack it), so the environment holds LC_CTYPE alone.
    unset(ENV{LC_ALL})
    unset(ENV{LANG})
    unset(ENV{LC_NUMERIC})
    set(ENV{LC_CTYPE} xx_NOWHERE.UTF-8)
    run_tool(ARGS "CIEXYZ:0/1/0")
    expect("only LC_CTYPE unknown" "${err}" "")
    set(ENV{LC_ALL} C)
endfunction()

function(case_chunks)
    # Input larger than a read chunk (4 MiB), split among threads, and a
    # line longer than a chunk: the output is the same on any thread count.
    string(REPEAT "CIEXYZ:0.25/0.5/0.75\nCIEXYZ:0,1/0,2/0,3\r\nbad\nCIEXYZ:0/1.5/0\n" 90000 many)
    string(REPEAT " " 5000000 spaces)
    run_tool(INPUT "${many}CIEXYZ:${spaces}1/0.5/0\n${many}CIEXYZ:0/0/0" ARGS --threads 1)
    expect("exit status" "${status}" "1")
    set(one_thread "${out}")
    string(LENGTH "${one_thread}" length)
    if(length LESS 20000000)
        message(FATAL_ERROR "output too short: ${length} bytes")
    endif()
    string(REGEX MATCHALL "\n" newlines "${one_thread}")
    list(LENGTH newlines lines)
    expect("a line out for each line in" "${lines}" "720002")
    foreach(threads IN ITEMS 2 5)
        run_tool(INPUT "${many}CIEXYZ:${spaces}1/0.5/0\n${many}CIEXYZ:0/0/0" ARGS --threads ${threads})
        if(NOT out STREQUAL one_thread)
            message(FATAL_ERROR "--threads ${threads} prints other output than one thread")
        endif()
    endforeach()
endfunction()

function(case_usage)
    # "arguments|message": each is a usage error, exit status 2.
    set(errors
        "--frobnicate|unrecognized option '--frobnicate'"
        "-x|invalid option -- 'x'"
        "--locale|option '--locale' requires an argument"
        # A long option with no letter of its own, the ':' of the short
        # options' list, and a long option with no name.
        "--max-line-length|option '--max-line-length' requires an argument"
        "-:|invalid option -- ':'"
        "--=x|unrecognized option '--=x'"
        # Past a group's first letter getopt still points at the argument
        # before the group.
        "--json|-xj|invalid option -- 'x'"
        "--c|option '--c' is ambiguous"
        "--json=yes|option '--json' doesn't allow an argument"
        "--plot=|the file name for --plot is empty"
        "--locale=|the locale name for --locale is empty"
        "--threads=+3|--threads takes a number from 1 to 256, not '\\+3'"
        # An optional value is joined with '='; apart, it would be a string.
        "--show|--color|never|CIEXYZ:0.1/0.2/0.3|--color takes its value after '=', as --color=never"
        "CIEXYZ:0/0/0|--col|always|'always' on its own would be read as a color string"
        "--color|auto|as --color=auto"
        "--threads=257|--threads takes a number from 1 to 256, not '257'"
        # An argument quoted in a message is escaped as the text column is.
        "--${escape_character}x|unrecognized option '--\\\\x1bx'"
        "-${escape_character}|invalid option -- '\\\\x1b'"
        "--c=${escape_character}|option '--c=\\\\x1b' is ambiguous"
        "--threads=${escape_character}|--threads takes a number from 1 to 256, not '\\\\x1b'"
        # Options that cannot both apply; with --json, --canonical and
        # --show both can.
        "--canonical|--show|CIEXYZ:0/0/0|--canonical and --show cannot both apply: the canonical strings have no \
chromaticity or sRGB"
        "-sc|CIEXYZ:0/0/0|--canonical and --show cannot both apply"
        "--plot|-|--json|--plot - and --json cannot both apply: the plot takes the place of the JSON lines"
        "--plot=-|--canonical|--plot - and --canonical cannot both apply"
        "-p|-|--show|--plot - and --show cannot both apply"
        "--color|--json|--show|--color=always and --json cannot both apply: JSON holds no swatches"
        "--canonical|--color=always|--color=always and --canonical cannot both apply"
        "--color=never|--color|--plot|-|--color=always and --plot - cannot both apply")
    foreach(row IN LISTS errors)
        string(REPLACE "|" ";" fields "${row}")
        list(GET fields -1 message)
        list(REMOVE_AT fields -1)
        run_tool(ARGS ${fields})
        expect("${row}: exit status" "${status}" "2")
        expect_match("${row}" "${err}" "^ombel-parse: .*${message}.*\nTry 'ombel-parse --help'")
        expect_no_match("${row}: no raw escape" "${err}" "${escape_character}")
        expect("${row}: no output" "${out}" "")
    endforeach()
    # Where both can apply, or --quiet wins over the other, or the last
    # --color asks for no swatch: "options|exit status".
    foreach(row IN ITEMS "--json --canonical --show|0" "--quiet --canonical --show|0" "-q --plot - --json|0"
            "--json --color=always --color=never|0" "--json --color=auto|0" "--plot - --quiet --show|0")
        string(REPLACE "|" ";" fields "${row}")
        list(GET fields 0 options)
        list(GET fields 1 expected_status)
        separate_arguments(options UNIX_COMMAND "${options}")
        run_tool(ARGS ${options} CIEXYZ:0/0/0)
        expect("[${row}] exit status" "${status}" "${expected_status}")
        expect("[${row}] no usage error" "${err}" "")
    endforeach()
    # Standard output, then the plot, on a full disk: "arguments,
    # comma-separated|what cannot be written".
    set(full_disk "CIEXYZ:0/0/0|standard output" "--help|standard output" "--version|standard output"
        "--plot,/dev/full,CIEXYZ:0.3/0.3/0.3|/dev/full")
    foreach(row IN LISTS full_disk)
        string(REPLACE "," ";" fields "${row}")
        string(REPLACE "|" ";" fields "${fields}")
        list(GET fields -1 what)
        list(REMOVE_AT fields -1)
        if(what STREQUAL "standard output")
            run_tool(ARGS ${fields} OUTPUT_FILE /dev/full)
        else()
            run_tool(ARGS ${fields})
        endif()
        expect("${row}: exit status" "${status}" "2")
        expect_match("${row}" "${err}" "cannot write ${what}: No space left on device")
    endforeach()
endfunction()

function(case_examples)
    # The README's and the manual page's examples print what they show.
    if(NOT PYTHON)
        message(STATUS "SKIPPED: python3 is needed to read the examples")
        return()
    endif()
    execute_process(COMMAND ${PYTHON} ${SOURCE_DIR}/doc_examples.py ${TOOL} ${SOURCE_DIR}/../README.md
            ${SOURCE_DIR}/../tools/ombel-parse.1.in ${EMULATOR}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    expect("examples as shown${out}${err}" "${status}" "0")
endfunction()

function(case_help)
    run_tool(ARGS --help)
    expect("exit status" "${status}" "0")
    expect_match("help text" "${out}" "usage: ombel-parse")
    expect_match("help text names the sRGB matrix" "${out}" "IEC 61966-2-1 and the matrix of CSS Color 4")
    set(help "${out}")
    run_tool(ARGS -h)
    expect("-h" "${out}" "${help}")
endfunction()

function(case_reasons)
    # Reason, offset and untouched members of each failure class, under each
    # locale, read back from the JSON: "input|reason|offset|X Y Z".
    set(C_cases
        "CIEXYZ0.25/0.5/0.75|no-colon|NULL|NULL NULL NULL"
        "CIEXYz:0.25/0.5/0.75|wrong-prefix|5|NULL NULL NULL"
        "CIEXYZ:1e/0.5/0|scan-failed|9|NULL NULL NULL"
        "CIEXYZ:0.25/0,5/0.75|scan-failed|13|0 0 NULL"
        "CIEXYZ:0.25/0.5|scan-failed|15|0 0.5 NULL"
        "CIEXYZ:0/inf/0|y-out-of-range|NULL|0 inf 0"
        "CIEXYZ:0/1.5/0|y-out-of-range|NULL|0 1.5 0")
    set(de_DE.UTF-8_cases
        "CIEXYZ:0.25/0,5/0.75|scan-failed|13|0.25 0 NULL"
        "CIEXYZ:0,25/1,5/0|y-out-of-range|NULL|0.25 1.5 0")
    string(ASCII 217 arabic_sign_first_byte)
    set(ps_AF.UTF-8_cases
        "CIEXYZ:0.25/0.5/0.75|scan-failed|8|0 NULL NULL"
        "CIEXYZ:0${arabic_sign_first_byte}/0/0|scan-failed|9|NULL NULL NULL")
    foreach(locale IN ITEMS C de_DE.UTF-8 ps_AF.UTF-8)
        set(inputs)
        foreach(row IN LISTS ${locale}_cases)
            string(REPLACE "|" ";" fields "${row}")
            list(GET fields 0 input)
            list(APPEND inputs "${input}")
        endforeach()
        run_tool(ARGS --json --locale ${locale} ${inputs})
        expect("[${locale}] exit status" "${status}" "1")
        json_lines("${out}" lines)
        foreach(row line IN ZIP_LISTS ${locale}_cases lines)
            string(REPLACE "|" ";" fields "${row}")
            list(GET fields 0 input)
            list(GET fields 1 reason)
            list(GET fields 2 offset)
            list(GET fields 3 members)
            string(REPLACE " " ";" members "${members}")
            expect_json_member("[${locale}] ${input}" "${line}" reason "${reason}")
            expect_json_member("[${locale}] ${input}" "${line}" offset "${offset}")
            string(JSON message GET "${line}" message)
            expect_match("[${locale}] ${input}: a sentence" "${message}" "^[^ ]+ .+")
            set(names X Y Z)
            foreach(member value IN ZIP_LISTS names members)
                if(value STREQUAL "inf")
                    set(value "Infinity")
                endif()
                expect_json_member("[${locale}] ${input}" "${line}" ${member} "${value}")
            endforeach()
            # format and aux are written once the three numbers are read,
            # whatever the validity test then says, and only then.
            if("NULL" IN_LIST members)
                set(format_and_aux NULL NULL)
            else()
                set(format_and_aux 1 0)
            endif()
            set(names format aux)
            foreach(member value IN ZIP_LISTS names format_and_aux)
                expect_json_member("[${locale}] ${input}" "${line}" ${member} "${value}")
            endforeach()
        endforeach()
    endforeach()
endfunction()

function(case_show)
    # "input|x|y|sRGB|inGamut", read back from the JSON.
    set(rows
        # 8-bit colors as CSS Color 4 converts them come back in gamut.
        "CIEXYZ:0.7699751386498374/0.9278076846392663/0.13852559851021778|0.4193|0.5053|#ffff00|ON"
        "CIEXYZ:0.41239079926595934/0.21263900587151027/0.01933081871559182|0.6400|0.3300|#ff0000|ON"
        # The white and red as tables print them miss 255 and 0 by less than
        # half a step: the 8-bit value needs no clipping, so in gamut.
        "CIEXYZ:0.95047/1/1.08883|0.3127|0.3290|#ffffff|ON"
        "CIEXYZ:0.4124564/0.2126729/0.0193339|0.6400|0.3300|#ff0000|ON"
        "CIEXYZ:0.1/0.8/0.1|0.1000|0.8000|#00ff00|OFF"
        # X + Y + Z overflows; far-off coordinates, to four decimals and as
        # powers of ten past 1e15.
        "CIEXYZ:1e308/0/1e308|0.5000|0.0000|#ff00ff|OFF"
        "CIEXYZ:1/1/-2.0000001|-10000000.0164|-10000000.0164|#ffea00|OFF"
        "CIEXYZ:1/-1/1e-300|1.0000e+300|-1.0000e+300|#ff008b|OFF"
        "CIEXYZ:0/0/0|NULL|NULL|#000000|ON"
        "CIEXYZ:0/0.5|NULL|NULL|NULL|NULL")
    set(inputs)
    foreach(row IN LISTS rows)
        string(REPLACE "|" ";" fields "${row}")
        list(GET fields 0 input)
        list(APPEND inputs "${input}")
    endforeach()
    run_tool(ARGS --show --json ${inputs})
    json_lines("${out}" lines)
    foreach(row line IN ZIP_LISTS rows lines)
        string(REPLACE "|" ";" fields "${row}")
        list(GET fields 0 input)
        set(names x y sRGB inGamut)
        list(SUBLIST fields 1 4 values)
        foreach(member value IN ZIP_LISTS names values)
            expect_json_member("${input}" "${line}" ${member} "${value}")
        endforeach()
    endforeach()
endfunction()

function(case_color)
    # auto: a swatch on a terminal, none when piped or with NO_COLOR set;
    # --color overrides both.
    set(ENV{TERM} xterm-256color)
    set(ENV{COLORTERM} truecolor)
    unset(ENV{NO_COLOR})
    run_on_terminal(--show CIEXYZ:0.4124/0.2126/0.0193)
    if(SCRIPT)
        expect_match("a swatch on a terminal" "${out}" "${escape}48;2;255;0;0m    ${escape}0m")
        run_on_terminal(--show --color=never CIEXYZ:0.4124/0.2126/0.0193)
        expect_no_match("never" "${out}" "${escape}")
        set(ENV{NO_COLOR} 1)
        run_on_terminal(--show CIEXYZ:0.4124/0.2126/0.0193)
        expect_no_match("NO_COLOR" "${out}" "${escape}")
        run_on_terminal(--show --color=always CIEXYZ:0.4124/0.2126/0.0193)
        expect_match("always beats NO_COLOR" "${out}" "${escape}48;2;255;0;0m")
        unset(ENV{NO_COLOR})
        set(ENV{COLORTERM} "")
        run_on_terminal(--show CIEXYZ:0.4124/0.2126/0.0193)
        expect_match("256 colors without truecolor" "${out}" "${escape}48;5;196m")
    endif()
    run_tool(ARGS --show --color=always CIEXYZ:0.4124/0.2126/0.0193)
    expect_match("always, piped" "${out}" "${escape}48;5;196m|${escape}48;2;255;0;0m")
    # Without COLORTERM, the nearest color of the 256-color palette's cube,
    # for 8-bit colors given as their exact XYZ: "X/Y/Z|sRGB|index".
    unset(ENV{COLORTERM})
    set(palette
        "0.4124/0.2126/0.0193|#ff0000|196"
        # The last grey of the cube's darkest level, and the first of its third.
        "0.027017697729581708/0.028426039504420797/0.030957598645695961|#2f2f2f|16"
        "0.16294721033177392/0.17144110073282259/0.18670925955188553|#737373|102"
        "0.35758433938387801/0.71516867876775603/0.11919477979462598|#00ff00|46")
    set(inputs)
    foreach(row IN LISTS palette)
        string(REPLACE "|" ";" fields "${row}")
        list(GET fields 0 input)
        list(APPEND inputs "CIEXYZ:${input}")
    endforeach()
    run_tool(ARGS --show --color=always ${inputs})
    foreach(row IN LISTS palette)
        string(REPLACE "|" ";" fields "${row}")
        list(GET fields 1 hex)
        list(GET fields 2 index)
        expect_match("256 colors: ${row}" "${out}" "${tab}${hex}${tab}${escape}48;5;${index}m    ${escape}0m${tab}\n")
    endforeach()
    run_tool(ARGS --show CIEXYZ:0.4124/0.2126/0.0193)
    expect_no_match("auto, piped" "${out}" "${escape}")
    run_tool(ARGS --json --show --color=always CIEXYZ:0.4124/0.2126/0.0193)
    expect_no_match("JSON has no color" "${out}" "${escape}")
endfunction()

function(case_plot)
    # What standard error says of a plot, whole: one line for the colors
    # without a chromaticity, with their count, the first (as a text column)
    # and why; one for no color to plot, which still writes the diagram.
    set(svg ${WORK_DIR}/summary.svg)
    function(expect_summary what input status_wanted err_wanted)
        file(REMOVE ${svg})
        run_tool(ARGS --plot ${svg} INPUT "${input}")
        expect("${what}: exit status" "${status}" "${status_wanted}")
        expect("${what}: standard error" "${err}" "${err_wanted}")
        if(NOT EXISTS ${svg})
            message(FATAL_ERROR "${what}: no diagram written")
        endif()
    endfunction()
    set(none "ombel-parse: no color to plot: no string had its three numbers read and a chromaticity; the diagram is drawn without colors\n")
    set(left_out "; left out of the plot\n")
    expect_summary("nothing read" "bad\n" 1 "${none}")
    expect_summary("no input" "" 0 "${none}")
    expect_summary("one black, escaped" "CIEXYZ:0/0/0${tab}note\nCIEXYZ:0.3/0.3/0.3\n" 0
        "ombel-parse: CIEXYZ:0/0/0\\tnote has no chromaticity (X + Y + Z is 0)${left_out}")
    expect_summary("many, one line" "CIEXYZ:0/0/0\nCIEXYZ:inf/0/0\nCIEXYZ:0/0/0.0\nCIEXYZ:-1/0.5/0.1\nCIEXYZ:0.3/0.3/0.3\n" 0
        "ombel-parse: 3 colors have no chromaticity, the first CIEXYZ:0/0/0 (X + Y + Z is 0)${left_out}ombel-parse: 1 of 2 plotted colors lie outside x 0 to 0.8, y 0 to 0.9: drawn as arrows on the frame\n")
    # A huge string is cut as a title is, at 200 bytes.
    string(REPEAT "x" 300 tail)
    string(REPEAT "x" 187 kept)
    string(ASCII 226 128 166 ellipsis)
    expect_summary("a long one, cut" "CIEXYZ:0/0/0 ${tail}\n" 0
        "ombel-parse: CIEXYZ:0/0/0 ${kept}${ellipsis} has no chromaticity (X + Y + Z is 0)${left_out}${none}")
    expect_summary("not finite" "CIEXYZ:nan/0/0\n" 0
        "ombel-parse: CIEXYZ:nan/0/0 has no chromaticity (a member is not finite)${left_out}${none}")
    expect_summary("tiny sum" "CIEXYZ:1/-1/1e-310\n" 1
        "ombel-parse: CIEXYZ:1/-1/1e-310 has no chromaticity (X + Y + Z is tiny beside the members)${left_out}${none}")

    if(NOT RSVG_CONVERT OR NOT PYTHON)
        message(STATUS "SKIPPED: rsvg-convert (librsvg2-bin) and python3 are needed to look at the plot")
        return()
    endif()
    # Renders ${svg}, checks "x,y[,dx[,dy]]=#rrggbb|reddish" pixels, and
    # reads each title back through an XML parser into `titles`.
    function(look_at svg)
        execute_process(COMMAND ${RSVG_CONVERT} ${svg} -o ${svg}.png RESULT_VARIABLE status ERROR_VARIABLE err)
        expect("rsvg-convert renders ${svg} (${err})" "${status}" "0")
        execute_process(COMMAND ${PYTHON} ${SOURCE_DIR}/plot_pixels.py ${svg} ${svg}.png ${ARGN}
            RESULT_VARIABLE status ERROR_VARIABLE err)
        expect("pixels (${err})" "${status}" "0")
        execute_process(COMMAND ${PYTHON} ${SOURCE_DIR}/plot_pixels.py --titles ${svg}
            RESULT_VARIABLE status OUTPUT_VARIABLE titles ERROR_VARIABLE err)
        expect("${svg} is XML (${err})" "${status}" "0")
        set(titles "${titles}" PARENT_SCOPE)
    endfunction()
    # The sRGB fill of each color, in the order given, from --show.
    function(fills variable)
        run_tool(ARGS --json --show ${ARGN})
        json_lines("${out}" lines)
        set(result)
        foreach(line IN LISTS lines)
            string(JSON fill GET "${line}" sRGB)
            string(JSON x GET "${line}" x)
            string(JSON y GET "${line}" y)
            list(APPEND result "${x},${y}=${fill}")
        endforeach()
        set(${variable} "${result}" PARENT_SCOPE)
    endfunction()
    function(count_matches variable text pattern)
        string(REGEX MATCHALL "${pattern}" matches "${text}")
        list(LENGTH matches count)
        set(${variable} ${count} PARENT_SCOPE)
    endfunction()
    # In either view, the reference drawing goes over the colors (`colors`,
    # the markers' or the density's group), in this order.
    function(expect_drawn_over_colors what text colors)
        set(before -1)
        foreach(part IN ITEMS "<g id=\"${colors}\"" "id=\"spectral-locus\"" "id=\"line-of-purples\""
                "id=\"srgb-gamut\"" ">sRGB</text>" "<g id=\"d65\"" "<g id=\"wavelengths\"")
            string(FIND "${text}" "${part}" at)
            if(at LESS_EQUAL before)
                message(FATAL_ERROR "${what}: ${part} is not drawn after the parts before it")
            endif()
            set(before ${at})
        endforeach()
    endfunction()

    # Markers: a valid red, a valid mid color, an invalid one (Y 1.5), black.
    set(svg ${WORK_DIR}/plot.svg)
    set(colors CIEXYZ:0.4124/0.2126/0.0193 CIEXYZ:0.3/0.4/0.2 CIEXYZ:0.25/1.5/0.75 CIEXYZ:0/0/0)
    run_tool(ARGS --plot ${svg} ${colors})
    expect("exit status" "${status}" "1")
    expect_match("black is left out, and said so" "${err}" "CIEXYZ:0/0/0 has no chromaticity \\(X \\+ Y \\+ Z is 0\\); left out")
    expect_no_match("all inside" "${err}" "outside")
    fills(checks CIEXYZ:0.4124/0.2126/0.0193 CIEXYZ:0.3/0.4/0.2 CIEXYZ:0.25/1.5/0.75)
    # The invalid color's diamond is ringed in red: 7 px right of its centre.
    list(GET checks 2 invalid)
    string(REGEX REPLACE "=.*" ",7=reddish" invalid "${invalid}")
    # Each fill 3 px right of its centre, clear of the gamut's corner that
    # is drawn over the red primary. Around the white point, where a
    # marker's ring would be, the drawing leaves the page white.
    list(TRANSFORM checks REPLACE "=" ",3=")
    look_at(${svg} ${checks} ${invalid} "0.3127,0.3290=#000000" "0.3127,0.3290,6=#ffffff" "0.3127,0.3290,0,9.5=dark"
        "0.40,0.35=#ffffff" "0.10,0.45=#eeeeee" "0.65,0.75=#ffffff")
    file(READ ${svg} text)
    expect_drawn_over_colors("markers" "${text}" colors)
    # Over the markers, legible: a sample at the white point shows inside
    # its ring (its own ring dark, its fill white); the gamut's edge crosses
    # a marker centred on it.
    set(on_edge CIEXYZ:0.31043/0.5/0.080153)
    run_tool(ARGS --plot ${svg} CIEXYZ:0.95047/1/1.08883 ${on_edge})
    fills(checks ${on_edge})
    list(TRANSFORM checks REPLACE "=" ",-4=")
    look_at(${svg} "0.3127,0.3290,4=#ffffff" "0.3127,0.3290,6=dark" "0.3127,0.3290,0,9.5=dark"
        "0.348571,0.561429=#555555" ${checks})
    # Each wavelength's label (three digits, centred) lies inside the plot
    # area, from x 64 to 624 and y 40 to 670: 500 and 510 nm by the frame.
    file(READ ${svg} text)
    string(REGEX MATCH "<g id=\"wavelengths\".*</g>" wavelengths "${text}")
    string(REGEX MATCHALL "<text x=\"[0-9.]+\" y=\"[0-9.]+\"[^>]*>[0-9]+<" labels "${wavelengths}")
    list(LENGTH labels count)
    expect("wavelength labels" "${count}" "12")
    foreach(label IN LISTS labels)
        string(REGEX MATCH "x=\"([0-9]+)[.0-9]*\" y=\"([0-9]+)[.0-9]*\".*>([0-9]+)<" ignored "${label}")
        if(CMAKE_MATCH_1 LESS 75 OR CMAKE_MATCH_1 GREATER 612 OR CMAKE_MATCH_2 LESS 52 OR CMAKE_MATCH_2 GREATER 668)
            message(FATAL_ERROR "the ${CMAKE_MATCH_3} nm label at ${CMAKE_MATCH_1}, ${CMAKE_MATCH_2} leaves the plot area")
        endif()
    endforeach()

    # The legend explains each mark drawn, and only those drawn:
    # "colors|a legend row|1 when it is there". The reference drawing's
    # rows are always there.
    foreach(row IN ITEMS
            "CIEXYZ:0.3/0.4/0.2|outside the plot, that way|0"
            "CIEXYZ:0.3/0.4/0.2 CIEXYZ:1/0.0001/0|outside the plot, that way|1"
            "CIEXYZ:0.3/0.4/0.2 CIEXYZ:1/0.0001/0|invalid, outside|0"
            "CIEXYZ:9/2/0|invalid, outside|1"
            "CIEXYZ:9/2/0|outside the plot, that way|0"
            "CIEXYZ:0.3/0.4/0.2|valid color|1"
            "CIEXYZ:0.3/0.4/0.2|invalid color|1"
            "CIEXYZ:0.3/0.4/0.2|spectral locus, in nm|1"
            "CIEXYZ:0.3/0.4/0.2|line of purples|1"
            "CIEXYZ:0.3/0.4/0.2|sRGB gamut|1"
            "CIEXYZ:0.3/0.4/0.2|real colors outside sRGB|1"
            "CIEXYZ:0.3/0.4/0.2|D65 white point|1")
        string(REPLACE "|" ";" fields "${row}")
        list(GET fields 0 colors)
        list(GET fields 1 legend_row)
        list(GET fields 2 wanted)
        string(REPLACE " " ";" colors "${colors}")
        run_tool(ARGS --plot ${svg} ${colors})
        file(READ ${svg} text)
        string(REGEX MATCH "<g id=\"legend\".*</g>" legend "${text}")
        string(FIND "${legend}" ">${legend_row}</text>" at)
        set(there 1)
        if(at EQUAL -1)
            set(there 0)
        endif()
        expect("legend of ${colors}: '${legend_row}' is there" "${there}" "${wanted}")
    endforeach()

    # Clipped and merged: outside the ranges, to the right (x 0.9999) and up
    # and left (x -5, y 5): arrows on the frame, pointing there; one color at
    # the left edge, cut by it. The same color three times (once written
    # with commas) is one marker; the same spot and color but invalid is
    # another. Titles hold the strings as text.
    string(ASCII 1 control)
    string(ASCII 255 not_utf8)
    set(right CIEXYZ:1/0.0001/0)
    set(up_left CIEXYZ:-0.5/0.5/0.1)
    set(edge CIEXYZ:0.0001/0.45/0.5499)
    set(hostile "CIEXYZ:0.5/0.3/0.05]]><script>alert(1)</script>&${control}${not_utf8}${tab}")
    # (On standard input: a CMake list cannot hold the unpaired brackets.)
    run_tool(ARGS --plot ${svg} INPUT "${right}\n${up_left}\n${edge}\nCIEXYZ:0.3/0.4/0.2\nCIEXYZ:0,3/0,4/0,2
CIEXYZ:0.3/0.4/0.2\n${hostile}\nCIEXYZ:0.75/1/0.5\nCIEXYZ:0.750015/1.00002/0.500010\n")
    expect("exit status" "${status}" "1")
    expect_match("outside, said so" "${err}" "ombel-parse: 2 of 9 plotted colors lie outside x 0 to 0.8, y 0 to 0.9")
    file(READ ${svg} text)
    count_matches(arrows "${text}" "<polygon class=\"outside valid\"")
    count_matches(circles "${text}" "<circle class=\"valid\"")
    count_matches(diamonds "${text}" "<polygon class=\"invalid\"")
    expect("arrows, circles, diamonds" "${arrows} ${circles} ${diamonds}" "2 4 1")
    expect_match("merged, with a count" "${text}" "data-count=\"3\"><title>CIEXYZ:0.3/0.4/0.2 and 2 more</title>")
    expect_no_match("no markup from the input" "${text}" "<script|]]>")
    fills(edge_fill ${edge})
    list(TRANSFORM edge_fill REPLACE "^[^=]*=" "")
    # Inside each arrow, black whatever the color's fill (the one to the
    # right in its slot, the second from the corner); beside them, off the
    # plot area, nothing.
    look_at(${svg} "0.8,0,-5,-21=#000000" "0.8,0,5,-21=#ffffff" "0,0.9,6,9=#000000"
        "0,0.9,-5,5=#ffffff" "0.0001,0.45,3=${edge_fill}" "0.0001,0.45,-4=#ffffff")
    # The control, the stray byte and the tab as the text column shows them.
    string(FIND "${titles}" "\"CIEXYZ:0.5/0.3/0.05]]><script>alert(1)</script>&\\\\x01\\\\xff\\\\t\"\n" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "the hostile string is not a title's text: ${titles}")
    endif()
    # A line's bytes after a NUL are in its title, as in the text column: cut
    # at the NUL, it would look like the string before it.
    set(nul_line ${WORK_DIR}/plot-nul.in)
    execute_process(COMMAND printf "CIEXYZ:0.28/0.4/0.2\\000x\\n" OUTPUT_FILE ${nul_line} RESULT_VARIABLE printed)
    expect("printf writes the line" "${printed}" "0")
    execute_process(COMMAND ${EMULATOR} ${TOOL} --plot - INPUT_FILE ${nul_line} RESULT_VARIABLE status
        OUTPUT_VARIABLE nul_svg ERROR_VARIABLE err)
    expect("a line with a NUL: exit status" "${status}" "0")
    expect_match("a line with a NUL: its title" "${nul_svg}" "<title>CIEXYZ:0\\.28/0\\.4/0\\.2\\\\x00x</title>")

    # A density: 6400 colors on a grid, 20 invalid ones at one spot, one
    # alone in its cell (0.645, 0.325), 100 in the last column (x 0.8), one
    # outside.
    set(lines)
    foreach(i RANGE 1 80)
        foreach(j RANGE 1 80)
            string(APPEND lines "CIEXYZ:${i}e-3/0.${j}/0.3\n")
        endforeach()
    endforeach()
    string(REPEAT "CIEXYZ:0.3/1.5/0.3\n" 20 invalid)
    set(last_column CIEXYZ:0.8/0.2/0)
    string(REPEAT "${last_column}\n" 100 at_last_column)
    run_tool(INPUT "${lines}${invalid}CIEXYZ:0.645/0.325/0.03\n${at_last_column}CIEXYZ:-0.5/0.5/0.1\n"
        ARGS --plot ${svg})
    expect_match("outside, said so" "${err}" "1 of 6522 plotted colors lie outside")
    file(READ ${svg} text)
    file(SIZE ${svg} size)
    count_matches(cells "${text}" "<rect[^>]*><title>")
    count_matches(mostly_invalid "${text}" "<rect class=\"invalid\"")
    count_matches(arrows "${text}" "<polygon class=\"outside\"")
    count_matches(markers "${text}" "<circle class=")
    if(size GREATER 1000000 OR cells LESS 100 OR cells GREATER 7200)
        message(FATAL_ERROR "a density of ${cells} cells in ${size} bytes")
    endif()
    expect("mostly invalid cells, arrows, markers" "${mostly_invalid} ${arrows} ${markers}" "1 1 0")
    expect_match("the legend says so" "${text}" ">6522 colors as a density:<")
    expect_match("one color outside, in the legend" "${text}" ">outside the plot, that way<")
    expect_no_match("no invalid one outside" "${text}" ">mostly invalid, outside<")
    expect_drawn_over_colors("density" "${text}" density)
    # The key: a square for one color, ten, and the most, each the size of
    # the cells that hold as many; one color's a quarter of the whole cell
    # at most, the most's all of it, so that the eye tells them apart.
    function(key_side variable text)
        string(REGEX MATCH "width=\"([0-9.]+)\" height=\"[0-9.]+\" fill=\"#808080\" stroke=\"none\"/><text [^>]*>${text}<"
            ignored "${svg_text}")
        if(NOT CMAKE_MATCH_1)
            message(FATAL_ERROR "no square for '${text}' in the key")
        endif()
        set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
    endfunction()
    function(cell_sides variable count)
        string(REGEX MATCHALL "width=\"[0-9.]+\"[^>]*><title>${count} in x [^<]*</title>" sides "${svg_text}")
        list(TRANSFORM sides REPLACE "width=\"([0-9.]+)\".*" "\\1")
        list(REMOVE_DUPLICATES sides)
        set(${variable} "${sides}" PARENT_SCOPE)
    endfunction()
    set(svg_text "${text}")
    key_side(one "1 color in a 0.01 cell")
    key_side(ten "10 colors")
    key_side(most "100 colors, the most")
    cell_sides(singles "1 color")
    cell_sides(fullest "100 colors")
    expect("cells of one color, sized as the key's" "${singles}" "${one}")
    expect("the fullest cell, sized as the key's" "${fullest}" "${most}")
    if(NOT one LESS_EQUAL 1.75 OR NOT one LESS ten OR NOT ten LESS most OR NOT most EQUAL 7)
        message(FATAL_ERROR "the key's squares, ${one}, ${ten} and ${most}, do not tell the counts apart")
    endif()
    # The last column's cell, in its place: x 0.79 to 0.8, y 0.19 to 0.2.
    fills(at_last_column ${last_column})
    list(TRANSFORM at_last_column REPLACE "^[^=]*=" "0.795,0.195=")
    look_at(${svg} ${at_last_column})

    # Arrows of a density, beside cells of their own colors: black, or red
    # when most of theirs are invalid, with their rows in the legend.
    # With them, a line that is no color and one without a chromaticity,
    # which the legend counts.
    run_tool(INPUT "${lines}CIEXYZ:0.78/0.2/0.02\nCIEXYZ:0.9/0.105/0\nCIEXYZ:0.78/0.22/0\nCIEXYZ:9/2/0\nno color\nCIEXYZ:nan/0/0\n"
        ARGS --plot ${svg})
    expect_match("outside, said so" "${err}" "2 of 6404 plotted colors lie outside")
    file(READ ${svg} text)
    expect_match("the lines not plotted, in the legend" "${text}"
        ">2 lines not plotted:</text>.*>1: invalid, its numbers not read</text>.*>1: a member is not finite</text>")
    expect_match("a valid one outside, in the legend" "${text}" ">outside the plot, that way<")
    expect_match("an invalid one outside, in the legend" "${text}" ">mostly invalid, outside<")
    look_at(${svg} "0.8,0.105,-5=#000000" "0.8,0.185,-5=reddish")
endfunction()

function(case_plot_golden)
    # The whole SVG of each view for fixed colors, byte for byte: what the
    # other cases leave free (the grid, the locus's control points, the
    # wavelengths' ticks, the D65 label, the legend's symbols) moves no
    # pixel unseen. A change meant to move them regenerates the files with
    # the command below; then the diff is the change, to be looked at.
    set(regenerate "OMBEL_REGENERATE_GOLDEN=1 ctest --test-dir <build> -R ombel-parse.plot-golden")
    function(expect_golden view input)
        set(golden ${SOURCE_DIR}/golden/plot_${view}.svg)
        set(written ${WORK_DIR}/plot_${view}.svg)
        run_tool(ARGS --plot - INPUT "${input}" OUTPUT_FILE ${written})
        expect("${view}: exit status (${err})" "${status}" "1")
        if("$ENV{OMBEL_REGENERATE_GOLDEN}" STREQUAL "1")
            file(COPY_FILE ${written} ${golden})
            message(STATUS "wrote ${golden}")
            return()
        endif()
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${golden} ${written} RESULT_VARIABLE differs)
        if(differs)
            # The first line that differs, to start from.
            foreach(file IN ITEMS golden written)
                file(READ ${${file}} text)
                string(REPLACE ";" "\\;" text "${text}")
                string(REPLACE "\n" ";" ${file}_lines "${text}")
            endforeach()
            set(wanted "${golden_lines}")
            set(got "${written_lines}")
            list(LENGTH wanted wanted_lines)
            list(LENGTH got got_lines)
            set(line 0)
            while(line LESS wanted_lines AND line LESS got_lines)
                list(GET wanted ${line} wanted_line)
                list(GET got ${line} got_line)
                if(NOT wanted_line STREQUAL got_line)
                    break()
                endif()
                math(EXPR line "${line} + 1")
            endwhile()
            math(EXPR shown "${line} + 1")
            message(FATAL_ERROR "the ${view} view differs from ${golden} from line ${shown} "
                "(${wanted_lines} lines wanted, ${got_lines} written to ${written}):\n"
                "wanted: ${wanted_line}\nwritten: ${got_line}\n"
                "If the change is meant, regenerate the files and look at the diff:\n  ${regenerate}")
        endif()
    endfunction()

    # Markers: the sRGB primaries, an invalid color, one merged twice, D65;
    # arrows right, up-left (a valid and an invalid one at one place) and
    # down; a title with a control, DEL and a C1 control; two lines not
    # plotted.
    string(ASCII 1 control)
    string(ASCII 127 delete)
    string(ASCII 194 133 next_line)
    string(CONCAT markers
        "CIEXYZ:0.4124/0.2126/0.0193\nCIEXYZ:0.3576/0.7152/0.1192\nCIEXYZ:0.1805/0.0722/0.9505\n"
        "CIEXYZ:0.25/1.5/0.75\nCIEXYZ:0.3/0.4/0.2\nCIEXYZ:0,3/0,4/0,2\nCIEXYZ:0.95047/1/1.08883\n"
        "CIEXYZ:1/0.0001/0\nCIEXYZ:-0.2/1.2/0\nCIEXYZ:-0.3/0.9/0.1\nCIEXYZ:0.2/-0.1/0.3\n"
        "CIEXYZ:0.5/0.3/0.05 <&>${control}${delete}${next_line}\nnot a color\nCIEXYZ:0/0/0\n")
    expect_golden(markers "${markers}")

    # A density: 64 by 64 colors a pixel and a bit apart, from x and y
    # 0.2003 (clear of the cells' and pixels' edges, so that no rounding
    # moves one), over some 80 cells; 20 invalid ones in one cell, an
    # arrow, and two lines not plotted.
    set(density)
    foreach(i RANGE 63)
        math(EXPR x "2003 + 16 * ${i}")
        foreach(j RANGE 63)
            math(EXPR y "2003 + 16 * ${j}")
            math(EXPR z "10000 - ${x} - ${y}")
            string(APPEND density "CIEXYZ:0.${x}/0.${y}/0.${z}\n")
        endforeach()
    endforeach()
    string(REPEAT "CIEXYZ:0.25/1.5/0.75\n" 20 invalid)
    expect_golden(density "${density}${invalid}CIEXYZ:9/2/0\nnot a color\nCIEXYZ:nan/0/0\n")
endfunction()

function(case_streaming)
    # The answer to the first line comes while the writer still holds the
    # second one back.
    find_program(sh sh REQUIRED)
    execute_process(COMMAND ${sh} ${SOURCE_DIR}/tool_streaming.sh ${WORK_DIR} ${EMULATOR} ${TOOL}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    expect("streaming (${err})" "${status}" "0")
    expect("the lines" "${out}" "CIEXYZ:0.1/0.2/0.3${tab}valid${tab}0.1${tab}0.2${tab}0.3${tab}\nbad${tab}invalid${tab}-${tab}-${tab}-${tab}no-colon: no ':' follows a leading part\n")
endfunction()

function(case_terminal)
    # Hostile lines on a pseudo-terminal, in every mode that shows input
    # (the plot on standard output too, whose titles quote the strings):
    # no raw ESC and no C1 control (alone or in UTF-8) reaches it. The
    # lines hold no other byte from 0x80 to 0x9F, so none may appear.
    if(NOT SCRIPT)
        message(STATUS "SKIPPED: no 'script' to make a pseudo-terminal")
        return()
    endif()
    # printf's format: one line each, octal escapes for the bytes.
    set(format "")
    string(APPEND format "CIEXYZ:0/0.5/0\\033[31mRED\\n")             # CSI, after the numbers
    string(APPEND format "\\033]0;pwned\\007CIEXYZ:0/1/0\\n")        # OSC ended by BEL
    string(APPEND format "CIEXYZ:0/2/0\\033]0;pwned\\033\\\\\\n")  # OSC ended by ST
    string(APPEND format "CIEXYZ:0/\\302\\23331m/0\\n")                # C1 CSI as UTF-8
    string(APPEND format "CIEXYZ:0/1/0\\302\\23331m\\n")                # C1 CSI ignored by a valid one
    string(APPEND format "CIEXYZ:\\23331m0/1/0\\n")                     # a lone 0x9B
    string(APPEND format "CIEXYZ:0/1/0\\177\\033[2J\\n")               # DEL
    string(APPEND format "CIEXYZ:0/0.\\000\\033[2J/0\\n")              # NUL, then CSI
    string(APPEND format "CIEXYZ:0/1/0 \\303\\251\\331\\253\\n")    # printable UTF-8
    set(hostile ${WORK_DIR}/hostile.in)
    execute_process(COMMAND printf "${format}" OUTPUT_FILE ${hostile} RESULT_VARIABLE printed)
    expect("printf writes the lines" "${printed}" "0")
    string(ASCII 195 169 e_acute)
    foreach(mode IN ITEMS "" "--show --color=never" "--canonical" "--json" "--plot -")
        separate_arguments(args UNIX_COMMAND "${mode}")
        run_on_terminal(${args} < ${hostile})
        expect_match("[${mode}] the tool ran" "${out}" "CIEXYZ:")
        string(FIND "${out}" "${escape_character}" at)
        expect("[${mode}] no raw ESC" "${at}" "-1")
        foreach(code RANGE 128 159)
            string(ASCII ${code} byte)
            string(FIND "${out}" "${byte}" at)
            expect("[${mode}] no raw byte ${code}" "${at}" "-1")
        endforeach()
        if(mode STREQUAL "")
            expect_match("printable UTF-8 passes" "${out}" "${e_acute}")
            expect_match("an escaped CSI" "${out}" "ignored: \"\\\\x1b\\[31mRED\"")
            expect_match("a NUL shown" "${out}" "CIEXYZ:0/0\\.\\\\x00\\\\x1b\\[2J/0\tinvalid")
        endif()
    endforeach()
endfunction()

function(case_quiet)
    # -q prints nothing, whatever else is asked; the exit status tells.
    # "options|exit status", each with a valid and, but for the first, an
    # invalid string.
    set(svg ${WORK_DIR}/quiet.svg)
    set(rows "-q|0" "--quiet|1" "-q --json --show|1" "-q --canonical|1" "-q --plot -|1" "-q --plot ${svg}|1")
    foreach(row IN LISTS rows)
        string(REPLACE "|" ";" fields "${row}")
        list(GET fields 0 options)
        list(GET fields 1 expected_status)
        separate_arguments(options UNIX_COMMAND "${options}")
        set(strings CIEXYZ:0/0.5/0 CIEXYZ:0/0/0)
        if(NOT expected_status STREQUAL "0")
            list(APPEND strings bad)
        endif()
        file(REMOVE ${svg})
        run_tool(INPUT "CIEXYZ:0/1/0\n" ARGS ${options} ${strings} -)
        expect("[${row}] exit status" "${status}" "${expected_status}")
        expect("[${row}] nothing on standard output" "${out}" "")
        expect("[${row}] nothing on standard error" "${err}" "")
    endforeach()
    # --plot FILE.svg is still written.
    file(READ ${svg} text)
    expect_match("the plot is written" "${text}" "</svg>")
endfunction()

function(case_memory)
    # Under a memory limit far below the input: a line past --max-line-length
    # (an endless one, in effect) is reported and not held, and the lines
    # after it are read; a long line below the limit costs memory in step
    # with its length, its escapes included, which take six bytes a byte in
    # JSON. Where a memory limit cannot work (under a sanitizer, valgrind or
    # an emulator, which reserve far more), the tool fails on a short line
    # too, and the case is skipped.
    find_program(sh sh REQUIRED)
    string(JOIN " " tool ${EMULATOR} ${TOOL})
    set(limit "ulimit -v 400000")
    if(EMULATOR)
        # The emulator's address space holds its own mappings beside the
        # tool's, ICU's 30 MB of Unicode data among them.
        set(limit "ulimit -v 480000")
    endif()
    execute_process(COMMAND ${sh} -c "${limit} && echo CIEXYZ:0/1/0 | ${tool}"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status STREQUAL "0")
        message(STATUS "SKIPPED: the tool does not run under '${limit}' here: ${err}")
        return()
    endif()
    execute_process(COMMAND ${sh} -c "${limit} && { printf 'CIEXYZ:0/0.5/0\\nbad\\n'; \
head -c 1000000000 /dev/zero; printf '\\nCIEXYZ:0/1/0\\n'; } | ${tool}"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    expect("exit status, as for an invalid string" "${status}" "1")
    string(REPEAT "\\x00" 64 kept)
    expect("the lines before, the line too long, the line after" "${out}" "CIEXYZ:0/0.5/0${tab}valid${tab}0${tab}0.5${tab}0${tab}
bad${tab}invalid${tab}-${tab}-${tab}-${tab}no-colon: no ':' follows a leading part
${kept}${tab}invalid${tab}-${tab}-${tab}-${tab}line-too-long: line 3 has 1000000000 bytes, more than --max-line-length \
allows (16777216): not parsed, and only its first 64 bytes shown
CIEXYZ:0/1/0${tab}valid${tab}0${tab}1${tab}0${tab}\n")
    expect("nothing on standard error" "${err}" "")
    # 60 MB of ESC after a valid string, in the input and again as what was
    # ignored: 720 MB of JSON, and 480 MB of text columns.
    set(line "printf 'CIEXYZ:0/0/0'; head -c 60000000 /dev/zero | tr '\\0' '\\033'; printf '\\nCIEXYZ:0/1/0\\n'")
    foreach(mode IN ITEMS "--json|720000260" "--show|480000121")
        string(REPLACE "|" ";" mode "${mode}")
        list(GET mode 0 option)
        list(GET mode 1 bytes_wanted)
        execute_process(COMMAND ${sh} -c "${limit} && { ${line}; } | \
{ ${tool} ${option} --max-line-length=100000000; echo \"status $?\" >&2; } | wc -c"
            RESULT_VARIABLE status OUTPUT_VARIABLE bytes ERROR_VARIABLE err)
        string(STRIP "${bytes}" bytes)
        expect("${option}: a long line below the limit" "${err}" "status 0\n")
        expect("${option}: all of its output" "${bytes}" "${bytes_wanted}")
    endforeach()
endfunction()

function(case_long_lines)
    run_tool(INPUT "CIEXYZ:0/0.25/0\n" ARGS --json --show --canonical --max-line-length=14)
    json_lines("${out}" lines)
    list(GET lines 0 row)
    foreach(member_value IN ITEMS "input|CIEXYZ:0/0.25/0" "result|0" "format|NULL" "Y|NULL" "sRGB|NULL"
            "canonical|NULL" "ignored|NULL" "reason|line-too-long" "offset|14"
            "message|line 1 has 15 bytes, more than --max-line-length allows (14): not parsed")
        string(REPLACE "|" ";" member_value "${member_value}")
        list(GET member_value 0 member)
        list(GET member_value 1 value)
        expect_json_member("JSON row" "${row}" ${member} "${value}")
    endforeach()
    # Past a chunk of lines (8 MiB), with --canonical to keep the output
    # short: the reasons go to standard error.
    set(length 10000000)
    foreach(y IN ITEMS 1 2 3 4)
        string(LENGTH "CIEXYZ:0/0.${y}/0" used)
        math(EXPR pad "${length} - ${used}")
        string(REPEAT " " ${pad} spaces_${y})
        set(line_${y} "CIEXYZ:0/0.${y}/0${spaces_${y}}")
    endforeach()
    run_tool(INPUT "${line_1}\r\n${line_2} \n${line_3}\n${line_4} \r\nCIEXYZ:0/1/0\n"
        ARGS --canonical --max-line-length=${length})
    expect("past a chunk: exit status" "${status}" "1")
    expect("past a chunk: the lines at the limit" "${out}" "CIEXYZ:0/0.1/0\nCIEXYZ:0/0.3/0\nCIEXYZ:0/1/0\n")
    string(SUBSTRING "${line_2}" 0 64 kept_2)
    string(SUBSTRING "${line_4}" 0 64 kept_4)
    set(cut "(${length}): not parsed, and only its first 64 bytes shown")
    # The canonical form drops the spaces after the numbers, and says so.
    set(dropped "after the third number; not in the canonical form")
    expect("past a chunk: the lines too long, the spaces dropped" "${err}"
        "ombel-parse: line 1: ignored: \"${spaces_1}\" ${dropped}
ombel-parse: ${kept_2}: line-too-long: line 2 has 10000001 ${more} ${cut}
ombel-parse: line 3: ignored: \"${spaces_3}\" ${dropped}
ombel-parse: ${kept_4}: line-too-long: line 4 has 10000001 ${more} ${cut}\n")
    # On a terminal, where each line goes out as soon as it is made.
    file(WRITE ${WORK_DIR}/long-lines-terminal.in "CIEXYZ:0/0.5/0\nCIEXYZ:0/0.5/0 too long\n\
CIEXYZ:0/0.5/0\nCIEXYZ:0/0.5/0 too long\n")
    run_on_terminal(--max-line-length=14 < ${WORK_DIR}/long-lines-terminal.in)
    if(SCRIPT)
        expect_match("on a terminal: the lines too long" "${out}"
            "line-too-long: line 2 has 23 [^\n]*\n[^\n]*\n[^\n]*line-too-long: line 4 has 23 ")
    endif()
endfunction()

function(case_canonical)
    run_tool(ARGS --canonical --json "CIEXYZ:0,25/0,5/0,75" bad)
    json_lines("${out}" lines)
    list(GET lines 0 first)
    expect_json_member("canonical member" "${first}" canonical "CIEXYZ:0.25/0.5/0.75")
    list(GET lines 1 second)
    expect_json_member("canonical member" "${second}" canonical NULL)
    expect_json_member("JSON keeps its reasons" "${second}" reason no-colon)
    expect("JSON keeps its reasons" "${err}" "")
    # Among many lines, split among threads: the notes keep the lines'
    # numbers and order, on any thread count.
    string(REPEAT "CIEXYZ:0.25/0.5/0.75\n" 6000 many)
    set(input "${many}CIEXYZ:0/1/0 a\n${many}bad\n${many}CIEXYZ:0/1/0 b\n${many}")
    set(notes_wanted "ombel-parse: line 6001: ignored: \" a\" after the third number; not in the canonical form
ombel-parse: bad: no-colon: no ':' follows a leading part
ombel-parse: line 18003: ignored: \" b\" after the third number; not in the canonical form\n")
    foreach(threads IN ITEMS 1 4)
        run_tool(INPUT "${input}" ARGS --canonical --threads ${threads})
        expect("--threads ${threads}: the notes" "${err}" "${notes_wanted}")
    endforeach()
    # A column of measurements sorts as numbers.
    run_tool(INPUT "CIEXYZ:0.001/0.5/0.1\nCIEXYZ:1000/0.5/0.1\nCIEXYZ:2000/0.5/0.1\nCIEXYZ:1500/0.5/0.1\n")
    string(REGEX REPLACE "[^\n]*\tvalid\t([^\t]*)\t[^\n]*" "\\1" column "${out}")
    expect("a column of measurements" "${column}" "0.001\n1000\n2000\n1500\n")
endfunction()

function(case_strict)
    # A string the module accepts, whose parse ignored text, does not pass
    # --strict in any mode: its reason shows the text, the verdict shown
    # stays the module's. "options|standard output|standard error", each a
    # pattern, or "-" for nothing.
    set(strict_reason "ignored-text: the parse ignored \",5\" after the third number \\(a decimal sign")
    set(rows
        "|^CIEXYZ:0.3/0.4/0.2${tab}valid${tab}0.3${tab}0.4${tab}0.2${tab}\nCIEXYZ:0.3/0.4/0.2,5${tab}valid${tab}0.3${tab}0.4${tab}0.2${tab}\
${strict_reason}[^\n]*\n$|-"
        "--show --color=never|\nCIEXYZ:0.3/0.4/0.2,5${tab}valid${tab}0.3${tab}0.4${tab}0.2${tab}[^\n]*${tab}${strict_reason}|-"
        "--json|\"input\":\"CIEXYZ:0.3/0.4/0.2,5\",\"result\":1,[^\n]*\"ignored\":\",5\",\"reason\":\"ignored-text\",\
\"offset\":18,\"message\":\"the parse ignored \\\\\",5\\\\\" after|-"
        "--canonical|^CIEXYZ:0.3/0.4/0.2\nCIEXYZ:0.3/0.4/0.2\n$|^ombel-parse: CIEXYZ:0.3/0.4/0.2,5: ${strict_reason}[^\n]*\n$"
        "--quiet|-|-"
        "--plot -|</svg>|^ombel-parse: CIEXYZ:0.3/0.4/0.2,5: ${strict_reason}[^\n]*\n$")
    foreach(row IN LISTS rows)
        string(REPLACE "|" ";" fields "${row}")
        list(GET fields 0 options)
        list(GET fields 1 out_wanted)
        list(GET fields 2 err_wanted)
        separate_arguments(options UNIX_COMMAND "${options}")
        run_tool(ARGS --strict ${options} CIEXYZ:0.3/0.4/0.2 CIEXYZ:0.3/0.4/0.2,5)
        expect("[${row}] exit status" "${status}" "1")
        foreach(stream IN ITEMS out err)
            if(${stream}_wanted STREQUAL "-")
                expect("[${row}] nothing on std${stream}" "${${stream}}" "")
            else()
                expect_match("[${row}] std${stream}" "${${stream}}" "${${stream}_wanted}")
            endif()
        endforeach()
        # Without --strict the same strings pass.
        run_tool(ARGS ${options} CIEXYZ:0.3/0.4/0.2 CIEXYZ:0.3/0.4/0.2,5)
        expect("[${row}] without --strict: exit status" "${status}" "0")
    endforeach()
endfunction()

string(MAKE_C_IDENTIFIER "case_${CASE}" case_function)
if(COMMAND ${case_function})
    cmake_language(CALL ${case_function})
elseif(NOT rows_run)
    message(FATAL_ERROR "unknown case ${CASE}")
endif()
