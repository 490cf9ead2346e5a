/*
 * Turns four popup menus into the sections of the system menu bar and handles what happens while
 * that bar is in use. Building fetches and prepares the menus, then copies their items, so the
 * sections hold no pointers into them. The other functions reach the program through their ports
 * only, and keep no state here.
 */
#include "app/menu_bar_sections.h"

#include <stdexcept>

#include "app/text_keys.h"
#include "core/popup_menu_model.h"
#include "form/main_form_names.h"
#include "settings/text_lookup.h"

namespace tl::app {
namespace {

namespace main_form = ui::fmx::main_form;
namespace model = player_core::popup_menu_model;

using Items = std::vector<ui::fmx::PopupMenuItem>;

void AppendCopy(Items& from, const char* name, Items& to) {
  // A name that is not found adds nothing and raises no error.
  if (const ui::fmx::PopupMenuItem* item = model::FindItemByName(from, name)) {
    to.push_back(*item);
  }
}

}  // namespace

std::vector<tl::platform::MenuBarSection> BuildMenuBarSections(const player_setup::State& settings,
                                                               MenuBarPorts& ports) {
  ui::fmx::PopupMenu open, subtitles, popup, audio;
  if (!ports.findMenu(main_form::kMenuOpen, &open) || !ports.findMenu(main_form::kMenuTXT, &subtitles) ||
      !ports.findMenu(ui::fmx::form_names::kDefaultPopupMenu, &popup) ||
      !ports.findMenu(main_form::kPopupMenuAudioTrack, &audio)) {
    throw std::runtime_error("Brak definicji FMX menu systemowego");
  }
  // Preparing comes before the lookups and copies below, so the sections carry the prepared items.
  for (ui::fmx::PopupMenu* menu : {&open, &subtitles, &popup, &audio}) ports.prepare(*menu);
  // These point into popup.items, which must not change until the sections have copied from them.
  const ui::fmx::PopupMenuItem* screen = model::FindItemByName(popup.items, main_form::kMScreenMode);
  const ui::fmx::PopupMenuItem* sound = model::FindItemByName(popup.items, main_form::kMSoundMode);
  if (screen == nullptr || sound == nullptr) throw std::runtime_error("Brak grup obrazu/dźwięku w FMX");

  const wchar_t* subtitle_title = player_setup::core::Text(&settings, player_core::text_keys::kSubtitleLabel);
  std::vector<tl::platform::MenuBarSection> sections{
      {player_setup::core::Text(&settings, text_keys::kMenuFile), main_form::kMenuOpen, open.items},
      {subtitle_title, main_form::kMenuTXT, subtitles.items},
      {screen->text, screen->name, screen->children},
      {sound->text, sound->name, sound->children},
  };
  // The indexes follow the order of the list above: 0 file, 1 subtitles, 2 picture, 3 sound.
  AppendCopy(popup.items, main_form::kMAutoResume, sections[0].items);
  AppendCopy(popup.items, main_form::kMPlayList, sections[0].items);
  AppendCopy(popup.items, main_form::kMFullScreen, sections[2].items);
  AppendCopy(audio.items, main_form::kMNarrator, sections[3].items);
  if (ports.blocked()) {
    for (tl::platform::MenuBarSection& section : sections) {
      // Only the top level of a section is disabled; the children of an item keep their own state.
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
    // The modal state is worked out afresh rather than cleared, since the media menu may still
    // need it.
    ports.setExternalModal(ports.mediaMenuBusy());
    return;
  }
  ports.closePopupMenu();
  ports.endTimelineHover();
  ports.showCursor();
  ports.setExternalModal(true);
}

void MenuBarRedraw(uint64_t& narratorSyncDeadlineMs, MenuBarRedrawPorts& ports) {
  if (ports.hasPlayer()) ports.RefreshPlaybackUi();
  const uint64_t now = ports.nowMs();
  if (now >= narratorSyncDeadlineMs) {
    ports.syncNarrator();
    // Counted from now, not from the old deadline, so a late pass causes no burst of catching up:
    // at 1000 with an interval of 200, the next is due at 1200.
    narratorSyncDeadlineMs = now + ports.narratorSyncIntervalMs();
  }
  ports.DrawAllWindows();
}

}  // namespace tl::app
