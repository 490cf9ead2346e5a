/*
 * Opens the player's popup menus, feeds them events and runs the command of a chosen item. A menu
 * passes from Show through Prepare into the popup windows; Event then takes the chosen identifier
 * to Execute. Throughout, the form interface's external-modal flag has to match what is open,
 * whether a menu layer or the file dialog, or form input would stay blocked or come back too
 * early.
 */
#include "host/sdl_media_menu.h"

#include <SDL.h>

#include <string_view>
#include <utility>

#include "form/node_access.h"
#include "host/display_scale.h"
#include "host/shared_fmx_ui.h"

namespace tl {
namespace {

constexpr std::string_view kComboPrefix = "__combo:";

}  // namespace

SdlMediaMenu::SdlMediaMenu(player_core::PlayerState& state, SharedFmxUi& ui, ui::fmx::Services& services,
                           SDL_Window* mainWindow, MediaMenuShell& shell, MediaMenuAudio* audio,
                           player_core::NarratorMenu* narrator)
    : controller(services),
      popupWindows(controller),
      window(mainWindow),
      state(state),
      ui(ui),
      shell(shell),
      audio(audio),
      narrator(narrator) {}

SdlMediaMenu::~SdlMediaMenu() = default;

SDL_Window* SdlMediaMenu::ownerWindow() const {
  return ui.inputWindow() != nullptr ? ui.inputWindow() : ui.mainWindow();
}

void SdlMediaMenu::Show(const std::string& menuName, float x, float y) {
  ui::fmx::PopupMenu menu;
  if (!ui.findMenu(menuName.c_str(), &menu)) return;
  SDL_Window* owner = ownerWindow();
  const std::string_view name(menuName);
  if (name.size() >= kComboPrefix.size() && name.starts_with(kComboPrefix) &&
      owner == ui.windowForPanel(SharedUiPanel::SettingsForm)) {
    // What follows the prefix is the node's name: "__combo:Lang" looks up the bounds of "Lang". If
    // the node has no bounds, the list opens at the pointer instead.
    const std::string node(name.substr(kComboPrefix.size()));
    float left = 0, bottom = 0;
    // The list opens right under its box, in the settings form's own units.
    if (ui::fmx::get_node_bounds(ui.settingsScene(), node.c_str(), &left, nullptr, nullptr, &bottom)) {
      Show(std::move(menu), left, bottom);
      return;
    }
  }
  // Pixels become design units: at a window scale of 2, a pointer at 300 opens the menu at 150.
  const float scale = DisplayScale::ForWindow(owner).windowScale;
  Show(std::move(menu), x / scale, y / scale);
}

void SdlMediaMenu::Show(ui::fmx::PopupMenu menu, float x, float y) {
  // Remembered for later, because a command chosen from this menu opens its file dialog on the
  // same window.
  window = ownerWindow();
  Prepare(menu);
  popupWindows.Open(window, std::move(menu), x, y, false);
  ui.setExternalModal(true);
}

void SdlMediaMenu::Close() {
  popupWindows.Close();
  ui.setExternalModal(fileDialog.Pending());
}

bool SdlMediaMenu::Event(const SDL_Event& event) {
  std::string chosen;
  const bool consumed = popupWindows.Event(event, &chosen);
  if (!chosen.empty()) {
    // Set before the command runs, so that whatever it does with the form interface concerns the
    // window the menu was opened on.
    if (window != nullptr) ui.setInputWindow(window);
    Execute(chosen);
  }
  // Done after the command, which may have opened a file dialog: the menu's layers can be gone
  // while input must still stay blocked.
  syncExternalModal();
  return consumed;
}

void SdlMediaMenu::syncExternalModal() {
  ui.setExternalModal(!controller.layers().empty() || fileDialog.Pending());
}

void SdlMediaMenu::showMessage(const player::platform::KeyedText& text) { ui.showMessage(ui.Text(text), false); }

}  // namespace tl
