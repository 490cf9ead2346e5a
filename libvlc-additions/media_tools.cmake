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

# The tools' code: libraries of their own, loaded on first use (media_tools_loader.cpp), so
# that the player does not load FFmpeg's format and filter libraries and everything they
# pull in at every start. The voice mix, the one user of the filter library and its long
# list of dependencies, is apart from the others, so that an extraction loads only the
# format and codec libraries. Entry points carry tl_media_tools_* names, distinct from the
# public ones.
pkg_check_modules(tolvane_media_tools_PKG REQUIRED IMPORTED_TARGET
  libvlc libavformat libavcodec libavutil)
pkg_check_modules(tolvane_voice_mix_PKG REQUIRED IMPORTED_TARGET libavfilter)
function(tl_add_media_tools_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;ENTRY_POINTS;LINKS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TL_WARNINGS})
  foreach(entry_point IN LISTS ARG_ENTRY_POINTS)
    target_compile_definitions(${name} PRIVATE
      libvlc_tolvane_${entry_point}=tl_media_tools_${entry_point})
  endforeach()
  target_link_libraries(${name} PRIVATE tl_media_tool_parts PkgConfig::tolvane_media_tools_PKG
                        ${ARG_LINKS} Threads::Threads)
  # As needed: the parts' library names the filter library for the voice mix alone.
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined -Wl,--as-needed)
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${TL_APP_FRAMEWORKS_DIR}
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
endfunction()

tl_add_media_tools_library(tolvane_media_tools
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/remux_tool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_level_tool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_profile_tool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_tool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chunk_concat_tool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_start_tool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/codec_name_tool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/local_input.cpp
  ENTRY_POINTS
    extract_audio_track mux_audio_track analyze_audio_level get_audio_info
    analyze_audio_profile_segment get_subtitle_stream_index extract_subtitle
    concat_ai_audio_chunk_files concat_ai_audio_chunks first_video_time stream_codec_names)
tl_add_media_tools_library(tolvane_voice_mix
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/voice_mix_tool.cpp
  ENTRY_POINTS mix_ai_audio mix_ai_audio_segment
  LINKS PkgConfig::tolvane_voice_mix_PKG)

# The public functions in the playback-library additions: forwarders to the library above.
# libavutil stays on the interface because the tools' results are FFmpeg error codes that
# callers turn into text.
tl_add_vlc_additions(
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/media_tools_loader.cpp
  LINKS ${CMAKE_DL_LIBS}
  PKG libavutil)

# Command-line test program: runs each tool on given files and prints its progress.
add_executable(tolvane-media-tools ${CMAKE_CURRENT_LIST_DIR}/media_tools_cli.cpp)
target_compile_options(tolvane-media-tools PRIVATE ${TL_WARNINGS})
target_link_libraries(tolvane-media-tools PRIVATE tolvane_vlc)
