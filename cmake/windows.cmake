# The Windows build, cross-compiled with MinGW-w64 (scripts/build-windows.sh): the Windows
# flavour of the library on the real Win32 API, spinwin.exe and the console programs, and
# their tests under Wine. Tools that run during the build (toolbarbmp, win32rc, assetgen) and
# the demo's data come from a native build of the same tree.
set(GFX_HOST_BUILD "" CACHE PATH "Native build of this tree whose tools and data this build uses")
if(NOT EXISTS "${GFX_HOST_BUILD}/build.ninja")
  message(FATAL_ERROR "GFX_HOST_BUILD must name a native build of this tree (scripts/build-windows.sh makes one)")
endif()
set(GFX_ASSET_DIR "${GFX_HOST_BUILD}/assets")
set(GFX_HOST_WIN32RC "${GFX_HOST_BUILD}/platform/win32/win32rc")
enable_language(RC)

# The programs' icon: the first face of spinwin's toolbar (the cube), 32 x 32.
set(GFX_ICON "${CMAKE_BINARY_DIR}/spin3d.ico")
add_custom_command(OUTPUT "${GFX_ICON}"
  COMMAND convert "${GFX_HOST_BUILD}/apps/spinwin/tool3d.bmp" -crop 18x18+2+0 +repage -scale 32x32 "${GFX_ICON}"
  DEPENDS "${GFX_HOST_BUILD}/apps/spinwin/tool3d.bmp"
  COMMENT "Drawing the programs' icon")
add_custom_target(gfx_icon DEPENDS "${GFX_ICON}")

# gfx_windows_program(TARGET DESCRIPTION): gives TARGET.exe its version and icon.
function(gfx_windows_program target description)
  set(GFX_RC_TARGET ${target})
  set(GFX_RC_DESCRIPTION "${description}")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/program.rc.in" "${rc}" @ONLY)
  set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${GFX_ICON}")
  target_sources(${target} PRIVATE "${rc}")
  add_dependencies(${target} gfx_icon)
endfunction()

# Only the system's DLLs are needed: the C++, GCC and thread runtimes are linked in.
add_link_options(-static)
# 64-bit file offsets and sizes and localtime_r, as on Linux.
add_compile_definitions(_FILE_OFFSET_BITS=64 _POSIX_THREAD_SAFE_FUNCTIONS)

enable_testing()
add_subdirectory(rsfc)
add_subdirectory(tools/prfdump)
add_subdirectory(tools/gfxtool)

add_subdirectory(library)
add_subdirectory(apps/spinwin)
add_subdirectory(bench/spinwin)
add_subdirectory(tests/windows)
