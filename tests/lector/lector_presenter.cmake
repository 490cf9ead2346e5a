tl_add_test(tl_lector_presenter_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_presenter_test.cpp
  LINKS tl_lector_presenter tl_asset_test_support)
