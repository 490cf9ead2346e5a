add_library(tl_form_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/fake_form_services.cpp)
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
  LINKS tl_form_test_support tl_form)
