# File dialogs: the purpose rules with a recording chooser, and the desktop's chooser with a
# fake zenity and a fake portal on a private session bus; a real zenity under Xvfb.
tl_add_test(tl_file_dialog_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_dialog_test.cpp
  LINKS tl_file_dialog)
target_compile_definitions(tl_file_dialog_tests PRIVATE TL_FAKE_FILE_PORTAL="$<TARGET_FILE:tl_fake_file_portal>")
add_dependencies(tl_file_dialog_tests tl_fake_file_portal)
tl_add_test(tl_file_dialog_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_dialog_gui_test.cpp
  LINKS tl_file_dialog)
