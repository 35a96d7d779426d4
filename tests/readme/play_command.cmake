# Configures the source as the README's first command does, but into WORK and with GoogleTest
# hidden as on a machine that lacks it: the configuration must succeed, with no tests in it, and
# the command must build only the game before it starts it.
file(READ "${SOURCE}/README.md" readme)
string(REGEX MATCH "```\n([^\n]*)\n" block "${readme}")
set(command "${CMAKE_MATCH_1}")
if(NOT command MATCHES "^cmake -S \\. -B build && cmake --build build -j --target torvel && ./build/torvel$")
  message(FATAL_ERROR "the README's first command does not build the game alone: ${command}")
endif()
string(REGEX REPLACE " && .*" "" configure "${command}")
string(REPLACE "-B build" "-B ${WORK}" configure "${configure}")
separate_arguments(configure UNIX_COMMAND "${configure}")
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND ${configure} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
                WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the configuration failed without GoogleTest:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir "${WORK}" -N OUTPUT_VARIABLE tests)
if(NOT tests MATCHES "Total Tests: 0")
  message(FATAL_ERROR "tests configured without GoogleTest:\n${tests}")
endif()
file(REMOVE_RECURSE "${WORK}")
