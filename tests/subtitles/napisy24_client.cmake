tl_add_test(tl_napisy24_text_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/napisy24_text_test.cpp
  LINKS tl_napisy24_text)

# The fuzzer of the Napisy24 client's answer readers. New crashes it finds go into
# tests/subtitles/fixtures/answer-fuzz/, which the replay test (subtitle_archive.cmake) runs every time.
tl_add_fuzz_run(napisy24_answer_fuzz
  MAX_LEN 65536
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/answers
  COMMENT "Fuzzing the Napisy24 client's answer readers for a minute")

tl_add_test(tl_napisy24_client_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/napisy24_client_test.cpp
  LINKS tl_napisy24_client tl_service_time_limit tl_subtitle_archive_fixtures tl_subtitle_platform)
