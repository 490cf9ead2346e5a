# Media tools of the playback library: extraction and Matroska remux, audio level, profile
# and information, subtitle extraction, voice mixing and chunk concatenation.

# The parts without libvlc, also linked by the unit tests; hidden inside the shared library.
tl_add_library(tl_media_tool_parts
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/media_file_checks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/c_numeric_locale.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subrip_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/matroska_check.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_sample_energy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_input.cpp
    ${CMAKE_CURRENT_LIST_DIR}/voice_mix_graph.cpp
  PKG libavformat libavcodec libavfilter libavutil)
set_target_properties(tl_media_tool_parts PROPERTIES
  C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)

tl_add_vlc_additions(
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/remux_tool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_level_tool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_profile_tool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_tool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/voice_mix_tool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chunk_concat_tool.cpp
  LINKS tl_media_tool_parts
  PKG libavformat libavcodec libavfilter libavutil)

# Command-line test program: runs each tool on given files and prints its progress.
add_executable(tolvane-media-tools ${CMAKE_CURRENT_LIST_DIR}/media_tools_cli.cpp)
target_compile_options(tolvane-media-tools PRIVATE ${TL_WARNINGS})
target_link_libraries(tolvane-media-tools PRIVATE tolvane_vlc)
