# The fake services the playlist and radio host tests share.
add_library(tl_host_test_fakes STATIC ${CMAKE_CURRENT_LIST_DIR}/host_fakes.cpp)
target_compile_options(tl_host_test_fakes PRIVATE ${TL_WARNINGS})
target_link_libraries(tl_host_test_fakes PUBLIC tl_host_playlist_files tl_test_support GTest::gtest)

tl_add_test(tl_host_playlist_files_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/filesystem_playlist_services_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filesystem_radio_services_test.cpp
  LINKS tl_host_playlist_files tl_host_test_fakes)

tl_add_test(tl_host_playlist_import_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlist_import_worker_test.cpp
  LINKS tl_host_playlist_import tl_host_test_fakes)

tl_add_test(tl_host_playback_services_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/playback_services_test.cpp
  LINKS tl_host_playback_services tl_posix_file_services)

tl_add_test(tl_host_list_panel_logic_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/list_panel_logic_test.cpp
  LINKS tl_host_list_panel_logic tl_host_playlist_import tl_host_test_fakes)
