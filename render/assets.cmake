# The assets folder travels with the application: forms, style atlas, background tile, icon,
# flags, fonts, translations and licences, copied whole into the bundle's Resources on every
# build so an edited asset reaches the program without reconfiguring.
add_custom_target(tl_assets ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${TL_APP_ASSETS_DIR}
  COMMENT "Copying assets into the application folder")
