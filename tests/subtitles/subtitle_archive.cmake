add_library(tl_subtitle_archive_fixtures STATIC ${CMAKE_CURRENT_LIST_DIR}/subtitle_archive_fixtures.cpp)
target_compile_options(tl_subtitle_archive_fixtures PRIVATE ${TL_WARNINGS})
target_link_libraries(tl_subtitle_archive_fixtures PUBLIC tl_test_support)

tl_add_test(tl_subtitle_archive_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/subtitle_archive_test.cpp
  LINKS tl_subtitle_archive tl_subtitle_archive_fixtures)
