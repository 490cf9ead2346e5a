# The code page of a subtitle file's text, for the playback library's subtitle decoder, and
# whether that library reads the file's lines whole.
tl_add_library(tl_subtitle_code_page
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_code_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_line_lengths.cpp
  LINKS tl_local_subtitles tl_file_primitives tl_text_primitives)
