# The video colour maths and the whole-frame converter on the CPU (libswscale, loaded at the first
# frame scaled, scales the planes when the target size differs from the frame's).
tl_add_library(tl_video_color
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/video_color.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_frame_converter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_curve_tables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_float_rows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_fixed_rows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/swscale_library.cpp
  LINKS ${CMAKE_DL_LIBS})
# The row code relies on the compiler's vectoriser, which needs more than -O2, and on
# branch-free selects around divisions (no floating-point traps are ever enabled here).
set_source_files_properties(
  ${CMAKE_CURRENT_LIST_DIR}/video_frame_converter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video_curve_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video_float_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video_fixed_rows.cpp
  PROPERTIES COMPILE_OPTIONS "-O3;-fno-trapping-math")
