# cmake --install: the libraries, pravex.h, tintara, the colour folder, pkg-config and CMake
# package files, the man page and bash completion.

# Every shared library the sources build, so that a new one is installed without an edit here.
function(tintara_shared_libraries dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tintara_shared_libraries(${subdir} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The tests are added after this file, so their helper libraries are not among them.
tintara_shared_libraries(${PROJECT_SOURCE_DIR} TINTARA_SHARED_LIBRARIES)
install(TARGETS ${TINTARA_SHARED_LIBRARIES} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS tintara tintara_manager RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/pravex.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The lock file is made by the first change; every folder gets its own.
install(DIRECTORY ${TINTARA_COLOUR_FOLDER}/ DESTINATION ${TINTARA_INSTALL_COLOUR_FOLDER}
  PATTERN ColorSys.lck EXCLUDE)

# pkg-config; the prefix is the one the file is installed under, wherever that is.
file(RELATIVE_PATH TINTARA_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(${CMAKE_CURRENT_LIST_DIR}/pravex.pc.in ${CMAKE_BINARY_DIR}/pravex.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/pravex.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# find_package(Pravex): the imported target Pravex::pravex.
include(CMakePackageConfigHelpers)
set(TINTARA_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Pravex)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PravexConfig.cmake.in
  ${CMAKE_BINARY_DIR}/PravexConfig.cmake INSTALL_DESTINATION ${TINTARA_CMAKE_PACKAGE_DIR}
  PATH_VARS CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/PravexConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/PravexConfig.cmake ${CMAKE_BINARY_DIR}/PravexConfigVersion.cmake
  DESTINATION ${TINTARA_CMAKE_PACKAGE_DIR})

# tintara(1), written from the commands' own help.
set(TINTARA_MAN_PAGE ${CMAKE_BINARY_DIR}/man/tintara.1)
add_custom_command(OUTPUT ${TINTARA_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/make_man_page.sh $<TARGET_FILE:tintara> ${TINTARA_MAN_PAGE}
  DEPENDS tintara ${CMAKE_CURRENT_LIST_DIR}/make_man_page.sh
  COMMENT "Writing the man page tintara(1)")
add_custom_target(man_page ALL DEPENDS ${TINTARA_MAN_PAGE})
install(FILES ${TINTARA_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tintara.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tintara)
