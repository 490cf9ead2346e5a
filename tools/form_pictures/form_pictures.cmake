# The pictures of the form files (button states, the logo, image lists) are drawn by code here and
# written into the committed forms under assets/. `cmake --build <build> --target form_pictures`
# draws them again after a change to the drawing or the table. The flag list needs the project's
# flag artwork (tl_artwork); without it the generator leaves that list as it stands.
if(TARGET tl_artwork)
  set(tl_form_pictures_flags ${CMAKE_CURRENT_LIST_DIR}/flag_pictures.cpp)
  set(tl_form_pictures_links tl_artwork)
else()
  set(tl_form_pictures_flags ${CMAKE_CURRENT_LIST_DIR}/flag_pictures_absent.cpp)
  set(tl_form_pictures_links)
endif()

tl_add_library(tl_form_pictures
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/button_art.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fmx_picture_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/form_picture_table.cpp
    ${tl_form_pictures_flags}
  LINKS ${tl_form_pictures_links}
  PKG cairo)

add_executable(tl_embed_form_pictures ${CMAKE_CURRENT_LIST_DIR}/embed_form_pictures.cpp)
target_compile_options(tl_embed_form_pictures PRIVATE ${TL_WARNINGS})
target_link_libraries(tl_embed_form_pictures PRIVATE tl_form_pictures)

add_custom_target(form_pictures
  COMMAND tl_embed_form_pictures ${CMAKE_SOURCE_DIR}/assets
  DEPENDS tl_embed_form_pictures
  COMMENT "Drawing the form pictures into the forms under assets/")
