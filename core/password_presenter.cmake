# The password form's presenter.
tl_add_library(tl_core_password_presenter
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/password_presenter.cpp
  LINKS tl_core_password tl_form)
