# The project's own artwork (style atlas, background tile, application icon, language flags)
# is drawn by code under tools/artwork and committed under assets/. `cmake --build <build>
# --target artwork` draws it again into the source tree after a change to the drawing.
tl_add_library(tl_artwork
  SOURCES
    ${CMAKE_SOURCE_DIR}/tools/artwork/style_atlas_art.cpp
    ${CMAKE_SOURCE_DIR}/tools/artwork/background_tile_art.cpp
    ${CMAKE_SOURCE_DIR}/tools/artwork/icon_art.cpp
    ${CMAKE_SOURCE_DIR}/tools/artwork/flag_art.cpp
  PKG cairo)

add_executable(tl_generate_artwork ${CMAKE_SOURCE_DIR}/tools/artwork/generate_artwork.cpp)
target_compile_options(tl_generate_artwork PRIVATE ${TL_WARNINGS})
target_link_libraries(tl_generate_artwork PRIVATE tl_artwork)

add_custom_target(artwork
  COMMAND tl_generate_artwork ${CMAKE_SOURCE_DIR}/assets
  DEPENDS tl_generate_artwork
  COMMENT "Drawing the style atlas, background tile, icon and flags into assets/")
