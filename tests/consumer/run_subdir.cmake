# Configures, builds and runs a project that builds rot3d from source in its own tree,
# with the tools' dependencies hidden: it builds the one library it links (and what that
# needs), and its install installs nothing of rot3d. Called by ctest with
# ROT3D_SOURCE_DIR, WORK_DIR, SOURCE_DIR, GENERATOR, CXX_COMPILER and BUILD_TYPE.
include(${CMAKE_CURRENT_LIST_DIR}/Run.cmake)
file(REMOVE_RECURSE "${WORK_DIR}")
run("configure" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/subdir" -B "${WORK_DIR}" -G "${GENERATOR}"
    "-DROT3D_SOURCE_DIR=${ROT3D_SOURCE_DIR}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
    -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON)
run("build" "${CMAKE_COMMAND}" --build "${WORK_DIR}" --parallel 4)
run("run" "${WORK_DIR}/consumer")

file(GLOB_RECURSE built RELATIVE "${WORK_DIR}/rot3d" "${WORK_DIR}/rot3d/*.a" "${WORK_DIR}/rot3d/*.so")
list(SORT built)
if(NOT built STREQUAL "components/librot3d_components.a;platform/librot3d_platform.a")
  message(FATAL_ERROR "built beyond the linked library and what it needs: ${built}")
endif()
run("install" "${CMAKE_COMMAND}" --install "${WORK_DIR}" --prefix "${WORK_DIR}/prefix")
file(GLOB_RECURSE installed "${WORK_DIR}/prefix/*")
if(installed)
  message(FATAL_ERROR "installed what nobody asked for: ${installed}")
endif()
