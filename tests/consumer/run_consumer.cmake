# Installs the build tree into a fresh prefix, then configures, builds and runs the consumer
# project against it. Called by ctest with BUILD_DIR, PREFIX, WORK_DIR, SOURCE_DIR,
# GENERATOR, CXX_COMPILER, BUILD_TYPE and FLAGS (compile and link flags the installed
# libraries need, such as the sanitizers').
file(REMOVE_RECURSE "${PREFIX}" "${WORK_DIR}")

function(run step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${step} failed (${result}):\n${output}")
  endif()
  message(STATUS "${step}: ok")
endfunction()

run("install" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}")
run("configure" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G "${GENERATOR}"
    "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
    "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run("build" "${CMAKE_COMMAND}" --build "${WORK_DIR}")
run("run" "${WORK_DIR}/consumer")
