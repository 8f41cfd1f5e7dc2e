# What `cmake --install` puts where: the programs, both flavours of the library with their
# platform layers, the headers under include/spin3d, the sample data under share/spin3d,
# the licence, the examples' sources, and the CMake package and pkg-config files that find
# the library wherever the tree was installed.
include(CMakePackageConfigHelpers)

foreach(program spinview spinwin rsfc prfdump gfxtool obj2asc assetgen)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  endif()
endforeach()

# The libraries under names of their own in the shared lib folder; the targets keep theirs.
set_target_properties(gfx_dos PROPERTIES OUTPUT_NAME spin3d_dos)
set_target_properties(gfx_win PROPERTIES OUTPUT_NAME spin3d_win)
set_target_properties(pcdos PROPERTIES OUTPUT_NAME spin3d_pcdos)
set_target_properties(win32sub PROPERTIES OUTPUT_NAME spin3d_win32sub)
set_target_properties(win32main PROPERTIES OUTPUT_NAME spin3d_win32main)
set_target_properties(gfx_png PROPERTIES OUTPUT_NAME spin3d_png EXPORT_NAME png)
set_target_properties(gfx_safefile PROPERTIES OUTPUT_NAME spin3d_safefile EXPORT_NAME safefile)
set_target_properties(gfx_version PROPERTIES EXPORT_NAME version)
install(TARGETS gfx_dos gfx_win pcdos win32sub win32main gfx_png gfx_safefile gfx_version EXPORT spin3d-targets
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}")
# The resource compiler is a step of a Windows-flavour program's build, run by the package's
# win32_resources(), not a program of its own: it goes with the library's helpers.
set(GFX_LIBEXEC_DIR "${CMAKE_INSTALL_LIBEXECDIR}/spin3d")
install(TARGETS win32rc EXPORT spin3d-targets RUNTIME DESTINATION "${GFX_LIBEXEC_DIR}")

# The headers, room by room as the tree has them, and the platform layers' public ones.
set(GFX_HEADER_DIR "${CMAKE_INSTALL_INCLUDEDIR}/spin3d")
file(GLOB_RECURSE library_headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/library"
     "${CMAKE_SOURCE_DIR}/library/*.h")
foreach(header ${library_headers})
  get_filename_component(folder "${header}" DIRECTORY)
  install(FILES "library/${header}" DESTINATION "${GFX_HEADER_DIR}/${folder}")
endforeach()
install(FILES "${CMAKE_BINARY_DIR}/generated/system/version.h" DESTINATION "${GFX_HEADER_DIR}/system")
install(FILES platform/dos/pc.h DESTINATION "${GFX_HEADER_DIR}/platform/dos")
install(FILES platform/win32api.h DESTINATION "${GFX_HEADER_DIR}/platform")
# host.h: the sources win32rc writes register their resources through it.
install(FILES platform/win32/win32.h platform/win32/host.h DESTINATION "${GFX_HEADER_DIR}/platform/win32")

# The sample data the programs find beside their bin folder.
install(DIRECTORY "${GFX_ASSET_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/spin3d"
        FILES_MATCHING PATTERN "*.asc" PATTERN "*.TBL" PATTERN "*.pcx" PATTERN "*.pal" PATTERN "*.bmp"
        PATTERN "*.gif" PATTERN "*.png" PATTERN "CMakeFiles" EXCLUDE)

# The demo's data in share/spin3d/demo, as the build's demo/ has it: the demo's own texture
# and shade table, and beside them links to the sample models, so a model opened there is
# drawn with them (they are found beside the model, before share/spin3d).
install(FILES "${GFX_DEMO_DIR}/SHADE.TBL" "${GFX_DEMO_DIR}/texture.pcx"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/spin3d/demo")
install(CODE "set(GFX_DATA_SUBDIR \"${CMAKE_INSTALL_DATADIR}/spin3d\")")
install(CODE [[
  set(data "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${GFX_DATA_SUBDIR}")
  file(GLOB models RELATIVE "${data}" "${data}/*.asc")
  foreach(model ${models})
    file(CREATE_LINK "../${model}" "${data}/demo/${model}" SYMBOLIC)
  endforeach()
]])
install(FILES LICENSE DESTINATION "${CMAKE_INSTALL_DOCDIR}" RENAME copyright)
install(FILES README.md DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(DIRECTORY examples/ DESTINATION "${CMAKE_INSTALL_DOCDIR}/examples")

# The CMake package.
set(GFX_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/spin3d")
install(EXPORT spin3d-targets NAMESPACE spin3d:: DESTINATION "${GFX_CMAKE_DIR}")
configure_package_config_file(cmake/package/spin3dConfig.cmake.in
  "${CMAKE_BINARY_DIR}/package/spin3dConfig.cmake" INSTALL_DESTINATION "${GFX_CMAKE_DIR}")
write_basic_package_version_file("${CMAKE_BINARY_DIR}/package/spin3dConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${CMAKE_BINARY_DIR}/package/spin3dConfig.cmake"
        "${CMAKE_BINARY_DIR}/package/spin3dConfigVersion.cmake" platform/win32/rc/win32resources.cmake
        DESTINATION "${GFX_CMAKE_DIR}")

# One pkg-config file per flavour; the prefix is found from the file's own place.
# spin3d-win also names the resource compiler: pkg-config --variable=win32rc spin3d-win.
file(RELATIVE_PATH GFX_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" GFX_PC_TO_PREFIX "${GFX_PC_TO_PREFIX}")
foreach(flavour dos win)
  set(GFX_PC_FLAVOUR ${flavour})
  if(flavour STREQUAL "dos")
    set(GFX_PC_DESCRIPTION "spin3d graphics library, DOS flavour on the emulated PC")
    set(GFX_PC_REQUIRES "sdl2 libpng imagequant assimp")
    set(GFX_PC_LIBS "-lspin3d_dos -lspin3d_pcdos -lspin3d_png -lspin3d_safefile")
    set(GFX_PC_VARIABLES "")
  else()
    set(GFX_PC_DESCRIPTION "spin3d graphics library, Windows flavour on the Win32 subset")
    set(GFX_PC_REQUIRES "gtk+-3.0 sdl2 fluidsynth libpng imagequant assimp")
    set(GFX_PC_LIBS "-lspin3d_win32main -lspin3d_win -lspin3d_win32sub -lspin3d_png -lspin3d_safefile")
    set(GFX_PC_VARIABLES "win32rc=\${prefix}/${GFX_LIBEXEC_DIR}/win32rc\n")
  endif()
  configure_file(cmake/package/spin3d-flavour.pc.in "${CMAKE_BINARY_DIR}/package/spin3d-${flavour}.pc" @ONLY)
  install(FILES "${CMAKE_BINARY_DIR}/package/spin3d-${flavour}.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
endforeach()
