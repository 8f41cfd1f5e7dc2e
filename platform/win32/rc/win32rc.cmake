# win32rc, the resource compiler of the Win32 subset, and the CMake function of
# win32resources.cmake that runs it (the installed package provides the same function).
add_library(win32rc_core STATIC "${CMAKE_CURRENT_LIST_DIR}/rccompile.cpp")
target_include_directories(win32rc_core PUBLIC "${CMAKE_SOURCE_DIR}")
add_executable(win32rc "${CMAKE_CURRENT_LIST_DIR}/win32rc.cpp")
target_link_libraries(win32rc PRIVATE win32rc_core gfx_safefile)

set_property(GLOBAL PROPERTY WIN32_RESOURCE_TOOLS win32rc win32sub)
include("${CMAKE_CURRENT_LIST_DIR}/win32resources.cmake")
