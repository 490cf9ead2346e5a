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
    ${CMAKE_CURRENT_LIST_DIR}/layout_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pointer_input_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_editing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/popup_menu_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/control_geometry_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fuzz_replay_test.cpp
  LINKS tl_form_test_support tl_form)

# The libFuzzer target needs clang; it is built beside this build and run for about a
# minute on demand: `cmake --build <build> --target form_fuzz`. New crashes it finds go
# into tests/form/fixtures/fuzz/, which the replay test above runs every time.
find_program(TL_CLANGXX clang++)
if(TL_CLANGXX)
  set(tl_form_fuzz_dir ${CMAKE_BINARY_DIR}/form-fuzz)
  add_custom_target(form_fuzz
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/fuzz -B ${tl_form_fuzz_dir} -G Ninja
            -DCMAKE_CXX_COMPILER=${TL_CLANGXX} -DTL_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} --build ${tl_form_fuzz_dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tl_form_fuzz_dir}/corpus ${tl_form_fuzz_dir}/artifacts
    COMMAND ${tl_form_fuzz_dir}/tl_form_fuzz -max_total_time=60 -timeout=10 -rss_limit_mb=2048
            -max_len=8192 -dict=${CMAKE_CURRENT_LIST_DIR}/fuzz/fmx.dict
            -artifact_prefix=${tl_form_fuzz_dir}/artifacts/
            ${tl_form_fuzz_dir}/corpus ${CMAKE_CURRENT_LIST_DIR}/fixtures
            ${CMAKE_CURRENT_LIST_DIR}/fixtures/fuzz
    COMMENT "Fuzzing the form loader and runtime for a minute")
endif()
