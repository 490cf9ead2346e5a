/*
 * Connects a menu bar view with the player's callbacks. The constructor inserts one top-level menu
 * for each section and attaches a delegate; commands and errors gather in the callbacks until Poll
 * hands them on from the frame loop. SystemMenuBarView returns null here, so the four-argument
 * constructor stores the callbacks and builds no menus.
 */
#include "platform/desktop/mac_menu_bar.h"

#include <stdexcept>
#include <utility>

namespace tl::platform {

std::unique_ptr<MenuBarView> SystemMenuBarView() { return nullptr; }

struct MacMenuBar::Impl {
  MenuCallbacks callbacks;
  CommandFunction command;
  std::unique_ptr<MenuBarView> view;
  // Declared last and so destroyed first, before the view and the callbacks it was built with.
  std::unique_ptr<MenuBarDelegate> delegate;

  ~Impl() {
    if (!view || !delegate) return;
    view->Attach(nullptr);
    delegate->StopTimer();
    for (const MenuHandle root : delegate->roots()) view->RemoveTopMenu(root);
    view->RestoreSettingsItem();
  }
};

MacMenuBar::MacMenuBar(SectionsFunction sections, CommandFunction command, FrameFunction frame,
                       TrackingFunction tracking)
    : MacMenuBar(std::move(sections), std::move(command), std::move(frame), std::move(tracking),
                 SystemMenuBarView()) {}

MacMenuBar::MacMenuBar(SectionsFunction sections, CommandFunction command, FrameFunction frame,
                       TrackingFunction tracking, std::unique_ptr<MenuBarView> view)
    : impl_(std::make_unique<Impl>()) {
  impl_->callbacks.sections = std::move(sections);
  impl_->callbacks.frame = std::move(frame);
  impl_->callbacks.tracking = std::move(tracking);
  impl_->command = std::move(command);
  if (!view) return;
  // Thrown before the view is stored, so Impl's destructor has nothing to take back.
  if (!view->HasMainMenu()) throw std::runtime_error("AppKit: missing SDL application menu");
  impl_->view = std::move(view);
  impl_->delegate = std::make_unique<MenuBarDelegate>(impl_->callbacks, *impl_->view);
  MenuBarView& shown = *impl_->view;
  // A failure below leaves through the constructor; Impl's destructor takes back what was
  // inserted so far.
  const std::vector<Section> current =
      impl_->callbacks.sections ? impl_->callbacks.sections() : std::vector<Section>{};
  // Sections 0, 1 and 2 go to positions 1, 2 and 3. Their handles are kept in section order,
  // because later updates pair roots and sections by index.
  for (size_t i = 0; i < current.size(); ++i) {
    impl_->delegate->roots().push_back(
        shown.InsertTopMenu(i + 1, current[i].title, PopulateMenu(current[i].items)));
  }
  shown.RedirectSettingsItem("MSetup");
  shown.Attach(impl_->delegate.get());
}

// Defaulted here, where Impl is complete, as unique_ptr needs for deleting it.
MacMenuBar::~MacMenuBar() = default;
MacMenuBar::MacMenuBar(MacMenuBar&&) noexcept = default;
MacMenuBar& MacMenuBar::operator=(MacMenuBar&&) noexcept = default;

void MacMenuBar::Poll() {
  // Null after the bar has been moved from.
  if (!impl_) return;
  // Cleared before it is thrown, so the next Poll goes on to the commands still queued.
  if (impl_->callbacks.error) std::rethrow_exception(std::exchange(impl_->callbacks.error, nullptr));
  auto& queue = impl_->callbacks.commands;
  while (!queue.empty()) {
    // Taken off the queue before the call, so a command function that throws does not get the same
    // command again.
    const std::string command = std::move(queue.front());
    queue.pop_front();
    if (impl_->command) impl_->command(command);
  }
}

void MacMenuBar::RefreshTitles() {
  if (!impl_ || !impl_->view || !impl_->callbacks.sections) return;
  const std::vector<Section> current = impl_->callbacks.sections();
  const auto& roots = impl_->delegate->roots();
  for (size_t i = 0; i < roots.size() && i < current.size(); ++i) {
    impl_->view->SetTopMenuTitle(roots[i], current[i].title);
  }
}

}  // namespace tl::platform
