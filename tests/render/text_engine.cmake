tl_add_test(tl_text_engine_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/alpha_mask_blur_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/icu_text_breaks_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layout_text_conversion_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_layout_cache_key_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_layout_cache_test.cpp
  LINKS tl_text_engine)

tl_add_test(tl_text_engine_integration_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/text_engine_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/font_manager_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_layout_engine_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_layout_paint_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_layout_queries_test.cpp
  LINKS tl_text_engine)
