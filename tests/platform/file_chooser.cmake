# The file chooser against a fake zenity and a fake portal on a private session bus.
pkg_check_modules(tl_fake_file_portal_PKG REQUIRED IMPORTED_TARGET gio-2.0)
add_executable(tl_fake_file_portal ${CMAKE_CURRENT_LIST_DIR}/fake_file_portal.cpp)
target_compile_options(tl_fake_file_portal PRIVATE ${TL_WARNINGS})
target_link_libraries(tl_fake_file_portal PRIVATE PkgConfig::tl_fake_file_portal_PKG)

tl_add_test(tl_file_chooser_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_chooser_test.cpp
  LINKS tl_file_chooser)
target_compile_definitions(tl_file_chooser_tests PRIVATE TL_FAKE_FILE_PORTAL="$<TARGET_FILE:tl_fake_file_portal>")
add_dependencies(tl_file_chooser_tests tl_fake_file_portal)

add_executable(tl_file_chooser_exit_helper ${CMAKE_CURRENT_LIST_DIR}/file_chooser_exit_helper.cpp)
target_compile_options(tl_file_chooser_exit_helper PRIVATE ${TL_WARNINGS})
target_link_libraries(tl_file_chooser_exit_helper PRIVATE tl_file_chooser)
target_compile_definitions(tl_file_chooser_tests PRIVATE
  TL_FILE_CHOOSER_EXIT_HELPER="$<TARGET_FILE:tl_file_chooser_exit_helper>")
add_dependencies(tl_file_chooser_tests tl_file_chooser_exit_helper)
