# Size and place of the timeline hover hint.
tl_add_library(tl_preview_presentation
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview_presentation.cpp)
