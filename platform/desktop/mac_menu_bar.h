// The player's menus in the system's menu bar, chosen items going back to the frame loop as
// menu command identifiers. X11 has no global menu bar: there the bar has no view, asks
// the root for nothing and its Poll delivers nothing. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/menu_bar_model.h"

namespace tl::platform {

// The system's menu bar; null where there is none (X11).
std::unique_ptr<MenuBarView> SystemMenuBarView();

class MacMenuBar {
 public:
  using Section = MenuBarSection;
  using SectionsFunction = std::function<std::vector<Section>()>;
  using CommandFunction = std::function<void(const std::string&)>;
  using FrameFunction = std::function<void()>;
  using TrackingFunction = std::function<void(bool)>;

  // Builds the menus at once from the sections in the system's menu bar.
  MacMenuBar(SectionsFunction sections, CommandFunction command, FrameFunction frame,
             TrackingFunction tracking);
  // The same in the given view (none: nothing is shown). Throws std::runtime_error "AppKit:
  // missing SDL application menu" when the view has no main menu, and what `sections` throws.
  MacMenuBar(SectionsFunction sections, CommandFunction command, FrameFunction frame,
             TrackingFunction tracking, std::unique_ptr<MenuBarView> view);
  ~MacMenuBar();
  MacMenuBar(MacMenuBar&&) noexcept;
  MacMenuBar& operator=(MacMenuBar&&) noexcept;

  // Rethrows a failure kept from inside the view, else hands every queued command to the
  // command function, oldest first (also those queued meanwhile).
  void Poll();
  // Asks the sections again and renames the top-level menus; their rows follow when opened.
  void RefreshTitles();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tl::platform
