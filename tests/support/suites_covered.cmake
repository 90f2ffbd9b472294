# Fails when the test executable EXE holds a test that FILTER (the negation of every part's
# filter) still lists: a suite that no ctest entry runs. EMULATOR: what runs EXE in a cross
# build, its words joined by '|' (empty natively).
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} ${EXE} --gtest_list_tests --gtest_filter=${FILTER}
  OUTPUT_VARIABLE listed RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc})")
endif()
# The listing names each suite at the line start ("Suite."), its tests indented below it.
string(REGEX MATCHALL "(^|\n)[A-Za-z0-9_/]+\\." suites "${listed}")
if(suites)
  string(REPLACE "\n" "" suites "${suites}")
  message(FATAL_ERROR "suites that no ctest entry runs: ${suites} (add them to PARTS)")
endif()
message(STATUS "every suite of ${EXE} runs in a ctest entry")
