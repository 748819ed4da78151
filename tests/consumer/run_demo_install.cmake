# The README's install step on a tree that ./scripts/demo built: scripts/build configures
# it and builds the demo alone; the step then builds the rest and installs all of it.
# The parts that install nothing of the package (tests, benchmarks) or only more of the
# same (viewer, examples, Python, Designer) stay off, to keep the build short. Called by
# ctest with ROT3D_SOURCE_DIR, WORK_DIR, GENERATOR and CXX_COMPILER.
include(${CMAKE_CURRENT_LIST_DIR}/Run.cmake)
file(REMOVE_RECURSE "${WORK_DIR}")
set(tree "${WORK_DIR}/build")
set(prefix "${WORK_DIR}/prefix")
run("configure" "${CMAKE_COMMAND}" -S "${ROT3D_SOURCE_DIR}" -B "${tree}" -G "${GENERATOR}" -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" -DROT3D_BUILD_TESTS=OFF -DROT3D_BUILD_BENCH=OFF -DROT3D_BUILD_VIEWER=OFF
    -DROT3D_BUILD_EXAMPLES=OFF -DROT3D_WITH_PYTHON=OFF -DROT3D_BUILD_DESIGNER_PLUGIN=OFF)
run("build the demo alone" "${CMAKE_COMMAND}" --build "${tree}" --target rot3d-demo)
# The README: cmake --build build, then cmake --install build --prefix P.
run("build" "${CMAKE_COMMAND}" --build "${tree}")
run("install" "${CMAKE_COMMAND}" --install "${tree}" --prefix "${prefix}")
foreach(file lib/cmake/rot3d/rot3dConfig.cmake lib/librot3d_widgets.a lib/librot3d_qt.a lib/librot3d_data.a
             include/rot3d/widgets/Rot3DWidget.h include/rot3d/qt/SurfaceWindow.h bin/rot3d-render)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "the install lacks ${file}")
  endif()
endforeach()
