# system/version.h, made from the project's version; the library and every program include it.
include(GNUInstallDirs)
configure_file("${CMAKE_SOURCE_DIR}/library/system/version.h.in" "${CMAKE_BINARY_DIR}/generated/system/version.h"
               @ONLY)
add_library(gfx_version INTERFACE)
target_include_directories(gfx_version INTERFACE "$<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/generated>"
                           "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/spin3d>")
