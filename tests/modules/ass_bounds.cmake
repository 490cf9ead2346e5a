# The bounds ASS/SSA scripts are held to before libass draws them.
tl_add_test(tl_ass_bounds_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ass_bounds_test.cpp
  LINKS tl_vt_avcodec)

# The same bounds under libass itself: what hostile scripts cost once bounded.
pkg_check_modules(tl_libass REQUIRED IMPORTED_TARGET libass)
tl_add_test(tl_ass_render_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ass_render_test.cpp
  LINKS tl_vt_avcodec PkgConfig::tl_libass)
