# What a run leaves in the source tree stays out of the repository: no log is committed, and a
# fuzzing run's logs and findings are ignored. Arguments: -DSOURCE_DIR=... -DGIT=...
# Outside a git checkout (a source archive) there is nothing to check: the test passes with nothing to check.
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --is-inside-work-tree
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 0)
  message("not a git checkout: nothing to check")
  return()
endif()
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} ls-files -- "*.log" OUTPUT_VARIABLE logs
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(logs)
  message(FATAL_ERROR "logs are committed: ${logs}")
endif()
foreach(left fuzz-0.log fuzz-12.log crash-0123abcd leak-0123abcd timeout-0123abcd oom-0123abcd)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} check-ignore -q --no-index ${left} RESULT_VARIABLE ignored)
  if(NOT ignored EQUAL 0)
    message(FATAL_ERROR "a fuzzing run's ${left} at the top of the tree is not ignored (.gitignore)")
  endif()
endforeach()
