# The assets folder travels with the application: forms, style atlas, background tile, icon,
# flags, fonts, translations and licences, copied into the bundle's Resources whenever an
# asset changed (the list is looked at again on each build, so a new asset is found without
# reconfiguring) and skipped otherwise, so an up-to-date build answers at once.
file(GLOB_RECURSE tl_asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(tl_assets_stamp ${CMAKE_BINARY_DIR}/assets.stamp)
add_custom_command(OUTPUT ${tl_assets_stamp}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${TL_APP_ASSETS_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${tl_assets_stamp}
  DEPENDS ${tl_asset_files}
  COMMENT "Copying assets into the application folder")
add_custom_target(tl_assets ALL DEPENDS ${tl_assets_stamp})
