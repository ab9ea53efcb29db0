# Installs the platform layer into a prefix of its own and builds the
# conformance programs against it as an outside project would.
# -DBUILD_DIR= -DSOURCE_DIR= -DOUT_DIR= -DBUILD_TYPE= -DCXX_FLAGS= -DLINK_FLAGS=
set(prefix "${OUT_DIR}/prefix")
set(build "${OUT_DIR}/programs")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "install failed: ${rc}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}" -G Ninja
                        "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
                        "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "configuring the conformance programs failed: ${rc}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "building the conformance programs failed: ${rc}")
endif()
