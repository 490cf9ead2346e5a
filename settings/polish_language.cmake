# The shared test whether a language means Polish.
tl_add_library(tl_polish_language
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/polish_language.cpp)
