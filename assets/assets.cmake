# The sample data, made by assetgen and obj2asc into GFX_ASSET_DIR (the build's assets/).
#   SHADE.TBL     shade table of the grey-scale palette, 24 dark and 8 light levels
#   texture.pcx   the checkerboard texture: 256 x 256 grey levels
#   *.asc         the sample models: generated shapes and the converted OBJ sources of models/
# The demo runs in ${CMAKE_BINARY_DIR}/demo: the same models beside a texture and a shade table
# chosen to look well (the figures of bench/assets/light_extremes.sh).
# (GFX_ASSET_DIR is set in cmake/gfx.cmake: the library looks there too.)
set(GFX_SHADE_DARK 24)
set(GFX_SHADE_LIGHT 8)

set(asset_outputs)

add_custom_command(OUTPUT "${GFX_ASSET_DIR}/SHADE.TBL"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${GFX_ASSET_DIR}"
  COMMAND assetgen shade "${GFX_ASSET_DIR}/SHADE.TBL" ${GFX_SHADE_DARK} ${GFX_SHADE_LIGHT}
  DEPENDS assetgen
  COMMENT "Making SHADE.TBL")
list(APPEND asset_outputs "${GFX_ASSET_DIR}/SHADE.TBL")

add_custom_command(OUTPUT "${GFX_ASSET_DIR}/texture.pcx"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${GFX_ASSET_DIR}"
  COMMAND assetgen texture "${GFX_ASSET_DIR}/texture.pcx"
  DEPENDS assetgen
  COMMENT "Making texture.pcx")
list(APPEND asset_outputs "${GFX_ASSET_DIR}/texture.pcx")

foreach(shape cube sphere torus teapot)
  add_custom_command(OUTPUT "${GFX_ASSET_DIR}/${shape}.asc"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${GFX_ASSET_DIR}"
    COMMAND assetgen ${shape} "${GFX_ASSET_DIR}/${shape}.asc"
    DEPENDS assetgen
    COMMENT "Making ${shape}.asc")
  list(APPEND asset_outputs "${GFX_ASSET_DIR}/${shape}.asc")
endforeach()

file(GLOB obj_models CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/models/*.obj")
foreach(obj ${obj_models})
  get_filename_component(model "${obj}" NAME_WE)
  add_custom_command(OUTPUT "${GFX_ASSET_DIR}/${model}.asc"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${GFX_ASSET_DIR}"
    COMMAND obj2asc -s 300 "${obj}" "${GFX_ASSET_DIR}/${model}.asc" > /dev/null
    DEPENDS obj2asc "${obj}"
    COMMENT "Converting ${model}.obj")
  list(APPEND asset_outputs "${GFX_ASSET_DIR}/${model}.asc")
endforeach()

set(GFX_DEMO_DIR "${CMAKE_BINARY_DIR}/demo" CACHE INTERNAL "Where the demo's data files are made")
set(GFX_DEMO_SHADE_DARK 30)
set(GFX_DEMO_SHADE_LIGHT 2)
set(GFX_DEMO_SHADE_FLOOR 10)
add_custom_command(OUTPUT "${GFX_DEMO_DIR}/SHADE.TBL"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${GFX_DEMO_DIR}"
  COMMAND assetgen shade "${GFX_DEMO_DIR}/SHADE.TBL" ${GFX_DEMO_SHADE_DARK} ${GFX_DEMO_SHADE_LIGHT} ${GFX_DEMO_SHADE_FLOOR}
  DEPENDS assetgen
  COMMENT "Making the demo's SHADE.TBL")
add_custom_command(OUTPUT "${GFX_DEMO_DIR}/texture.pcx"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${GFX_DEMO_DIR}"
  COMMAND assetgen texture "${GFX_DEMO_DIR}/texture.pcx" cushion
  DEPENDS assetgen
  COMMENT "Making the demo's texture.pcx")
list(APPEND asset_outputs "${GFX_DEMO_DIR}/SHADE.TBL" "${GFX_DEMO_DIR}/texture.pcx")
# The models themselves are the sample ones, linked in.
foreach(model_file ${asset_outputs})
  get_filename_component(name "${model_file}" NAME)
  if(name MATCHES "\\.asc$")
    add_custom_command(OUTPUT "${GFX_DEMO_DIR}/${name}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${GFX_DEMO_DIR}"
      COMMAND ${CMAKE_COMMAND} -E create_symlink "${model_file}" "${GFX_DEMO_DIR}/${name}"
      DEPENDS "${model_file}"
      COMMENT "Linking ${name} into the demo")
    list(APPEND asset_outputs "${GFX_DEMO_DIR}/${name}")
  endif()
endforeach()

add_custom_target(assets ALL DEPENDS ${asset_outputs})
