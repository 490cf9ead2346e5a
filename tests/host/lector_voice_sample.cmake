tl_add_test(tl_lector_voice_sample_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lector_voice_sample_test.cpp
  LINKS tl_lector_host tl_asset_test_support)
