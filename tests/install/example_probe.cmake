# Installs Velkaro into a temporary prefix, builds the example program out of
# tree against the installed package, runs it and checks that its window was
# skinned: the picture it saves holds the skin's faded background picture
# (a thousand colours and more), where the system's look has a few dozen.
#
# Linux: -DBUILD_DIR -DEXAMPLE_DIR -DBUILD_TYPE -DCXX -DCXX_FLAGS -DLINK_FLAGS -DOUTPUT_DIR
# Windows: -DWINDOWS_BUILD_DIR -DBUILD_DIR -DOUTPUT_DIR -DDESKTOP (the script
# that gives a program a desktop of its own); the package is the sdk/ folder
# of what the Windows zip holds, the example runs under Wine.
cmake_minimum_required(VERSION 3.20)
if(WINDOWS_BUILD_DIR)
  set(root "${BUILD_DIR}/example-probe-windows")
else()
  set(root "${BUILD_DIR}/example-probe")
endif()
set(prefix "${root}/prefix")
set(example_build "${root}/build")
file(REMOVE_RECURSE "${root}")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

function(expect_files base)
  foreach(file ${ARGN})
    if(NOT EXISTS "${base}/${file}")
      message(FATAL_ERROR "the package lacks ${file}")
    endif()
  endforeach()
endfunction()

if(WINDOWS_BUILD_DIR)
  # As the zip is packed: stripped.
  run("installing" "${CMAKE_COMMAND}" --install "${WINDOWS_BUILD_DIR}" --prefix "${prefix}" --strip)
  set(sdk "${prefix}/sdk")
  expect_files("${prefix}" velkaro.exe velkaro-controls.exe README.txt)
  expect_files("${sdk}" include/velkaro/skin.h lib/libvelkaro-skin.a lib/cmake/Velkaro/VelkaroConfig.cmake
               lib/pkgconfig/velkaro-skin.pc i686-w64-mingw32.cmake examples/skin-your-window/main.cpp)
  run("configuring the example" "${CMAKE_COMMAND}" -S "${sdk}/examples/skin-your-window" -B "${example_build}"
      -G Ninja "-DCMAKE_TOOLCHAIN_FILE=${sdk}/i686-w64-mingw32.cmake"
      "-DVelkaro_DIR=${sdk}/lib/cmake/Velkaro" -DCMAKE_BUILD_TYPE=Release)
  run("building the example" "${CMAKE_COMMAND}" --build "${example_build}")
  run("running the example" "${DESKTOP}" wine "${example_build}/skin-your-window.exe" --screenshot "${root}/shot.png")
  set(shot_name example-skin-your-window-wine.png)
else()
  run("installing" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
  expect_files("${prefix}" include/velkaro/skin.h lib/cmake/Velkaro/VelkaroConfig.cmake lib/pkgconfig/velkaro-skin.pc)
  run("configuring the example" "${CMAKE_COMMAND}" -S "${EXAMPLE_DIR}" -B "${example_build}" -G Ninja
      "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
      "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
  run("building the example" "${CMAKE_COMMAND}" --build "${example_build}")

  # Programs built without CMake take the same from pkg-config.
  set(ENV{PKG_CONFIG_PATH} "${prefix}/lib/pkgconfig")
  run("asking pkg-config" pkg-config --cflags --libs velkaro-skin)
  separate_arguments(pc_flags UNIX_COMMAND "${output}")
  separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS} ${LINK_FLAGS}")
  run("building the example with pkg-config" "${CXX}" -std=c++20 ${cxx_flags} "${EXAMPLE_DIR}/main.cpp"
      -o "${root}/skin-your-window-pc" ${pc_flags} "-Wl,-rpath,${prefix}/lib")
  run("running the example built with pkg-config" "${root}/skin-your-window-pc" --headless)

  # The shared library, where the build made one: of the engine's own names
  # it exports the functions <velkaro/skin.h> declares and nothing else (the
  # C++ library's shared template pieces, std::…, are exported by every
  # library that uses them), and the example runs on it.
  file(GLOB shared "${prefix}/lib/libvelkaro-skin.so")
  if(shared)
    file(STRINGS "${prefix}/include/velkaro/skin.h" declarations REGEX "^VELKARO_SKIN_API ")
    set(declared "")
    foreach(line ${declarations})
      if(line MATCHES "([A-Za-z_][A-Za-z0-9_]*)\\(")
        list(APPEND declared ${CMAKE_MATCH_1})
      endif()
    endforeach()
    run("listing the shared library's names" nm -D -C --defined-only "${shared}")
    string(REGEX REPLACE "\n$" "" output "${output}")
    string(REPLACE "\n" ";" names "${output}")
    set(public 0)
    foreach(line ${names})
      if(line MATCHES " [TW] velkaro::skin::([A-Za-z0-9_]+)\\(" AND CMAKE_MATCH_1 IN_LIST declared)
        math(EXPR public "${public} + 1")
      elseif(line MATCHES "std::|__gnu_cxx::|__cxxabiv1::" OR line MATCHES " _(init|fini|edata|end|_bss_start)$"
             OR NOT line MATCHES " [TWDBRVu] ")
      else()
        message(FATAL_ERROR "libvelkaro-skin.so exports a name that is not public: ${line}")
      endif()
    endforeach()
    list(LENGTH declared declared_count)
    if(NOT public EQUAL declared_count)
      message(FATAL_ERROR "libvelkaro-skin.so exports ${public} of the ${declared_count} functions "
                          "<velkaro/skin.h> declares:\n${output}")
    endif()
    run("configuring the example on the shared library" "${CMAKE_COMMAND}" -S "${EXAMPLE_DIR}"
        -B "${example_build}-shared" -G Ninja "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
        -DUSE_SHARED_VELKARO=ON "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
    run("building the example on the shared library" "${CMAKE_COMMAND}" --build "${example_build}-shared")
    run("running the example on the shared library" "${example_build}-shared/skin-your-window" --headless
        --screenshot "${root}/shot-shared.png")
    message(STATUS "libvelkaro-skin.so: ${public} public functions exported, nothing else")
  endif()

  run("running the example" "${example_build}/skin-your-window" --headless --screenshot "${root}/shot.png")
  set(shot_name example-skin-your-window.png)
endif()
if(NOT output MATCHES "saved the window to")
  message(FATAL_ERROR "the example said: ${output}")
endif()
file(COPY_FILE "${root}/shot.png" "${OUTPUT_DIR}/${shot_name}")

run("reading the picture" convert "${root}/shot.png" -format "%k %w %h" info:)
separate_arguments(facts UNIX_COMMAND "${output}")
list(GET facts 0 colours)
list(GET facts 1 width)
list(GET facts 2 height)
if(NOT width EQUAL 304 OR NOT height EQUAL 216)
  message(FATAL_ERROR "the picture is ${width} x ${height}, not the window's 304 x 216")
endif()
if(colours LESS 1000)
  message(FATAL_ERROR "the window shows ${colours} colours: it does not look skinned")
endif()
message(STATUS "the example's window: ${colours} colours")
