# Install rules, the exported CMake package and the pkg-config file.
include(CMakePackageConfigHelpers)

set(VESK_INPUT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vesk_input)

set(VESK_INPUT_INSTALLED_TARGETS vesk_input vesk_base)
if(VESK_INPUT_BUILD_TOOLS)
  list(APPEND VESK_INPUT_INSTALLED_TARGETS vesk_input_replay vesk-input)
  install(DIRECTORY plugins/replay/include/vesk DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
  if(VESK_INPUT_HAVE_SDL)
    list(APPEND VESK_INPUT_INSTALLED_TARGETS vesk_input_sdl)
    install(DIRECTORY plugins/sdl/include/vesk DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
  endif()
endif()

install(TARGETS ${VESK_INPUT_INSTALLED_TARGETS}
  EXPORT vesk_inputTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(DIRECTORY include/vesk base/include/vesk
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

install(EXPORT vesk_inputTargets
  NAMESPACE vesk::
  DESTINATION ${VESK_INPUT_CMAKE_DIR}
  COMPONENT development)
export(EXPORT vesk_inputTargets NAMESPACE vesk:: FILE ${PROJECT_BINARY_DIR}/vesk_inputTargets.cmake)

configure_package_config_file(cmake/vesk_inputConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vesk_inputConfig.cmake
  INSTALL_DESTINATION ${VESK_INPUT_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vesk_inputConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/vesk_inputConfig.cmake
  ${PROJECT_BINARY_DIR}/vesk_inputConfigVersion.cmake
  DESTINATION ${VESK_INPUT_CMAKE_DIR} COMPONENT development)

# Relocatable: the prefix is found from the file's own place, whatever --prefix the install gets.
file(RELATIVE_PATH VESK_INPUT_PC_TO_PREFIX
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(cmake/vesk_input.pc.in ${PROJECT_BINARY_DIR}/vesk_input.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vesk_input.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
