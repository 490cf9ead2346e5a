# The settings form's subtitle size following the subtitle-look panel.
tl_add_library(tl_app_subtitle_size
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/subtitle_size_controls.cpp
  LINKS tl_settings tl_form)
