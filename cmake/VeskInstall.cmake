# Install rules, the exported CMake package and the pkg-config files (VESK_INPUT_INSTALL).
include(CMakePackageConfigHelpers)

set(VESK_INPUT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vesk_input)

set(VESK_INPUT_INSTALLED_TARGETS vesk_input vesk_base)
foreach(target vesk_input_replay vesk_input_sdl vesk_input_glfw vesk-input)
  if(TARGET ${target})
    list(APPEND VESK_INPUT_INSTALLED_TARGETS ${target})
  endif()
endforeach()
if(TARGET vesk_input_replay)
  install(DIRECTORY plugins/replay/include/vesk DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
endif()
if(TARGET vesk_input_sdl)
  install(DIRECTORY plugins/sdl/include/vesk DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
endif()
if(TARGET vesk_input_glfw)
  install(DIRECTORY plugins/glfw/include/vesk DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
endif()

install(TARGETS ${VESK_INPUT_INSTALLED_TARGETS}
  EXPORT vesk_inputTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(DIRECTORY include/vesk base/include/vesk ${PROJECT_BINARY_DIR}/include/vesk
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

install(EXPORT vesk_inputTargets
  NAMESPACE vesk::
  DESTINATION ${VESK_INPUT_CMAKE_DIR}
  COMPONENT development)
export(EXPORT vesk_inputTargets NAMESPACE vesk:: FILE ${PROJECT_BINARY_DIR}/vesk_inputTargets.cmake)

# Archives name SDL2 and GLFW among what the plug-ins link; a module carries them itself.
set(VESK_INPUT_PACKAGE_NEEDS_SDL2 OFF)
set(VESK_INPUT_PACKAGE_NEEDS_GLFW OFF)
if(VESK_INPUT_LIBRARY_TYPE STREQUAL "STATIC")
  if(TARGET vesk_input_sdl)
    set(VESK_INPUT_PACKAGE_NEEDS_SDL2 ON)
  endif()
  if(TARGET vesk_input_glfw)
    set(VESK_INPUT_PACKAGE_NEEDS_GLFW ON)
  endif()
endif()
configure_package_config_file(cmake/vesk_inputConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vesk_inputConfig.cmake
  INSTALL_DESTINATION ${VESK_INPUT_CMAKE_DIR})
# While the major version is 0, every minor version may break the ABI: 0.1 does not satisfy 0.2.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(vesk_compatibility SameMinorVersion)
else()
  set(vesk_compatibility SameMajorVersion)
endif()
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vesk_inputConfigVersion.cmake
  COMPATIBILITY ${vesk_compatibility})
install(FILES
  ${PROJECT_BINARY_DIR}/vesk_inputConfig.cmake
  ${PROJECT_BINARY_DIR}/vesk_inputConfigVersion.cmake
  DESTINATION ${VESK_INPUT_CMAKE_DIR} COMPONENT development)

# Relocatable: the prefix is found from the file's own place, whatever --prefix the install gets.
# One file for the library and one per plug-in built; a plug-in's file keeps its library against
# --as-needed, since a program may link it only to find its input system by name.
file(RELATIVE_PATH VESK_INPUT_PC_TO_PREFIX
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
set(vesk_pc_files vesk_input)
if(TARGET vesk_input_replay)
  list(APPEND vesk_pc_files vesk_input_replay)
endif()
if(TARGET vesk_input_sdl)
  list(APPEND vesk_pc_files vesk_input_sdl)
endif()
if(TARGET vesk_input_glfw)
  list(APPEND vesk_pc_files vesk_input_glfw)
endif()
# A module stays linked against --as-needed; an archive is taken when the game calls its
# registration, and pkg-config --static adds what it links (SDL2's or GLFW's own libraries).
foreach(plugin replay sdl glfw)
  if(VESK_INPUT_LIBRARY_TYPE STREQUAL "STATIC")
    set(VESK_INPUT_PC_LIBS_${plugin} "-lvesk_input_${plugin}")
  else()
    set(VESK_INPUT_PC_LIBS_${plugin} "-Wl,--push-state,--no-as-needed -lvesk_input_${plugin} -Wl,--pop-state")
  endif()
endforeach()
foreach(pc ${vesk_pc_files})
  configure_file(cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endforeach()
