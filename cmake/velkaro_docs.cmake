# The API reference: `cmake --build build --target docs` writes
# build/docs/html/index.html from <velkaro/skin.h>, with the guide
# (docs/guide.md) as its first page. Any public name left undocumented is
# an error. Made only where Doxygen is installed (scripts/docs.sh installs it).
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  set(DOXYGEN_PROJECT_NAME Velkaro)
  set(DOXYGEN_PROJECT_NUMBER ${PROJECT_VERSION})
  set(DOXYGEN_PROJECT_BRIEF "A skin engine for Win32 windows and their controls")
  set(DOXYGEN_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/docs)
  set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${CMAKE_SOURCE_DIR}/docs/guide.md)
  set(DOXYGEN_STRIP_FROM_PATH ${CMAKE_SOURCE_DIR}/skin/include ${CMAKE_SOURCE_DIR}/docs)
  set(DOXYGEN_GENERATE_LATEX NO)
  set(DOXYGEN_WARN_IF_UNDOCUMENTED YES)
  set(DOXYGEN_WARN_AS_ERROR FAIL_ON_WARNINGS)
  set(DOXYGEN_QUIET YES)
  # The export mark says nothing to a reader.
  set(DOXYGEN_MACRO_EXPANSION YES)
  set(DOXYGEN_EXPAND_ONLY_PREDEF YES)
  set(DOXYGEN_PREDEFINED "VELKARO_SKIN_API=")
  doxygen_add_docs(docs ${CMAKE_SOURCE_DIR}/skin/include/velkaro/skin.h ${CMAKE_SOURCE_DIR}/docs/guide.md
    COMMENT "Writing the API reference to ${CMAKE_BINARY_DIR}/docs/html")
endif()
