add_library(tl_form_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/fake_form_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fuzz/form_fuzz_harness.cpp)
target_compile_options(tl_form_test_support PRIVATE ${TL_WARNINGS})
target_link_libraries(tl_form_test_support PUBLIC tl_form tl_test_support)

tl_add_test(tl_form_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/scene_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/services_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/form_values_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fmx_loader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/node_access_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/node_revisions_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layout_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pointer_input_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/focus_order_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_editing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/popup_menu_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/control_geometry_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fuzz_replay_test.cpp
  LINKS tl_form_test_support tl_form)

# The fuzzer of the form loader and runtime. New crashes it finds go into
# tests/form/fixtures/fuzz/, which the replay test above runs every time.
tl_add_fuzz_run(form_fuzz
  MAX_LEN 8192
  DICT ${CMAKE_CURRENT_LIST_DIR}/fuzz/fmx.dict
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fixtures ${CMAKE_CURRENT_LIST_DIR}/fixtures/fuzz
  COMMENT "Fuzzing the form loader and runtime for a minute")
