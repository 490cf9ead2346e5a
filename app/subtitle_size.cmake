# The settings form's subtitle size following the subtitle-look panel, and a paused cue's
# redraw with its new look.
tl_add_library(tl_app_subtitle_size
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/subtitle_size_controls.cpp ${CMAKE_CURRENT_LIST_DIR}/cue_redraw.cpp
  LINKS tl_settings tl_form)
