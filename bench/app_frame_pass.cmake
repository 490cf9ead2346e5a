# The main thread's share of one frame-loop pass while a 1080p clip plays, beside the loop's
# 8 ms rest per pass.
tl_add_benchmark(tolvane_app_frame_pass_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_frame_pass_bench.cpp
  LINKS tl_app_root)
target_compile_definitions(tolvane_app_frame_pass_bench PRIVATE
  TL_APP_PLUGINS_DIR="${TL_APP_PLUGINS_DIR}" TL_APP_ASSETS_DIR="${TL_APP_ASSETS_DIR}")
add_dependencies(tolvane_app_frame_pass_bench TolvaneX)
