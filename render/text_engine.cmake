tl_add_library(tl_text_engine
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/alpha_mask_blur.cpp
    ${CMAKE_CURRENT_LIST_DIR}/canvas_paragraph_painter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/font_manager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/icu_text_breaks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layout_text_conversion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pango_paragraph.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_layout_cache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_layout_cache_key.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_layout_engine.cpp
  LINKS tl_text_primitives tl_icu_library
  PKG pangocairo pangoft2 harfbuzz fontconfig cairo)

# The font alias file travels with the application's assets; the program hands its path to
# tl::skia::FontManager::create at start-up.
configure_file(${CMAKE_SOURCE_DIR}/assets/fonts/fonts.conf ${TL_APP_ASSETS_DIR}/fonts/fonts.conf
               COPYONLY)
