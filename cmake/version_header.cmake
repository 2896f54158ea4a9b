# tg_version_header(TARGET VERSION): gives TARGET the generated application_version.h (VERSION plus the
# commit), remade on every build by a git call and only rewritten when its text changes, so a new commit shows
# without reconfiguring. Shared by the desktop build and the browser build (app/web).
set(TG_VERSION_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/application_version.cmake)
get_filename_component(TG_VERSION_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
function(tg_version_header target version)
  set(dir ${CMAKE_BINARY_DIR}/generated)
  add_custom_target(${target}_version
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${TG_VERSION_SOURCE_DIR} -DPROJECT_VERSION=${version}
            -DOUTPUT=${dir}/application_version.h -P ${TG_VERSION_SCRIPT}
    BYPRODUCTS ${dir}/application_version.h)
  add_dependencies(${target} ${target}_version)
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
