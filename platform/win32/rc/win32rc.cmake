# win32rc, the resource compiler of the Win32 subset, and
#   win32_resources(target file.rc)
# which compiles file.rc (menus, bitmaps, dialog templates) into a C++ source added to
# target; bitmap files named in the script are dependencies of the build.
add_library(win32rc_core STATIC "${CMAKE_CURRENT_LIST_DIR}/rccompile.cpp")
target_include_directories(win32rc_core PUBLIC "${CMAKE_SOURCE_DIR}")
add_executable(win32rc "${CMAKE_CURRENT_LIST_DIR}/win32rc.cpp")
target_link_libraries(win32rc PRIVATE win32rc_core gfx_safefile)

function(win32_resources target rcfile)
  get_filename_component(rcpath "${rcfile}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(rcname "${rcfile}" NAME_WE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_${rcname}_rc.cpp")
  set(extra)
  if(CMAKE_GENERATOR MATCHES "Ninja|Makefiles")
    set(extra DEPFILE "${out}.d")
  endif()
  add_custom_command(OUTPUT "${out}"
    COMMAND win32rc "${rcpath}" "${out}" "${out}.d"
    DEPENDS win32rc "${rcpath}"
    ${extra}
    COMMENT "Compiling resources ${rcfile}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
  target_link_libraries(${target} PRIVATE win32sub)
endfunction()
