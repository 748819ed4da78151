# Configures, builds and runs a project that builds rot3d from source in its own tree.
# Called by ctest with ROT3D_SOURCE_DIR, WORK_DIR, SOURCE_DIR, GENERATOR, CXX_COMPILER
# and BUILD_TYPE.
include(${CMAKE_CURRENT_LIST_DIR}/Run.cmake)
file(REMOVE_RECURSE "${WORK_DIR}")
run("configure" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/subdir" -B "${WORK_DIR}" -G "${GENERATOR}"
    "-DROT3D_SOURCE_DIR=${ROT3D_SOURCE_DIR}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}")
run("build" "${CMAKE_COMMAND}" --build "${WORK_DIR}" --parallel 4)
run("run" "${WORK_DIR}/consumer")
