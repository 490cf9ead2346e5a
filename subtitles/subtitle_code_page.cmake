# The code page of a subtitle file's text, for the playback library's subtitle decoder.
tl_add_library(tl_subtitle_code_page
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_code_page.cpp
  LINKS tl_local_subtitles tl_file_primitives tl_text_primitives)
