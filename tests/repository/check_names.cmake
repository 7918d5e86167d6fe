# Runs scripts/check_names.py over tests/repository/names_fixture.h: it must fail, naming each
# fault the fixture holds, line by line, and nothing else. -DPYTHON= -DSOURCE_DIR=
set(fixture ${SOURCE_DIR}/tests/repository/names_fixture.h)
execute_process(COMMAND ${PYTHON} ${SOURCE_DIR}/scripts/check_names.py --rules ${SOURCE_DIR}/CONTRIBUTING.md ${fixture}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 1)
  message(FATAL_ERROR "check_names.py exited with ${code} on the fixture, not 1:\n${out}${err}")
endif()
set(expected
  "${fixture}:6: enumeration `ScopedKind` is scoped: the rule is an unscoped enumeration"
  "${fixture}:6: enumeration `ScopedKind` has no `: int`"
  "${fixture}:11: enumerator `XX_B` of `WrongPrefix` does not begin with `WP_`"
  "${fixture}:12: enumerator `WP_C` of `WrongPrefix` has no `///<` comment"
  "${fixture}:16: enumeration `WidgetPart`: the prefix `WP_` is `WrongPrefix`'s already"
  "${fixture}:32: reader `speed()` beside `setSpeed`: name it `getSpeed` (or `is`/`has` for a truth)")
string(REPLACE "\n" ";" lines "${out}")
list(REMOVE_ITEM lines "")
if(NOT lines STREQUAL expected)
  string(REPLACE ";" "\n" wanted "${expected}")
  message(FATAL_ERROR "check_names.py said:\n${out}\nwhere it should say:\n${wanted}")
endif()
