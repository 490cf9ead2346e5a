# Unit tests of the media tools' parts and the additions' shared records (no playback library
# needed).
tl_add_test(tl_media_tool_parts_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/frame_times_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subrip_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/matroska_check_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_sample_energy_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/voice_mix_graph_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_file_checks_test.cpp
  LINKS tl_media_tool_parts)

# The tools in the playback-library additions, on media the ffmpeg command makes.
tl_add_test(tl_media_tools_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/media_probe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_tool_fixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/remux_tool_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_analysis_tools_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_tool_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/voice_mix_tool_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chunk_concat_tool_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bad_input_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_tools_cli_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/libvlc_instance_environment.cpp
  LINKS tolvane_vlc tl_media_tool_parts)
target_compile_definitions(tl_media_tools_tests PRIVATE
  TL_MEDIA_TOOLS_CLI="$<TARGET_FILE:tolvane-media-tools>")
add_dependencies(tl_media_tools_tests tolvane-media-tools)

# The loader of the tools' library, linked in directly: its failures, and the names the
# library exports.
tl_add_test(tl_media_tools_loader_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/media_tools_loader_test.cpp
    ${CMAKE_SOURCE_DIR}/libvlc-additions/media_tools_loader.cpp
  LINKS PkgConfig::tolvane_vlc_PKG ${CMAKE_DL_LIBS})
target_compile_definitions(tl_media_tools_loader_tests PRIVATE
  TL_MEDIA_TOOLS_LIBRARY="$<TARGET_FILE:tolvane_media_tools>"
  TL_VOICE_MIX_LIBRARY="$<TARGET_FILE:tolvane_voice_mix>")
add_dependencies(tl_media_tools_loader_tests tolvane_media_tools tolvane_voice_mix)
