# The code page of a subtitle file's text, for the playback library's subtitle decoder,
# whether that library reads the file's lines whole, and the one look at the subtitle files
# beside a media that tells both of each.
tl_add_library(tl_subtitle_code_page
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_code_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_line_lengths.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitles_beside_media.cpp
  LINKS tl_local_subtitles tl_subtitle_archive tl_file_primitives tl_text_primitives)
