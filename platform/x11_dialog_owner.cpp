#include "platform/x11_dialog_owner.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace player::platform {
namespace {

using namespace std::chrono_literals;

// Long enough to cost nothing while the dialog is open, short enough that a click on the
// player right after the dialog comes up already finds it tied.
constexpr auto kLookInterval = 50ms;

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

struct Atoms {
  xcb_atom_t client_list = XCB_ATOM_NONE;
  xcb_atom_t wm_pid = XCB_ATOM_NONE;
};

xcb_atom_t Intern(xcb_connection_t* connection, const char* name) {
  const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property of that type; empty when it has none or is gone.
std::vector<uint32_t> Values(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                             xcb_atom_t type) {
  const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr));
  if (!reply || reply->type != type || reply->format != 32) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// The windows a window manager manages, and the root's children for a screen without one
// (with one they are its frames, which carry no process id).
std::vector<xcb_window_t> TopLevelWindows(xcb_connection_t* connection, xcb_window_t root, const Atoms& atoms) {
  std::vector<xcb_window_t> windows = Values(connection, root, atoms.client_list, XCB_ATOM_WINDOW);
  const Reply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
  if (tree) {
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    windows.insert(windows.end(), children, children + xcb_query_tree_children_length(tree.get()));
  }
  return windows;
}

// A window the process shows as its own: mapped, managed and owned by no other of its
// windows (a dialog of the dialog has its owner already).
bool IsUnownedWindowOf(xcb_connection_t* connection, xcb_window_t window, pid_t pid, const Atoms& atoms) {
  const std::vector<uint32_t> window_pid = Values(connection, window, atoms.wm_pid, XCB_ATOM_CARDINAL);
  if (window_pid.empty() || window_pid.front() != static_cast<uint32_t>(pid)) return false;
  const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, window), nullptr));
  if (!attributes || attributes->override_redirect || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return false;
  const std::vector<uint32_t> owner = Values(connection, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
  return owner.empty() || owner.front() == XCB_WINDOW_NONE;
}

// True once a window of the process has been given its owner.
bool TieOnce(xcb_connection_t* connection, xcb_window_t root, pid_t pid, xcb_window_t owner, const Atoms& atoms) {
  for (const xcb_window_t window : TopLevelWindows(connection, root, atoms)) {
    if (window == owner || !IsUnownedWindowOf(connection, window, pid, atoms)) continue;
    // The window may be gone by now; then the error reply says so and the look goes on.
    const Reply<xcb_generic_error_t> error(xcb_request_check(
        connection, xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR,
                                                XCB_ATOM_WINDOW, 32, 1, &owner)));
    if (!error) return true;
  }
  return false;
}

struct Disconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

}  // namespace

X11DialogOwner::X11DialogOwner(pid_t pid, uint64_t owner) : thread_([this, pid, owner] { Watch(pid, owner); }) {}

X11DialogOwner::~X11DialogOwner() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void X11DialogOwner::Watch(pid_t pid, uint64_t owner) {
  // Xlib and SDL's connection belong to the thread that draws; this one is the watcher's alone.
  int screen_number = 0;
  const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, &screen_number));
  if (xcb_connection_has_error(connection.get())) return;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
  for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return;
  const xcb_window_t root = screens.data->root;
  const Atoms atoms{Intern(connection.get(), "_NET_CLIENT_LIST"), Intern(connection.get(), "_NET_WM_PID")};

  std::unique_lock lock(mutex_);
  while (!stopping_) {
    lock.unlock();
    const bool tied = TieOnce(connection.get(), root, pid, static_cast<xcb_window_t>(owner), atoms);
    lock.lock();
    if (tied || xcb_connection_has_error(connection.get())) return;
    wake_.wait_for(lock, kLookInterval, [this] { return stopping_; });
  }
}

}  // namespace player::platform
