# A stand-in for a second running player, started by the new-instance tests.
add_executable(tl_fake_instance ${CMAKE_CURRENT_LIST_DIR}/fake_instance.cpp)
tl_add_test(tl_desktop_services_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_url_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/user_defaults_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sandbox_access_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/application_instance_test.cpp
  LINKS tl_desktop_services)
add_dependencies(tl_desktop_services_tests tl_fake_instance)
target_compile_definitions(tl_desktop_services_tests PRIVATE
  TL_FAKE_INSTANCE="$<TARGET_FILE:tl_fake_instance>")
