# rot3d_add_library(<name> <sources>...): a library of the package and, with
# ROT3D_INSTALL, installed as its find_package component <name>: the target rot3d_<name> with the alias rot3d::<name>,
# C++20 for whoever links it, and its headers from include/ (as <rot3d/...>) in the build
# and in the installed package.
function(rot3d_add_library name)
  add_library(rot3d_${name} STATIC ${ARGN})
  add_library(rot3d::${name} ALIAS rot3d_${name})
  set_target_properties(rot3d_${name} PROPERTIES EXPORT_NAME ${name})
  target_compile_features(rot3d_${name} PUBLIC cxx_std_20)
  target_include_directories(rot3d_${name} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  if(ROT3D_INSTALL)
    set_property(GLOBAL APPEND PROPERTY ROT3D_INSTALLED_COMPONENTS ${name})
    install(TARGETS rot3d_${name} EXPORT rot3dTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
    install(DIRECTORY include/rot3d DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  else()
    # Built only when something links it.
    set_target_properties(rot3d_${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()
