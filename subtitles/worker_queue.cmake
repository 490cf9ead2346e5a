# The one background job queue: one job at a time, results polled by the frame loop.
tl_add_library(tl_worker_queue
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/worker_queue.cpp)
