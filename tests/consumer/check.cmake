# Builds and runs a consumer of vesk_input as a game would: cmake -DMODE=... -P check.cmake.
#   MODE=find_package  the project beside this file against the installed package (PREFIX),
#                      asking for ASK_VERSION when set, or with ASK_FROM=FILE for the version
#                      that FILE's find_package(vesk_input X.Y ...) asks, as a reader would copy it;
#                      with REFUSED set, the package must refuse it; with SONAME set (names split by
#                      |), the installed libraries must be named so
#   MODE=pkg-config    main.cpp compiled by hand with pkg-config's flags, as C++20, --as-needed
#   MODE=subdirectory  subdirectory/, which embeds SOURCE_DIR with OPTIONS; its install must hold only
#                      its own, and SDL=ON expects the sdl plug-in
#   MODE=static        SOURCE_DIR built with BUILD_SHARED_LIBS=OFF and installed: archives and no
#                      shared object; then the project beside this file (find_package) and main.cpp
#                      by hand (pkg-config --static) link them and find "sdl", "replay" and, with
#                      GLFW=ON, "glfw" in the registry
#   MODE=configure     SOURCE_DIR configured alone with OPTIONS (blank-separated); with ERROR set, the
#                      configure must fail with a message that matches it; with CACHE set, the
#                      configured cache must hold that line
# WORK is a scratch directory; CXX, CXX_FLAGS and BUILD_TYPE describe the build under test, and
# SDL=ON adds the sdl component, GLFW=ON the glfw one.
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "failed (${result}): ${command}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(here ${CMAKE_CURRENT_LIST_DIR})
# The suite runs these checks side by side, so each nested build takes a few jobs, not every core,
# unless CMAKE_BUILD_PARALLEL_LEVEL says how many.
if(NOT DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} 3)
endif()
set(common -G Ninja -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" -DCMAKE_BUILD_TYPE=${BUILD_TYPE})

if(MODE STREQUAL "find_package")
  if(DEFINED ASK_FROM)
    file(STRINGS ${ASK_FROM} asked REGEX "find_package\\(vesk_input [0-9]")
    if(NOT "${asked}" MATCHES "find_package\\(vesk_input ([0-9.]+)")
      message(FATAL_ERROR "${ASK_FROM} shows no find_package(vesk_input VERSION ...) to copy")
    endif()
    set(ASK_VERSION ${CMAKE_MATCH_1})
  endif()
  string(REPLACE "|" ";" sonames "${SONAME}")
  foreach(name IN LISTS sonames)
    if(NOT EXISTS ${PREFIX}/lib/${name})
      file(GLOB installed RELATIVE ${PREFIX}/lib ${PREFIX}/lib/libvesk_input*.so*)
      string(JOIN ", " installed ${installed})
      message(FATAL_ERROR "the package installs no ${name}, only: ${installed}")
    endif()
  endforeach()
  set(configure ${CMAKE_COMMAND} -S ${here} -B ${WORK}/build ${common} -DCMAKE_PREFIX_PATH=${PREFIX} -DWITH_SDL=${SDL}
      -DWITH_GLFW=${GLFW} -DVESK_INPUT_WERROR=ON -DASK_VERSION=${ASK_VERSION})
  if(REFUSED)
    execute_process(COMMAND ${configure} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(result EQUAL 0 OR NOT out MATCHES "not compatible|version")
      message(FATAL_ERROR "the package accepted a request for version ${ASK_VERSION}:\n${out}")
    endif()
    return()
  endif()
  run(${configure})
  run(${CMAKE_COMMAND} --build ${WORK}/build)
  run(${WORK}/build/consumer)
elseif(MODE STREQUAL "pkg-config")
  find_program(PKG_CONFIG pkg-config REQUIRED)
  set(ENV{PKG_CONFIG_PATH} ${PREFIX}/lib/pkgconfig)
  set(package vesk_input)
  set(defines "")
  if(SDL)
    set(package vesk_input_sdl)
    set(defines -DWITH_SDL)
  elseif(GLFW)
    set(package vesk_input_glfw)
    set(defines -DWITH_GLFW)
  endif()
  execute_process(COMMAND ${PKG_CONFIG} --cflags --libs ${package} OUTPUT_VARIABLE flags
                  RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "pkg-config knows no ${package} in ${PREFIX}/lib/pkgconfig")
  endif()
  if(flags MATCHES "-std=")
    message(FATAL_ERROR "pkg-config's flags force a language standard on the game: ${flags}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  separate_arguments(extra UNIX_COMMAND "${CXX_FLAGS}")
  # --as-needed first, as some distributions' compilers do by default: a plug-in that nothing
  # calls must stay linked all the same.
  run(${CXX} -std=c++20 -Wall -Wextra -Wpedantic -Werror ${extra} ${defines} -Wl,--as-needed
      -o ${WORK}/consumer ${here}/main.cpp ${flags} -Wl,-rpath,${PREFIX}/lib)
  run(${WORK}/consumer)
elseif(MODE STREQUAL "subdirectory")
  separate_arguments(options UNIX_COMMAND "${OPTIONS}")
  run(${CMAKE_COMMAND} -S ${here}/subdirectory -B ${WORK}/build ${common} -DVESK_INPUT_SOURCE_DIR=${SOURCE_DIR}
      -DEXPECT_SDL=${SDL} ${options})
  run(${CMAKE_COMMAND} --build ${WORK}/build)
  run(${CMAKE_COMMAND} --install ${WORK}/build --prefix ${WORK}/prefix)
  file(GLOB_RECURSE installed RELATIVE ${WORK}/prefix ${WORK}/prefix/*)
  if(NOT installed STREQUAL "bin/consumer")
    message(FATAL_ERROR "the game's install holds more than its own program: ${installed}")
  endif()
  run(${WORK}/build/consumer)
elseif(MODE STREQUAL "static")
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK}/library ${common} -DBUILD_SHARED_LIBS=OFF -DVESK_INPUT_BUILD_SDL=ON
      -DVESK_INPUT_BUILD_GLFW=${GLFW} -DVESK_INPUT_BUILD_TESTS=OFF -DVESK_INPUT_BUILD_EXAMPLES=OFF
      -DVESK_INPUT_BUILD_TOOLS=OFF)
  run(${CMAKE_COMMAND} --build ${WORK}/library)
  run(${CMAKE_COMMAND} --install ${WORK}/library --prefix ${WORK}/prefix)
  set(archives libvesk_input.a libvesk_input_replay.a libvesk_input_sdl.a)
  set(packages vesk_input_sdl vesk_input_replay)
  set(defines -DWITH_SDL -DWITH_REPLAY -DVESK_CONSUMER_STATIC)
  if(GLFW)
    list(APPEND archives libvesk_input_glfw.a)
    list(APPEND packages vesk_input_glfw)
    list(APPEND defines -DWITH_GLFW)
  endif()
  foreach(archive ${archives})
    if(NOT EXISTS ${WORK}/prefix/lib/${archive})
      message(FATAL_ERROR "the static package installs no lib/${archive}")
    endif()
  endforeach()
  file(GLOB shared ${WORK}/prefix/lib/*.so*)
  if(shared)
    message(FATAL_ERROR "the static package installs shared objects: ${shared}")
  endif()
  run(${CMAKE_COMMAND} -S ${here} -B ${WORK}/build ${common} -DCMAKE_PREFIX_PATH=${WORK}/prefix -DWITH_SDL=ON
      -DWITH_GLFW=${GLFW} -DSTATIC=ON -DVESK_INPUT_WERROR=ON)
  run(${CMAKE_COMMAND} --build ${WORK}/build)
  run(${WORK}/build/consumer)
  find_program(PKG_CONFIG pkg-config REQUIRED)
  set(ENV{PKG_CONFIG_PATH} ${WORK}/prefix/lib/pkgconfig)
  execute_process(COMMAND ${PKG_CONFIG} --static --cflags --libs ${packages}
                  OUTPUT_VARIABLE flags RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "pkg-config knows no static ${packages} in ${WORK}/prefix/lib/pkgconfig")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  separate_arguments(extra UNIX_COMMAND "${CXX_FLAGS}")
  run(${CXX} -std=c++17 -Wall -Wextra -Wpedantic -Werror ${extra} ${defines} -Wl,--as-needed
      -o ${WORK}/consumer_pc ${here}/main.cpp ${flags})
  run(${WORK}/consumer_pc)
elseif(MODE STREQUAL "configure")
  separate_arguments(options UNIX_COMMAND "${OPTIONS}")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK}/build ${common} ${options}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(DEFINED ERROR)
    if(result EQUAL 0 OR NOT out MATCHES "${ERROR}")
      message(FATAL_ERROR "expected the configure to fail with \"${ERROR}\"; it said:\n${out}")
    endif()
  elseif(NOT result EQUAL 0)
    message(FATAL_ERROR "the configure failed:\n${out}")
  elseif(DEFINED CACHE)
    file(STRINGS ${WORK}/build/CMakeCache.txt found REGEX "^${CACHE}$")
    if(NOT found)
      message(FATAL_ERROR "the configured cache lacks ${CACHE}")
    endif()
  endif()
else()
  message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()
