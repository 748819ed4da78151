# Runs the embedding example: --version prints the one version number, and --screenshot
# shows the window, saves its picture and quits. Called with PROGRAM, VERSION and OUT.
include(${CMAKE_CURRENT_LIST_DIR}/../consumer/Run.cmake)
execute_process(COMMAND "${PROGRAM}" --version OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT output MATCHES "${VERSION}")
  message(FATAL_ERROR "--version printed (${result}): ${output}")
endif()
file(REMOVE "${OUT}")
run("screenshot" "${PROGRAM}" --screenshot "${OUT}")
file(SIZE "${OUT}" size)
if(size LESS 1000)
  message(FATAL_ERROR "the window's picture is ${size} bytes")
endif()
