# The voice-over presenter's host on SDL and Linux, with the question hand-over of its jobs.
tl_add_library(tl_lector_host
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/lector_confirmation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_lector_host.cpp
    ${CMAKE_CURRENT_LIST_DIR}/posix_lector_host.cpp
  LINKS tl_lector_presenter tl_lector_posix_platform tl_sdl_compat_locale tl_text_primitives tl_core_shared)
# A job's question in the form user interface's message box.
tl_add_library(tl_lector_question_box
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lector_question_box.cpp
  LINKS tl_lector_host tl_shared_fmx_ui)
