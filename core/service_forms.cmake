# What every client of the maker's and the subtitle services posts: multipart form bodies
# and the field scramble.
tl_add_library(tl_service_forms
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/multipart_form_data.cpp
    ${CMAKE_CURRENT_LIST_DIR}/field_scramble.cpp)
