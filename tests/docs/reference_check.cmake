# Builds the API reference into a directory of its own and checks that it shows what a reader
# looks for: the README as the main page, a page for every guide (docs/*.md), a page for every
# public header, and namespace members
# (free functions, enumerators, constants, aliases) listed where the namespace is documented.
# Arguments: -DDOXYGEN=... -DDOXYFILE=... -DWORK=... -DSOURCE_DIR=...
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(READ "${DOXYFILE}" config)
file(WRITE "${WORK}/Doxyfile" "${config}\nOUTPUT_DIRECTORY = ${WORK}\n")
execute_process(COMMAND "${DOXYGEN}" "${WORK}/Doxyfile" WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "doxygen failed (${status}):\n${errors}")
endif()
set(html "${WORK}/html")

file(READ "${html}/index.html" index)
if(NOT index MATCHES "Binding files")
  message(FATAL_ERROR "the main page is not the README")
endif()

file(GLOB guides "${SOURCE_DIR}/docs/*.md")
foreach(guide IN LISTS guides)
  get_filename_component(name "${guide}" NAME_WE)
  string(MAKE_C_IDENTIFIER "${name}" page)
  if(NOT EXISTS "${html}/md_docs_${page}.html")
    message(FATAL_ERROR "no page for the guide docs/${name}.md (md_docs_${page}.html)")
  endif()
endforeach()

file(GLOB headers "${SOURCE_DIR}/include/vesk/input/*.h" "${SOURCE_DIR}/plugins/*/include/vesk/input/*.h")
foreach(header IN LISTS headers)
  get_filename_component(name "${header}" NAME_WE)
  string(REPLACE "_" "__" page "${name}")
  if(NOT EXISTS "${html}/${page}_8h.html")
    message(FATAL_ERROR "no file page for ${name}.h")
  endif()
endforeach()

file(READ "${html}/namespacevesk_1_1input.html" namespace_page)
# One of each kind of namespace member, from several headers.
foreach(member loadBindings keyFromName conditionsForControl findKeyLabels GPB_A GPA_LEFT_X
               ACTIONID_FORWARD ACTIONID_USER KAM_PRESSED IDT_JOYSTICK BLO_UNKNOWN_ACTION
               kMaxBindingFormLength)
  if(NOT namespace_page MATCHES "[>\" ]${member}[<( ]")
    message(FATAL_ERROR "vesk::input::${member} is not on the namespace page")
  endif()
endforeach()
foreach(page namespacevesk_1_1input_1_1replay namespacevesk_1_1input_1_1sdl)
  if(NOT EXISTS "${html}/${page}.html")
    message(FATAL_ERROR "no page for ${page}")
  endif()
endforeach()
list(LENGTH headers count)
list(LENGTH guides guide_count)
message(STATUS "reference: the main page, ${guide_count} guides, ${count} header pages and the namespace members found")
