# Installs the build tree into a fresh prefix; then configures, builds and runs the Qt
# consumer against it, which compares its chart with rot3d-render's picture of the same
# scene; and checks that asking for a component the package lacks fails clearly. Called
# by ctest with BUILD_DIR, PREFIX, WORK_DIR, SOURCE_DIR, GENERATOR, CXX_COMPILER,
# BUILD_TYPE and FLAGS (compile and link flags the installed libraries need, such as the
# sanitizers').
include(${CMAKE_CURRENT_LIST_DIR}/Run.cmake)
file(REMOVE_RECURSE "${PREFIX}" "${WORK_DIR}")
set(configure_args -G "${GENERATOR}" "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
    "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}" "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")

run("install" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}")
run("configure" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/installed" -B "${WORK_DIR}/installed" ${configure_args})
run("build" "${CMAKE_COMMAND}" --build "${WORK_DIR}/installed")
run("render" "${PREFIX}/bin/rot3d-render" "${SOURCE_DIR}/installed/scene.json" "${WORK_DIR}/rendered.bmp")
run("compare" "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1
    "${WORK_DIR}/installed/consumer" "${WORK_DIR}/rendered.bmp")

refused("missing component" "rot3d has no component \"charts3000\""
    "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/missing" -B "${WORK_DIR}/missing" ${configure_args})

# A system dependency missing where the package is used: find_package says which Debian
# package to install, instead of failing deep in the targets.
refused("missing dependency"
    "rot3d needs Fontconfig, which was not found: install it \\(on Debian: apt-get install libfontconfig-dev\\)"
    "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/installed" -B "${WORK_DIR}/no-fontconfig" ${configure_args}
    -DCMAKE_DISABLE_FIND_PACKAGE_Fontconfig=ON)
