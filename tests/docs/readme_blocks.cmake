# Compiles and links every C++ block of the README and of the guides beside it (docs/*.md), so
# that no example calls what does not exist.
# Arguments: -DREADME=... -DGUIDES=dir -DWORK=... -DPRELUDES=dir -DCXX=... -DINCLUDES=a|b
#            -DLIBS=a|b -DSDL_LIBS=a|b -DSDL_INCLUDES=a|b (empty when the SDL plug-in is not built)
#            -DGLFW_LIBS=a|b -DGLFW_INCLUDES=a|b (empty when the GLFW plug-in is not built)
set(rule "The rule for C++ blocks in README.md and docs/*.md (README.md's opening comment too):
  ```cpp       a whole translation unit: it includes what it uses and defines every
               function, type and object it names beyond the library's and the standard
               library's.
  ```cpp NAME  the body of the function in tests/docs/readme_preludes/NAME.cpp (game.cpp:
               system, map, keyboard, mouse, pad, clock); what else the block uses, it defines.
  Each block compiles with the build's compiler (g++ and clang both, in the default and asan
  presets) and -std=c++17 -Wall -Wextra -Wpedantic -Werror, and links into a shared object
  with -Wl,--no-undefined against the library and its plug-ins, so a helper that a block
  only declares fails too. Devices come from getDevice through dynamic_cast
  and a null check, never a static_cast. A block including vesk/input/sdl.h is built when
  the SDL plug-in is, one including vesk/input/glfw.h when the GLFW plug-in is.")


file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
string(REPLACE "|" ";" includes "${INCLUDES}")
string(REPLACE "|" ";" libs "${LIBS}")
string(REPLACE "|" ";" sdl_libs "${SDL_LIBS}")
string(REPLACE "|" ";" sdl_includes "${SDL_INCLUDES}")
string(REPLACE "|" ";" glfw_libs "${GLFW_LIBS}")
string(REPLACE "|" ";" glfw_includes "${GLFW_INCLUDES}")
set(include_flags "")
foreach(dir IN LISTS includes)
  list(APPEND include_flags "-I${dir}")
endforeach()

# A page as a list of lines: the characters CMake lists treat specially are swapped for
# bytes that Markdown never holds, and swapped back when a block is written.
string(ASCII 1 c1)
string(ASCII 2 c2)
string(ASCII 3 c3)
string(ASCII 4 c4)

function(restore out line)
  string(REPLACE "${c1}" "\\" line "${line}")
  string(REPLACE "${c2}" ";" line "${line}")
  string(REPLACE "${c3}" "[" line "${line}")
  string(REPLACE "${c4}" "]" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

set(failures "")
set(built 0)
# build_block(first_line prelude body): writes, compiles and links one block of ${page}, whose
# name in messages is ${where} and in the work directory ${stem}.
function(build_block first prelude body)
  set(source "${WORK}/${stem}_${first}.cpp")
  set(code "#line ${first} \"${page}\"\n${body}")
  if(body MATCHES "static_cast<[^>]*(Device|InputSystem)")
    set(failures "${failures}\n${where}:${first}: a device or input system cast unchecked (static_cast)"
        PARENT_SCOPE)
    return()
  endif()
  if(prelude)
    set(prelude_file "${PRELUDES}/${prelude}.cpp")
    if(NOT EXISTS "${prelude_file}")
      set(failures "${failures}\n${where}:${first}: no prelude named \"${prelude}\" (${prelude_file})"
          PARENT_SCOPE)
      return()
    endif()
    file(READ "${prelude_file}" wrapper)
    string(FIND "${wrapper}" "// @block" at)
    if(at LESS 0)
      message(FATAL_ERROR "${prelude_file} has no \"// @block\" line")
    endif()
    string(SUBSTRING "${wrapper}" 0 ${at} head)
    string(SUBSTRING "${wrapper}" ${at} -1 tail)
    string(REGEX MATCHALL "\n" newlines "${head}")
    list(LENGTH newlines marker_line)
    math(EXPR marker_line "${marker_line} + 1")
    set(code "${head}${code}\n#line ${marker_line} \"${prelude_file}\"\n${tail}")
  endif()
  set(link_libs ${libs})
  # A block of a back end's header needs its plug-in and the library under it.
  foreach(plugin IN ITEMS sdl glfw)
    if(NOT body MATCHES "#include <vesk/input/${plugin}.h>")
      continue()
    endif()
    if(NOT ${plugin}_libs)
      message(STATUS "${where}:${first}: skipped, the ${plugin} plug-in is not built")
      return()
    endif()
    list(APPEND link_libs ${${plugin}_libs})
    foreach(dir IN LISTS ${plugin}_includes)
      list(APPEND include_flags "-I${dir}")
    endforeach()
  endforeach()
  file(WRITE "${source}" "${code}\n")
  execute_process(COMMAND "${CXX}" -std=c++17 -fPIC -Wall -Wextra -Wpedantic -Werror ${include_flags}
                          -c "${source}" -o "${WORK}/${stem}_${first}.o"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0)
    execute_process(COMMAND "${CXX}" -shared -Wl,--no-undefined "${WORK}/${stem}_${first}.o"
                            ${link_libs} -o "${WORK}/${stem}_${first}.so"
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  endif()
  if(NOT status EQUAL 0)
    set(failures "${failures}\n${where}:${first}: the block does not build (${source}):\n${output}"
        PARENT_SCOPE)
  endif()
  math(EXPR count "${built} + 1")
  set(built ${count} PARENT_SCOPE)
endfunction()

# The README first, then every guide; a guide may hold no C++ block, the README must.
file(GLOB guides "${GUIDES}/*.md")
list(SORT guides)
set(readme_built 0)
foreach(page IN ITEMS "${README}" ${guides})
  if(page STREQUAL "${README}")
    set(where "README.md")
    set(stem "block")
  else()
    get_filename_component(name "${page}" NAME)
    get_filename_component(stem "${page}" NAME_WE)
    set(where "docs/${name}")
    set(stem "docs_${stem}")
  endif()
  file(READ "${page}" text)
  string(REPLACE "\\" "${c1}" text "${text}")
  string(REPLACE ";" "${c2}" text "${text}")
  string(REPLACE "[" "${c3}" text "${text}")
  string(REPLACE "]" "${c4}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  set(in_block FALSE)
  foreach(raw IN LISTS lines)
    math(EXPR number "${number} + 1")
    restore(line "${raw}")
    if(NOT in_block)
      if(line MATCHES "^```[ ]*(cpp|c\\+\\+|C\\+\\+|cxx|cc)([ ]+([A-Za-z0-9_-]+))?[ ]*$")
        if(NOT CMAKE_MATCH_1 STREQUAL "cpp")
          set(failures "${failures}\n${where}:${number}: write C++ blocks as ```cpp")
        endif()
        set(in_block TRUE)
        set(prelude "${CMAKE_MATCH_3}")
        math(EXPR first "${number} + 1")
        set(body "")
      elseif(line MATCHES "^```[ ]*(cpp|c\\+\\+)")
        set(failures "${failures}\n${where}:${number}: \"${line}\": a C++ block is ```cpp or ```cpp NAME")
      endif()
    elseif(line MATCHES "^```[ ]*$")
      set(in_block FALSE)
      build_block(${first} "${prelude}" "${body}")
    else()
      string(APPEND body "${line}\n")
    endif()
  endforeach()
  if(in_block)
    set(failures "${failures}\n${where}:${first}: the block never ends")
  endif()
  if(page STREQUAL "${README}")
    set(readme_built ${built})
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}\n\n${rule}")
endif()
if(readme_built EQUAL 0)
  message(FATAL_ERROR "no C++ block found in ${README}")
endif()
list(LENGTH guides guide_count)
message(STATUS "${built} blocks built, ${readme_built} of them the README's, from it and ${guide_count} guides")
