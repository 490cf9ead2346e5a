/*
 * Turns popup menu items into rows for a native menu and handles the events of the open menus.
 * MenuBarDelegate queues chosen commands and keeps exceptions in the callbacks, so none thrown by
 * a callback passes through the view's code. While at least one menu is tracked, a timer is meant
 * to drive Frame; BeginTracking and EndTracking keep the set of open menus that decides when it
 * starts and stops.
 */
#include "platform/desktop/menu_bar_model.h"

#include <string_view>

namespace tl::platform {

namespace {

struct KeyEquivalentRow {
  std::string_view command;
  const char* key;
  bool shift;
};

constexpr KeyEquivalentRow kKeyEquivalents[] = {
    {"MOpenVideo", "o", false},
    {"MOpenAudio", "o", true},
    {"MOpenURL", "u", false},
    {"MTXTSearch", "s", true},
};

// Refuses a bitmap whose rows or buffer are too short for its size: 16 by 16 needs a stride of at
// least 64 and then 1024 bytes. The products are taken in 64 bits so that large sizes cannot wrap.
std::optional<MenuImage> UsableImage(const ui::fmx::PopupMenuItem& item) {
  const ui::fmx::detail::Bitmap* bitmap = item.image;
  if (bitmap == nullptr || bitmap->width == 0 || bitmap->height == 0) return std::nullopt;
  if (uint64_t{bitmap->stride} < uint64_t{bitmap->width} * 4) return std::nullopt;
  if (bitmap->pixels.size() < uint64_t{bitmap->height} * bitmap->stride) return std::nullopt;
  return MenuImage{bitmap->width, bitmap->height, bitmap->stride, bitmap->pixels};
}

}  // namespace

std::vector<NativeMenuItem> PopulateMenu(const std::vector<ui::fmx::PopupMenuItem>& items) {
  std::vector<NativeMenuItem> rows;
  for (const auto& item : items) {
    if (item.separator) {
      // Drops leading and repeated separators: separator, A, separator, separator, B becomes A,
      // separator, B.
      if (!rows.empty() && !rows.back().separator) rows.push_back(NativeMenuItem{.separator = true});
      continue;
    }
    NativeMenuItem row;
    row.title = item.text;
    row.command = item.name;
    row.enabled = item.enabled;
    row.checked = item.checked;
    row.image = UsableImage(item);
    for (const auto& equivalent : kKeyEquivalents) {
      if (item.name == equivalent.command) {
        row.key = equivalent.key;
        row.shift = equivalent.shift;
      }
    }
    if (!item.children.empty()) {
      row.has_submenu = true;
      row.submenu = PopulateMenu(item.children);
    }
    rows.push_back(std::move(row));
  }
  // One pop is enough, since two separators never stand together.
  if (!rows.empty() && rows.back().separator) rows.pop_back();
  return rows;
}

// With replace the newest error wins; without it the first one kept stays until Poll takes it.
void MenuBarDelegate::Keep(std::exception_ptr error, bool replace) {
  if (replace || !callbacks_.error) callbacks_.error = std::move(error);
}

void MenuBarDelegate::Invoke(bool enabled, const std::string& command) {
  if (enabled && !command.empty()) callbacks_.commands.push_back(command);
}

void MenuBarDelegate::MenuNeedsUpdate(MenuHandle menu) {
  try {
    if (!callbacks_.sections) return;
    const std::vector<MenuBarSection> sections = callbacks_.sections();
    for (size_t i = 0; i < roots_.size() && i < sections.size(); ++i) {
      if (roots_[i] == menu) view_.SetMenuRows(menu, PopulateMenu(sections[i].items));
    }
  } catch (...) {
    // Kept for the next poll; the menu shows what it had.
    Keep(std::current_exception(), true);
  }
}

void MenuBarDelegate::BeginTracking(MenuHandle menu) {
  // Entered before the callback runs, so EndTracking still finds the menu if the callback throws.
  trackingMenus_.insert(menu);
  if (timerRunning_) return;
  try {
    if (callbacks_.tracking) callbacks_.tracking(true);
  } catch (...) {
    Keep(std::current_exception(), false);
    return;
  }
  view_.StartFrameTimer(kMenuFrameInterval);
  timerRunning_ = true;
}

void MenuBarDelegate::EndTracking(MenuHandle menu) {
  // Goes on only when the last tracked menu closes; an unknown menu or one of several changes
  // nothing more.
  if (trackingMenus_.erase(menu) == 0 || !trackingMenus_.empty()) return;
  // Stopped before the callback, so an exception there cannot leave the timer running.
  StopTimer();
  try {
    if (callbacks_.tracking) callbacks_.tracking(false);
  } catch (...) {
    Keep(std::current_exception(), false);
  }
}

void MenuBarDelegate::StopTimer() {
  if (!timerRunning_) return;
  view_.StopFrameTimer();
  timerRunning_ = false;
}

void MenuBarDelegate::Frame() {
  try {
    if (callbacks_.frame) callbacks_.frame();
  } catch (...) {
    // Close the menus so the frame loop, whose next poll rethrows, gets control back soon.
    Keep(std::current_exception(), false);
    StopTimer();
    // A copy, because cancelling may lead back into EndTracking, which erases from the set being
    // walked.
    const std::set<MenuHandle> open = trackingMenus_;
    for (const MenuHandle tracked : open) view_.CancelTracking(tracked);
  }
}

}  // namespace tl::platform
