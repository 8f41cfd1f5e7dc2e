# Project-wide compiler settings and the helpers every folder's CMakeLists uses.

add_compile_options(-Wall -Wextra -Wshadow -ffp-contract=off)
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g")

if(GFX_SANITIZE AND GFX_TSAN)
  message(FATAL_ERROR "GFX_SANITIZE and GFX_TSAN cannot be combined")
endif()
if(GFX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(GFX_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# The fuzzers are guided by the coverage of the code they reach, so all of it is instrumented.
if(GFX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Where the build makes the demo's data files (assets/); the library looks there for SHADE.TBL
# and texture.pcx after the current directory and the model's own.
set(GFX_ASSET_DIR "${CMAKE_BINARY_DIR}/assets")

# Sample files of other projects that the readers' tests use: the folder GFX_CORPUS names (a
# cache or environment variable), else ../shared/corpus beside the checkout. Tests that need
# a missing file report themselves skipped.
set(GFX_CORPUS "$ENV{GFX_CORPUS}" CACHE PATH "Folder of sample files for the readers' tests")
if(NOT GFX_CORPUS AND EXISTS "${CMAKE_SOURCE_DIR}/../shared/corpus")
  get_filename_component(GFX_CORPUS "${CMAKE_SOURCE_DIR}/../shared/corpus" ABSOLUTE)
endif()

# Adds every immediate subfolder of DIR that has a CMakeLists.txt; a new folder is
# picked up by the next build without configuring by hand.
function(gfx_add_subdirectories dir)
  file(GLOB lists CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}/${dir}"
       "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/CMakeLists.txt")
  list(SORT lists)
  foreach(list ${lists})
    get_filename_component(child "${list}" DIRECTORY)
    add_subdirectory("${dir}/${child}")
  endforeach()
endfunction()

# gfx_test(NAME SOURCES a.cpp ... LIBS lib ... [ENV VAR=value ...] [LABELS label ...] [SUFFIX text])
# One GoogleTest executable; each test becomes a ctest entry that runs headless, its name
# followed by SUFFIX when one is given (a second run of the same tests).
# The label "threads" marks suites that ./test.sh --tsan runs under ThreadSanitizer.
function(gfx_test name)
  cmake_parse_arguments(T "" "SUFFIX" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    GFX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" GFX_BINARY_DIR="${CMAKE_BINARY_DIR}" GFX_CORPUS="${GFX_CORPUS}")
  # The environment goes through an executor: a list in PROPERTIES would be split into
  # separate properties and lose all but its first entry.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;PC_VIDEO=headless;WIN_VIDEO=headless;SDL_AUDIODRIVER=dummy;${T_ENV}")
  gtest_discover_tests(${name}
    TEST_SUFFIX "${T_SUFFIX}"
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 600 LABELS "${T_LABELS}")
endfunction()
