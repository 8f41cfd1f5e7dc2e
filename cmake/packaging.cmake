# `cpack -G DEB` in the build folder: one Debian package of the whole install (programs,
# libraries, headers, data, manuals, reference), its dependencies declared.
set(CPACK_PACKAGE_NAME spin3d)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "spin3d team")
set(CPACK_PACKAGE_CONTACT "spin3d team <spin3d@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "palette-based software 3D model viewer and its graphics library")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "spin3d draws 3D models through a 256-colour software renderer.\n"
    "It holds the viewers spinview (on an emulated PC) and spinwin (on a Win32\n"
    "subset shown through GTK 3), the resource compiler rsfc, the tools gfxtool,\n"
    "prfdump, obj2asc and assetgen, and the graphics class library they are built\n"
    "on, in a DOS and a Windows flavour, with its headers, CMake package,\n"
    "pkg-config files, manual pages, reference and sample data.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The programs' shared libraries come from dpkg-shlibdeps; the headers and the CMake package
# need the development packages of what the static libraries link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(CONCAT CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-dev, libgtk-3-dev, libfluidsynth-dev, libpng-dev, "
       "libimagequant-dev, libassimp-dev, libstb-dev, pkg-config")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "timgm6mb-soundfont")
include(CPack)
