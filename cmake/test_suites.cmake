# Run after barkwell_tests is linked: lists its tests and writes one ctest test per GoogleTest suite, so each
# process start (costly under the sanitizers) serves a whole suite. A large suite is cut into shards of about
# SHARD_SIZE tests with GoogleTest's own sharding, to keep ctest's parallel runs busy.
#   cmake -D EXE=... -D OUT=... -D WORKDIR=... -D TIMEOUT=... -D SHARD_SIZE=... -P test_suites.cmake
execute_process(COMMAND "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}" OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${EXE} failed (${status}):\n${errors}${listing}")
endif()

# The listing: a suite's name ending in "." at the start of a line, then its tests indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()

set(script "# Made by cmake/test_suites.cmake from the listing of ${EXE}.\n")
foreach(suite IN LISTS suites)
  math(EXPR shards "(${count_${suite}} + ${SHARD_SIZE} - 1) / ${SHARD_SIZE}")
  if(shards LESS_EQUAL 1)
    string(APPEND script "add_test([=[${suite}]=] [==[${EXE}]==] [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] TIMEOUT ${TIMEOUT})\n")
  else()
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
      math(EXPR number "${shard} + 1")
      set(name "${suite}:${number}of${shards}")
      string(APPEND script "add_test([=[${name}]=] [==[${EXE}]==] [=[--gtest_filter=${suite}.*]=])\n"
        "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] TIMEOUT ${TIMEOUT}"
        " ENVIRONMENT [=[GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}]=])\n")
    endforeach()
  endif()
endforeach()
list(LENGTH suites found)
if(found EQUAL 0)
  message(FATAL_ERROR "${EXE} lists no tests")
endif()
file(WRITE "${OUT}" "${script}")
