# Run after a test program is built (cmake -P): lists the program's test suites and writes one
# test of the test command per suite, which runs the suite's tests in one process of the program.
# (A process per single test spent most of the test command's time starting the sanitized
# program and checking it for leaks at its end.)
#
# TEST_EXECUTABLE  the program
# TEST_EXECUTOR    what runs it (a list; empty for the program alone)
# TEST_TIMEOUT     the seconds a suite may take
# TEST_ENVIRONMENT the suite's environment (NAME=VALUE)
# TEST_LABELS      the suite's labels (a list; may be empty)
# CTEST_FILE       the file written
execute_process(COMMAND ${TEST_EXECUTOR} "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${status}):\n${listing}${errors}")
endif()

set(executor "")
foreach(part IN LISTS TEST_EXECUTOR)
  string(APPEND executor " [==[${part}]==]")
endforeach()
set(content "")
set(suites 0)
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line: "Suite." or "Instance/Suite.", perhaps followed by a comment on its type.
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND content
      "add_test([==[${suite}]==]${executor} [==[${TEST_EXECUTABLE}]==] "
      "[==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES TIMEOUT ${TEST_TIMEOUT} "
      "ENVIRONMENT [==[${TEST_ENVIRONMENT}]==] LABELS [==[${TEST_LABELS}]==])\n")
    math(EXPR suites "${suites} + 1")
  endif()
endforeach()
if(suites EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suite:\n${listing}")
endif()
file(WRITE "${CTEST_FILE}" "${content}")
