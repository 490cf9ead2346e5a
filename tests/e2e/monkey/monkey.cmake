# The seeded monkey: the real TolvaneX fed a random but replayable stream of user events under a
# private X server (labelled gui; a handful of fixed seeds for a bounded time in CI; any seed
# for any time through tools/monkey.sh), and its event stream checked without a display (unit).
add_library(tl_monkey_events STATIC
  ${CMAKE_CURRENT_LIST_DIR}/monkey_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/monkey_keys.cpp)
target_compile_options(tl_monkey_events PRIVATE ${TL_WARNINGS})
target_link_libraries(tl_monkey_events PUBLIC tl_app_startup)

pkg_check_modules(tl_monkey_x11_PKG REQUIRED IMPORTED_TARGET x11)
add_library(tl_monkey_run STATIC
  ${CMAKE_CURRENT_LIST_DIR}/monkey_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/monkey_media.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_talk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../e2e_session.cpp)
target_compile_options(tl_monkey_run PRIVATE ${TL_WARNINGS})
target_link_libraries(tl_monkey_run PUBLIC tl_monkey_events tl_tolvane_program_support tl_settings
  tl_settings_services tl_text_primitives PkgConfig::tl_monkey_x11_PKG GTest::gtest)

tl_add_test(tl_monkey_events_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/monkey_events_test.cpp
  LINKS tl_monkey_events tl_monkey_run)

tl_add_test(tl_monkey_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/monkey_gui_test.cpp
  LINKS tl_monkey_run)
add_dependencies(tl_monkey_gui_tests TolvaneX)
