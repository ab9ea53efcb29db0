# The Windows target (see cmake/i686-w64-mingw32.cmake): the engine and the
# program are built against the toolchain's own Win32 headers and the system
# DLLs. velkaro_platform names those DLLs, so every target links the same
# name on both systems. Programs are linked statically with the C and C++
# run times, so a folder holds all they need.
add_library(velkaro_platform INTERFACE)
target_link_libraries(velkaro_platform INTERFACE
  comctl32 comdlg32 shell32 ole32 winmm gdi32 user32 advapi32 kernel32)
# Windows 7 is the oldest system the programs start on; the UTF-8 code page
# of their manifest needs Windows 10 1903 (see seam/win32).
target_compile_definitions(velkaro_platform INTERFACE
  WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0800 NOMINMAX)
add_link_options(-static -static-libgcc -static-libstdc++)

# Version resources carry the project's version in this form.
set(VK_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")

# Each program gets its icon, version and manifest (seam/win32) and is built
# for the GUI subsystem. Called once every directory has made its targets.
function(vk_windows_program target description)
  set(VK_PROGRAM ${target})
  set(VK_DESCRIPTION "${description}")
  set(VK_ICON_FILE ${CMAKE_SOURCE_DIR}/assets/generated/program_icon.ico)
  set(dir ${CMAKE_BINARY_DIR}/resources/${target})
  set(VK_MANIFEST_FILE ${dir}/${target}.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/seam/win32/program.manifest.in ${VK_MANIFEST_FILE} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/seam/win32/program.rc.in ${dir}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${dir}/${target}.rc)
  set_source_files_properties(${dir}/${target}.rc PROPERTIES
    OBJECT_DEPENDS "${VK_ICON_FILE};${VK_MANIFEST_FILE}")
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE TRUE)
endfunction()

function(vk_windows_programs)
  vk_windows_program(velkaro "Velkaro picture frames")
  vk_windows_program(velkaro-controls "Velkaro controls gallery")
  install(TARGETS velkaro-controls RUNTIME DESTINATION .)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vk_windows_programs)

# The Windows package: one zip with the two programs and a short read-me, at
# its top level (cmake --build build-windows --target package).
set(CMAKE_INSTALL_BINDIR .)
install(FILES ${CMAKE_SOURCE_DIR}/seam/win32/README-windows.txt DESTINATION . RENAME README.txt)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME velkaro)
set(CPACK_PACKAGE_VENDOR Velkaro)
set(CPACK_PACKAGE_FILE_NAME velkaro-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
