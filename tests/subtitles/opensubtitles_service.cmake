tl_add_test(tl_opensubtitles_xmlrpc_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/opensubtitles_xmlrpc_test.cpp
  LINKS tl_opensubtitles_xmlrpc tl_subtitle_platform)

# The fuzzer of the OpenSubtitles reply readers. New crashes it finds go into
# tests/subtitles/fixtures/reply-fuzz/, which the replay test (subtitle_archive.cmake) runs every time.
tl_add_fuzz_run(opensubtitles_reply_fuzz
  MAX_LEN 65536
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/replies
  COMMENT "Fuzzing the OpenSubtitles reply readers for a minute")

tl_add_test(tl_opensubtitles_service_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/opensubtitles_client_test.cpp
  LINKS tl_opensubtitles_client tl_subtitle_naming tl_subtitle_archive_fixtures tl_subtitle_platform)
