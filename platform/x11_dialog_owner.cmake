# A dialog of another program tied to the player's X window. XCB rather than Xlib: a window
# that goes away while it is read gives an error reply, not Xlib's process-wide error
# handler, which SDL sets to end the program.
tl_add_library(tl_x11_dialog_owner
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_dialog_owner.cpp
  PKG xcb)
