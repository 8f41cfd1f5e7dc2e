# The Windows build, cross-compiled with MinGW-w64 (scripts/build-windows.sh): the Windows
# flavour of the library on the real Win32 API, spinwin.exe and the console programs, and
# their tests under Wine. Tools that run during the build (toolbarbmp, win32rc, assetgen) and
# the demo's data come from a native build of the same tree.
set(GFX_HOST_BUILD "" CACHE PATH "Native build of this tree whose tools and data this build uses")
if(NOT EXISTS "${GFX_HOST_BUILD}/build.ninja")
  message(FATAL_ERROR "GFX_HOST_BUILD must name a native build of this tree (scripts/build-windows.sh makes one)")
endif()
set(GFX_ASSET_DIR "${GFX_HOST_BUILD}/assets")

# Only the system's DLLs are needed: the C++, GCC and thread runtimes are linked in.
add_link_options(-static)
# 64-bit file offsets and sizes, as on Linux.
add_compile_definitions(_FILE_OFFSET_BITS=64)

enable_testing()
add_subdirectory(rsfc)
add_subdirectory(tools/prfdump)
add_subdirectory(tests/windows)
