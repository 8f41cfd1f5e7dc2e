#   win32_resources(target file.rc)
# compiles file.rc (menus, bitmaps, dialog templates) into a C++ source added to target,
# which is linked with the Win32 subset; bitmap files named in the script are dependencies
# of the build. The global property WIN32_RESOURCE_TOOLS names the compiler's target and
# the subset's: win32rc win32sub in the source tree, spin3d::win32rc spin3d::win32sub
# through the installed package.
function(win32_resources target rcfile)
  get_property(tools GLOBAL PROPERTY WIN32_RESOURCE_TOOLS)
  list(GET tools 0 compiler)
  list(GET tools 1 subset)
  get_filename_component(rcpath "${rcfile}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(rcname "${rcfile}" NAME_WE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_${rcname}_rc.cpp")
  set(extra)
  if(CMAKE_GENERATOR MATCHES "Ninja|Makefiles")
    set(extra DEPFILE "${out}.d")
  endif()
  add_custom_command(OUTPUT "${out}"
    COMMAND ${compiler} "${rcpath}" "${out}" "${out}.d"
    DEPENDS ${compiler} "${rcpath}"
    ${extra}
    COMMENT "Compiling resources ${rcfile}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
  target_link_libraries(${target} PRIVATE ${subset})
endfunction()
