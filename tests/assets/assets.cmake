# Tests of the authored assets: the form files, their generated pictures, the translation file
# and the licence texts. The generator of the form pictures is built with them.
include(${CMAKE_SOURCE_DIR}/tools/form_pictures/form_pictures.cmake)

add_library(tl_asset_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/asset_scenes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_model.cpp)
target_compile_options(tl_asset_test_support PRIVATE ${TL_WARNINGS})
target_link_libraries(tl_asset_test_support PUBLIC tl_form_test_support tl_core_playlist_panel
                      tl_file_primitives tl_form_pictures)

tl_add_test(tl_assets_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/form_manifest_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/form_controls_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/form_lint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/form_lint_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/licenses_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/form_pictures_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/language_folder_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_menus_test.cpp
  LINKS tl_asset_test_support tl_settings tl_core_presentation tl_core_menu_commands)

# The shipped translation and the settings form through the real settings code and the Linux
# settings services, over a private settings folder.
tl_add_test(tl_assets_integration_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/translation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings_form_test.cpp
  LINKS tl_asset_test_support tl_settings tl_settings_services)

# Pictures of the forms drawn by the real renderer, and the fit of their texts.
if(TARGET tl_scene_renderer AND TARGET tl_artwork)
  tl_add_test(tl_asset_render_tests LABEL integration
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/form_painter.cpp
      ${CMAKE_CURRENT_LIST_DIR}/rendered_forms_test.cpp
    LINKS tl_asset_test_support tl_scene_renderer tl_artwork tl_core_presentation tl_preview_presentation
          tl_settings tl_settings_services)
endif()

# A layer includes only the layers below it (tools/check_layers.py holds the order).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME tl_layer_order
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/check_layers.py
                 ${PROJECT_SOURCE_DIR})
set_tests_properties(tl_layer_order PROPERTIES LABELS unit)
