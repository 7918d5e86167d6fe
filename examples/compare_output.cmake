# Runs an example program in an empty working directory and compares what it prints with its
# golden output. Variables: PROGRAM, GOLDEN, WORK, and ARGS (a |-separated list) to give the
# program in place of WORK.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(args "${WORK}")
if(DEFINED ARGS)
  string(REPLACE "|" ";" args "${ARGS}")
endif()
execute_process(COMMAND "${PROGRAM}" ${args} OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} exited with ${status}:\n${errors}")
endif()
file(READ "${GOLDEN}" expected)
if(NOT actual STREQUAL expected)
  file(WRITE "${WORK}/actual.out" "${actual}")
  message(FATAL_ERROR "the output differs from the golden file:\n  diff -u ${GOLDEN} ${WORK}/actual.out\n${actual}")
endif()
