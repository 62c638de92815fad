# SPDX-License-Identifier: MIT
# The checks the end-to-end scripts share: each stops the script with what
# it wanted and what it got.

function(expect what actual expected)
    if(NOT "${actual}" STREQUAL "${expected}")
        message(FATAL_ERROR "${what}: expected\n[${expected}]\ngot\n[${actual}]")
    endif()
endfunction()

function(expect_match what actual pattern)
    if(NOT "${actual}" MATCHES "${pattern}")
        message(FATAL_ERROR "${what}: [${actual}] does not match [${pattern}]")
    endif()
endfunction()

function(expect_no_match what actual pattern)
    if("${actual}" MATCHES "${pattern}")
        message(FATAL_ERROR "${what}: [${actual}] matches [${pattern}]")
    endif()
endfunction()
