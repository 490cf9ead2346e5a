// The native menu bar's model, apart from any toolkit: how form popup-menu items become
// native menu rows, and the delegate that queues chosen commands, keeps failures of the
// root's callbacks for the next poll and drives drawing while a menu tracks. A view (the
// system's menu bar) shows the rows and calls the delegate. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "form/popup_menu.h"

namespace tl::platform {

// One top-level menu: the title in the menu bar, the form menu's name and its items.
struct MenuBarSection {
  std::wstring title;
  std::string name;  // UTF-8
  std::vector<ui::fmx::PopupMenuItem> items;
};

struct MenuImage {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t stride = 0;          // bytes per row
  std::vector<uint8_t> pixels;  // premultiplied 32-bit B, G, R, A

  bool operator==(const MenuImage&) const = default;
};

struct NativeMenuItem {
  bool separator = false;
  std::wstring title;
  std::string command;  // the item's name (its command identifier), UTF-8
  bool enabled = true;
  bool checked = false;
  std::string key;     // key equivalent with Command ("o", "u", "s"); empty: none
  bool shift = false;  // the key equivalent also needs Shift
  std::optional<MenuImage> image;
  bool has_submenu = false;
  std::vector<NativeMenuItem> submenu;

  bool operator==(const NativeMenuItem&) const = default;
};

// Rows of a menu: no leading, doubled or trailing separator; the key equivalents of
// "MOpenVideo", "MOpenAudio", "MOpenURL" and "MTXTSearch"; an image only when it is usable
// (positive size, stride of at least 4 bytes a pixel, every row present); children as a
// submenu with the same rules.
std::vector<NativeMenuItem> PopulateMenu(const std::vector<ui::fmx::PopupMenuItem>& items);

using MenuHandle = std::uintptr_t;  // the view's name of one native menu
class MenuBarDelegate;

// What the system's menu bar does for the model.
class MenuBarView {
 public:
  virtual ~MenuBarView() = default;
  virtual bool HasMainMenu() const = 0;
  // The delegate to call (null detaches it before the model goes).
  virtual void Attach(MenuBarDelegate* delegate) = 0;
  // A top-level menu at the position (1: right after the application menu) holding the rows;
  // returns the handle of its menu.
  virtual MenuHandle InsertTopMenu(size_t position, const std::wstring& title,
                                   const std::vector<NativeMenuItem>& rows) = 0;
  virtual void SetMenuRows(MenuHandle menu, const std::vector<NativeMenuItem>& rows) = 0;
  virtual void SetTopMenuTitle(MenuHandle menu, const std::wstring& title) = 0;
  virtual void RemoveTopMenu(MenuHandle menu) = 0;
  // Makes the application menu's Settings item (key equivalent ",") choose the command, or
  // gives it back what it had.
  virtual void RedirectSettingsItem(const std::string& command) = 0;
  virtual void RestoreSettingsItem() = 0;
  // A repeating timer that runs while menus track and calls the delegate's Frame.
  virtual void StartFrameTimer(std::chrono::nanoseconds interval) = 0;
  virtual void StopFrameTimer() = 0;
  virtual void CancelTracking(MenuHandle menu) = 0;
};

// The part of the menu bar its delegate sees.
struct MenuCallbacks {
  std::function<std::vector<MenuBarSection>()> sections;
  std::function<void()> frame;
  std::function<void(bool)> tracking;
  std::deque<std::string> commands;  // chosen, not yet delivered; oldest first
  std::exception_ptr error;          // a failure of a callback made from inside the view
};

inline constexpr std::chrono::nanoseconds kMenuFrameInterval{1'000'000'000 / 60};

// Called by the view; never lets an exception out: failures wait in `error` for the poll.
class MenuBarDelegate {
 public:
  MenuBarDelegate(MenuCallbacks& callbacks, MenuBarView& view) : callbacks_(callbacks), view_(view) {}

  // A chosen row: an enabled one with a command queues it.
  void Invoke(bool enabled, const std::string& command);
  // A menu is about to open: a top-level one is rebuilt from the current sections.
  void MenuNeedsUpdate(MenuHandle menu);
  void BeginTracking(MenuHandle menu);
  void EndTracking(MenuHandle menu);
  // The timer: draws one frame; a failure closes every tracking menu.
  void Frame();

  std::vector<MenuHandle>& roots() { return roots_; }
  bool timerRunning() const { return timerRunning_; }
  void StopTimer();

 private:
  void Keep(std::exception_ptr error, bool replace);

  MenuCallbacks& callbacks_;
  MenuBarView& view_;
  std::vector<MenuHandle> roots_;  // the inserted top-level menus, in section order
  std::set<MenuHandle> trackingMenus_;
  bool timerRunning_ = false;
};

}  // namespace tl::platform
