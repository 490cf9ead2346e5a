#include "app/menu_bar_sections.h"

#include <stdexcept>

#include "app/text_keys.h"
#include "core/popup_menu_model.h"
#include "settings/text_lookup.h"

namespace tl::app {
namespace {

using Items = std::vector<ui::fmx::PopupMenuItem>;

void AppendCopy(Items& from, const char* name, Items& to) {
  if (const ui::fmx::PopupMenuItem* item = player_core::popup_menu_model::FindItemByName(from, name)) {
    to.push_back(*item);
  }
}

}  // namespace

std::vector<tl::platform::MenuBarSection> BuildMenuBarSections(const player_setup::State& settings,
                                                               MenuBarPorts& ports) {
  ui::fmx::PopupMenu open, subtitles, popup, audio;
  if (!ports.findMenu("MenuOpen", &open) || !ports.findMenu("MenuTXT", &subtitles) ||
      !ports.findMenu("PopupMenu", &popup) || !ports.findMenu("PopupMenuAudioTrack", &audio)) {
    throw std::runtime_error("Brak definicji FMX menu systemowego");
  }
  for (ui::fmx::PopupMenu* menu : {&open, &subtitles, &popup, &audio}) ports.prepare(*menu);
  const ui::fmx::PopupMenuItem* screen = player_core::popup_menu_model::FindItemByName(popup.items, "MScreenMode");
  const ui::fmx::PopupMenuItem* sound = player_core::popup_menu_model::FindItemByName(popup.items, "MSoundMode");
  if (screen == nullptr || sound == nullptr) throw std::runtime_error("Brak grup obrazu/dźwięku w FMX");

  std::vector<tl::platform::MenuBarSection> sections{
      {player_setup::core::Text(&settings, text_keys::kMenuFile), "MenuOpen", open.items},
      {player_setup::core::Text(&settings, player_core::text_keys::kSubtitleLabel), "MenuTXT", subtitles.items},
      {screen->text, screen->name, screen->children},
      {sound->text, sound->name, sound->children},
  };
  AppendCopy(popup.items, "MAutoResume", sections[0].items);
  AppendCopy(popup.items, "MPlayList", sections[0].items);
  AppendCopy(popup.items, "MFullScreen", sections[2].items);
  AppendCopy(audio.items, "MNarrator", sections[3].items);
  if (ports.blocked()) {
    for (tl::platform::MenuBarSection& section : sections) {
      for (ui::fmx::PopupMenuItem& item : section.items) item.enabled = false;
    }
  }
  return sections;
}

void DeliverMenuBarCommand(const std::string& command, MenuBarPorts& ports) {
  if (ports.blocked()) return;
  ports.execute(command);
  ports.refreshTitles();
}

void MenuBarTracking(bool open, MenuBarTrackingPorts& ports) {
  if (!open) {
    ports.setExternalModal(ports.mediaMenuBusy());
    return;
  }
  ports.closePopupMenu();
  ports.endTimelineHover();
  ports.showCursor();
  ports.setExternalModal(true);
}

void MenuBarRedraw(uint64_t& narratorSyncDeadlineMs, MenuBarRedrawPorts& ports) {
  if (ports.hasPlayer()) ports.refreshPlayback();
  const uint64_t now = ports.nowMs();
  if (now >= narratorSyncDeadlineMs) {
    ports.syncNarrator();
    narratorSyncDeadlineMs = now + ports.narratorSyncIntervalMs();
  }
  ports.drawAllWindows();
}

}  // namespace tl::app
