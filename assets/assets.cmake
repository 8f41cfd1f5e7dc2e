# The demo's data, made by assetgen and obj2asc into GFX_ASSET_DIR (the build's assets/).
#   SHADE.TBL     shade table of the grey-scale palette, 24 dark and 8 light levels
#   texture.pcx   the texture: 256 x 256 grey levels
#   *.asc         the sample models: generated shapes and the converted OBJ sources of models/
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

add_custom_target(assets ALL DEPENDS ${asset_outputs})
