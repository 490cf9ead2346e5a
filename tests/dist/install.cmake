# `cmake --install` into a temporary prefix: the layout, the launcher and the desktop entry.
tl_add_test(tl_install_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/install_test.cpp)
target_compile_definitions(tl_install_tests PRIVATE TL_CMAKE_COMMAND="${CMAKE_COMMAND}")
add_dependencies(tl_install_tests TolvaneX)
