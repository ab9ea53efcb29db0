# The engine as a library for other programs: `cmake --install` puts the
# engine's libraries, <velkaro/skin.h> and a `Velkaro` CMake package (plus a
# pkg-config file) under the prefix. find_package(Velkaro) gives Velkaro::skin,
# which brings what it needs: on Linux our platform layer (the VelkaroPlatform
# package installed beside it), on Windows the system's DLLs.
#
# The engine is four static libraries (skin, the drawing kit, the seam and
# the built-in pictures). With VELKARO_SHARED_SKIN=ON (Linux) they are also
# linked into one shared library, libvelkaro-skin.so, that exports only what
# <velkaro/skin.h> declares; find_package(Velkaro) then gives Velkaro::skin_shared.
include(CMakePackageConfigHelpers)

option(VELKARO_SHARED_SKIN "Also build and install the engine as a shared library (Linux)" OFF)

set(vk_engine_parts velkaro_skin velkaro_gfx velkaro_seam velkaro_assets)
foreach(part ${vk_engine_parts})
  string(REPLACE "velkaro_" "" short ${part})
  set_target_properties(${part} PROPERTIES
    OUTPUT_NAME velkaro-${short}
    EXPORT_NAME ${short}
    # Only what <velkaro/skin.h> marks leaves a shared library.
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endforeach()

# On Windows the package is a folder, sdk/, inside the program's zip.
if(WIN32)
  set(vk_sdk sdk/)
else()
  set(vk_sdk "")
endif()
set(vk_lib_dir ${vk_sdk}${CMAKE_INSTALL_LIBDIR})
set(vk_include_dir ${vk_sdk}${CMAKE_INSTALL_INCLUDEDIR})
set(vk_config_dir ${vk_lib_dir}/cmake/Velkaro)
set(vk_export_targets ${vk_engine_parts})
if(WIN32)
  # The system's DLLs, as the engine's targets name them.
  list(APPEND vk_export_targets velkaro_platform)
  set_target_properties(velkaro_platform PROPERTIES EXPORT_NAME platform)
endif()

if(VELKARO_SHARED_SKIN AND NOT WIN32)
  set_target_properties(${vk_engine_parts} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  add_library(velkaro_skin_shared SHARED ${CMAKE_SOURCE_DIR}/skin/include/velkaro/skin.h)
  set_target_properties(velkaro_skin_shared PROPERTIES
    OUTPUT_NAME velkaro-skin
    EXPORT_NAME skin_shared
    LINKER_LANGUAGE CXX
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  # Every object of the four archives goes in (the parts' own links would
  # name them again, so the archives are given as files).
  set(vk_archives "")
  foreach(part ${vk_engine_parts})
    list(APPEND vk_archives $<TARGET_FILE:${part}>)
  endforeach()
  target_link_libraries(velkaro_skin_shared
    PRIVATE -Wl,--whole-archive ${vk_archives} -Wl,--no-whole-archive
    PUBLIC velkaro_platform)
  add_dependencies(velkaro_skin_shared ${vk_engine_parts})
  list(APPEND vk_export_targets velkaro_skin_shared)
endif()

install(TARGETS ${vk_export_targets} EXPORT VelkaroTargets
  ARCHIVE DESTINATION ${vk_lib_dir}
  LIBRARY DESTINATION ${vk_lib_dir}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${vk_include_dir})
install(FILES ${CMAKE_SOURCE_DIR}/skin/include/velkaro/skin.h DESTINATION ${vk_include_dir}/velkaro)
install(EXPORT VelkaroTargets NAMESPACE Velkaro:: FILE VelkaroTargets.cmake DESTINATION ${vk_config_dir})

# Semantic versioning: before 1.0 a minor version may change the interface.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(vk_compatibility SameMinorVersion)
else()
  set(vk_compatibility SameMajorVersion)
endif()
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/VelkaroConfig.cmake.in
  ${CMAKE_BINARY_DIR}/VelkaroConfig.cmake INSTALL_DESTINATION ${vk_config_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/VelkaroConfigVersion.cmake
  COMPATIBILITY ${vk_compatibility})
install(FILES ${CMAKE_BINARY_DIR}/VelkaroConfig.cmake ${CMAKE_BINARY_DIR}/VelkaroConfigVersion.cmake
  DESTINATION ${vk_config_dir})

# pkg-config, for builds without CMake (static linking order, then the layer).
if(WIN32)
  set(VK_PC_REQUIRES "")
  set(VK_PC_SYSTEM_LIBS "-lcomctl32 -lcomdlg32 -lshell32 -lole32 -lwinmm -lgdi32 -luser32 -ladvapi32 -lkernel32")
  set(VK_PC_CFLAGS "-DVELKARO_SKIN_STATIC")
else()
  set(VK_PC_REQUIRES "")
  set(VK_PC_SYSTEM_LIBS "-lvelkaro-platform")
  set(VK_PC_CFLAGS "-I\${includedir}/velkaro-platform")
endif()
# The prefix is found from the file's own place, so the package may be moved
# (or installed with --prefix) after it was configured.
string(REGEX REPLACE "[^/]+" ".." VK_PC_UP "${vk_lib_dir}/pkgconfig")
set(VK_PC_LIBDIR ${vk_lib_dir})
set(VK_PC_INCLUDEDIR ${vk_include_dir})
configure_file(${CMAKE_SOURCE_DIR}/cmake/velkaro-skin.pc.in ${CMAKE_BINARY_DIR}/velkaro-skin.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/velkaro-skin.pc DESTINATION ${vk_lib_dir}/pkgconfig)

# The example, as source, for whoever has the package.
if(WIN32)
  set(vk_examples_dir ${vk_sdk}examples)
else()
  set(vk_examples_dir ${CMAKE_INSTALL_DATADIR}/velkaro/examples)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/skin-your-window DESTINATION ${vk_examples_dir})
if(WIN32)
  # The cross toolchain's description, for building against the package on Linux.
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/i686-w64-mingw32.cmake DESTINATION ${vk_sdk})
endif()
