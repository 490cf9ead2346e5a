# The root's voice-over: the presenter and its Linux host.
target_link_libraries(tl_app_root PUBLIC tl_lector_host tl_lector_question_box)
