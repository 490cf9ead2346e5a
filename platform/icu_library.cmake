# ICU's common library, loaded at its first use (its headers only at build time).
tl_add_library(tl_icu_library
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/icu_library.cpp
  LINKS ${CMAKE_DL_LIBS})
