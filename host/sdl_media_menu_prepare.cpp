// Preparing a menu copy before it is shown: the dynamic items, check marks and enabled
// states, from the player state, the settings and the playback library's live lists.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

#include "core/player_state.h"
#include "core/popup_menu_model.h"
#include "core/text_keys.h"
#include "form/main_form_names.h"
#include "form/node_access.h"
#include "host/sdl_media_menu.h"
#include "host/shared_fmx_ui.h"
#include "host/text_keys.h"
#include "platform/desktop/settings_form_helpers.h"
#include "platform/strict_utf8.h"
#include "platform/utf8_codec.h"
#include "settings/polish_language.h"
#include "settings/setup_form_names.h"
#include "settings/text_lookup.h"
#include "subtitles/subtitle_host.h"

namespace tl {
namespace {

using Item = ui::fmx::PopupMenuItem;
using Kind = player_core::MenuCommandKind;
namespace model = player_core::popup_menu_model;
namespace main_form = ui::fmx::main_form;
namespace setup_form = player_setup::core::setup_form;

// Both prefixes mark rows that are generated anew for a menu. The row's old copies are found and
// erased by prefix, and a local subtitle row carries its list index after it, so "__local_sub:2"
// stands for the third file.
constexpr std::string_view kLocalSubtitlePrefix = "__local_sub:";
constexpr std::string_view kOpenSubtitlesPrefix = "__opensub:";

// Appended to every menu's supported list after the service and output kinds.
constexpr Kind kFixedKinds[] = {Kind::OpenVideo,      Kind::OpenAudio,        Kind::OpenUrl,
                                Kind::SubtitleOpenFile, Kind::LocalSubtitle,  Kind::AudioTrack,
                                Kind::VideoTrack,     Kind::SubtitleTrack,    Kind::SubtitlesOnOff,
                                Kind::Setup,          Kind::Narrator,         Kind::FullScreen,
                                Kind::Close,          Kind::ComboItem,        Kind::PlaylistAddFiles,
                                Kind::PlaylistAddList, Kind::PlaylistAddFolder, Kind::PlaylistAddFolderRecursive};

Item MakeItem(std::string name, std::wstring text, bool checked) {
  Item item;
  item.name = std::move(name);
  item.text = std::move(text);
  item.checked = checked;
  return item;
}

// Cuts after the last slash: "/films/a.srt" gives "a.srt". A path with no slash comes back whole,
// and one ending in a slash gives an empty string.
std::wstring DisplayName(const std::wstring& path) {
  const size_t slash = path.rfind(L'/');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Folds only A to Z, so the result does not depend on the locale: "PL" equals "pl". The lengths
// must agree, so "pl" and "pol" are different codes.
bool SameLanguageCode(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A null image leaves the item as it was, without a picture. Otherwise the item points at the
// bitmap instead of copying its pixels, so the bitmap must outlive the prepared menu.
void SetImage(Item& item, const ui::fmx::detail::Bitmap* image) {
  if (image == nullptr) return;
  item.image = image;
  item.image_identity = image->identity;
  item.image_width = image->width;
  item.image_height = image->height;
}

}  // namespace

// Edits the menu's items in place. The dynamic rows are built first, and the checks and host
// capabilities are applied at the end, so that those two passes also see the rows inserted on the
// way.
void SdlMediaMenu::Prepare(ui::fmx::PopupMenu& menu) {
  std::vector<Item>& items = menu.items;
  const player_setup::State& settings = state.settings;
  const auto text = [&](const player::platform::KeyedText& key) {
    return std::wstring(player_setup::core::Text(&settings, key));
  };

  // The subtitle host's answer alone counts when there is one. Without it, a Polish system
  // language or any one of the three language settings is enough.
  const bool polish = subtitleHost != nullptr
                          ? subtitleHost->IsPolishMode()
                          : systemLanguagePolish || player_core::IsPolishLanguage(settings.sel_lang) ||
                                player_core::IsPolishLanguage(settings.sub_lang) ||
                                player_core::IsPolishLanguage(settings.lector_lang);
  model::FilterPolishSubtitleServiceItems(items, polish);

  if (Item* recent = model::FindItemByName(items, main_form::kMLastOpen)) {
    model::PrepareRecentMenuItems(
        *recent, settings.recent_files,
        model::RecentMenuLabels{text(player_core::text_keys::kNone),
                                text(player_core::text_keys::kScreenMenuClearLastOpen), 10});
  }
  // Each item pointer is looked up right before its use and not kept: prepareTracks erases from
  // and inserts into the same vector, which would leave earlier pointers dangling.
  if (Item* languages = model::FindItemByName(items, main_form::kMLangMenu)) prepareLanguages(*languages);
  prepareTracks(items);

  if (Item* visualizations = model::FindItemByName(items, main_form::kMVisPlugins)) {
    std::vector<model::AudioVisualizationMenuEntry> entries;
    for (const auto& effect : player_core::audio::kVisualizationEffects) entries.push_back({effect.id, text(effect.label)});
    model::PrepareAudioVisualizationMenuItems(*visualizations, entries,
                                              vlc_lib::platform::WideToUtf8(settings.visualization_effect),
                                              settings.visual_plugin_off, text(text_keys::kNoVisualEffects));
  }

  // Waits here if the list is not ready yet. The result is stored in hostCommands, which serves
  // the menus for which no pending result is left.
  if (pendingHostCommands.valid()) hostCommands = pendingHostCommands.get();
  // A copy, since the kinds added below depend on what is present at this call and must not pile
  // up in hostCommands from one menu to the next.
  std::vector<Kind> supported = hostCommands;
  // The result rows are filled only inside this branch because prepareOpenSubtitlesResults uses
  // subtitleHost without checking it for null.
  if (subtitleHost != nullptr) {
    supported.insert(supported.end(), {Kind::SubtitleNapisy24, Kind::SubtitleNapiProjekt,
                                       Kind::SubtitleOpenSubtitlesSearch, Kind::OpenSubtitlesResult});
    if (subtitleHost->IsNapiProjektInstalled()) supported.push_back(Kind::SubtitleSendNapiProjekt);
    if (Item* results = model::FindItemByName(items, main_form::kMTXTOpenSub)) prepareOpenSubtitlesResults(*results);
  }
  supported.insert(supported.end(), {Kind::AudioVisualization, Kind::VisualizationOff});

  // The devices are listed once and shared by both output menus. With no audio object, the output
  // menus stay as they came and their two kinds are not reported as supported.
  if (audio != nullptr) {
    std::vector<vlc_lib::AudioOutputDeviceInfo> devices;
    vlc_lib::GetAudioOutputDevices(state.player, &devices, nullptr);
    for (const char* name : {main_form::kMAudioRenderer, main_form::kMAudioRenderer2}) {
      if (Item* outputs = model::FindItemByName(items, name)) {
        model::PrepareAudioOutputMenuItems(*outputs, devices, vlc_lib::platform::WideToUtf8(settings.audio_out_id),
                                           text(text_keys::kSystemDefaultAudioOutput));
      }
    }
    supported.insert(supported.end(), {Kind::AudioOutputDefault, Kind::AudioOutput});
  }

  // The headphone capability is asked for only when the menu holds one of the two headphone items.
  // The kind joins the supported list only if the mix is available.
  if (audio != nullptr && (model::FindItemByName(items, main_form::kMHeadphone) != nullptr ||
                           model::FindItemByName(items, main_form::kMHeadphone2) != nullptr)) {
    const player_core::audio::OutputCapabilities capabilities{audio->HeadphoneMixSupported(), false, false};
    model::ApplyAudioOutputMenuState(items, settings, capabilities);
    if (capabilities.headphoneMix) supported.push_back(Kind::Headphone);
  }

  for (Kind kind : kFixedKinds) {
    // Without the voice-over presenter the narrator entry has nothing to activate.
    if (kind == Kind::Narrator && narrator == nullptr) continue;
    supported.push_back(kind);
  }
  // These two come last: the supported list must be complete, and the track, language and result
  // rows must already exist, before states are applied to the items.
  model::ApplyPlayerStateChecks(items, state);
  model::ApplyHostCapabilities(items, supported);
}

// Replaces all the children, so entries for removed language files disappear. The name goes into
// the item's name as UTF-8 after "__language:". If the selected language is not among the files
// found, no row is checked.
void SdlMediaMenu::prepareLanguages(ui::fmx::PopupMenuItem& item) const {
  item.children.clear();
  const std::wstring folder(state.settings.language_dir);
  for (const std::wstring& name : player::platform::EnumerateSettingsLanguages(folder)) {
    // Exact: on Linux "English" and "english.ini" are different files.
    item.children.push_back(
        MakeItem("__language:" + vlc_lib::platform::WideToUtf8(name), name, name == state.settings.sel_lang));
  }
}

// Asks the library for a kind of track only when the menu has the item for it. Without a player
// the track lists are empty, but the menus are still rebuilt, so rows of an earlier player do not
// remain. It is not const because files found among the subtitle tracks are added to
// state.local_subtitles.
void SdlMediaMenu::prepareTracks(std::vector<ui::fmx::PopupMenuItem>& items) {
  namespace core_keys = player_core::text_keys;
  const model::TrackMenuLabels labels{std::wstring(player_setup::core::Text(&state.settings, core_keys::kDisabled)),
                                      std::wstring(player_setup::core::Text(&state.settings, core_keys::kNone))};
  // The flags are the settings form's: asked for only when a track shows one.
  const auto flags = [this](const std::wstring& flag) {
    return ui::fmx::get_image_list_bitmap(ui.loadedScene(SharedUiPanel::SettingsForm), setup_form::kFlagImageList,
                                          flag.c_str());
  };
  for (const char* name : {main_form::kMstrAudio, main_form::kMstrAudio2}) {
    if (Item* audio = model::FindItemByName(items, name)) {
      std::vector<vlc_lib::TrackInfo> tracks;
      if (state.player != nullptr) vlc_lib::GetAudioTracks(state.player, &tracks);
      model::PrepareTrackMenuItems(*audio, tracks, "__track:audio:", false, labels, flags);
    }
  }
  if (Item* video = model::FindItemByName(items, main_form::kMstrVideo)) {
    std::vector<vlc_lib::TrackInfo> tracks;
    if (state.player != nullptr) vlc_lib::GetVideoTracks(state.player, &tracks);
    model::PrepareTrackMenuItems(*video, tracks, "__track:video:", false, labels, flags);
  }
  if (Item* streams = model::FindItemByName(items, main_form::kMTXTStream)) {
    std::vector<vlc_lib::TrackInfo> tracks;
    if (state.player != nullptr) vlc_lib::GetSubtitleTracks(state.player, &tracks);

    // Tracks of added files are offered as local subtitle files, not as streams.
    for (const vlc_lib::TrackInfo& track : tracks) {
      if (!model::detail::IsAddedFileTrackId(track.id)) continue;
      const std::wstring path = vlc_lib::GetExternalSubtitleFile(state.player, track.id);
      if (path.empty()) continue;
      // Compared by exact path, so preparing the menu again does not list a file twice. New files
      // go to the end, which keeps the indexes of the earlier ones unchanged.
      bool known = false;
      for (const auto& file : state.local_subtitles) known = known || file.path == path;
      if (!known) state.local_subtitles.push_back({path, DisplayName(path)});
    }
    // Without a player no local file is offered, though state.local_subtitles keeps its entries.
    // With one, this is a full copy in the same order, so an index in a row's name is also valid
    // for the state's list.
    const std::vector<player_core::LocalSubtitleFile> considered =
        state.player != nullptr ? state.local_subtitles : std::vector<player_core::LocalSubtitleFile>{};
    std::wstring selectedLocal;
    std::vector<vlc_lib::TrackInfo> remaining;
    // Splits the tracks so that none is offered twice. With an embedded track and a selected added
    // track of a.srt, remaining holds the embedded one and selectedLocal the path of a.srt. An
    // added track that matches no known file stays in remaining and can still be chosen there.
    for (const vlc_lib::TrackInfo& track : tracks) {
      const player_core::LocalSubtitleFile* match = nullptr;
      if (model::detail::IsAddedFileTrackId(track.id)) {
        for (const auto& file : considered) {
          if (vlc_lib::SubtitleTrackMatchesFile(track.id, file.path)) {
            match = &file;
            break;
          }
        }
      }
      if (match == nullptr) {
        remaining.push_back(track);
      } else if (track.selected) {
        selectedLocal = match->path;
      }
    }
    model::PrepareTrackMenuItems(*streams, remaining, "__track:text:", true, labels, flags);
    // The selected track was held back from the stream rows, so the list was built as if nothing
    // were selected. The first row's check is taken off because the local file's row carries it.
    if (!selectedLocal.empty() && !streams->children.empty()) streams->children.front().checked = false;

    // Must run before the search for the insertion point, since erasing would invalidate that
    // iterator. Without the kLastTXT item the old rows are gone and no new ones are added.
    std::erase_if(items, [](const Item& item) { return std::string_view(item.name).starts_with(kLocalSubtitlePrefix); });
    auto last = std::find_if(items.begin(), items.end(), [](const Item& item) { return item.name == main_form::kLastTXT; });
    if (last != items.end()) {
      // Collected first and inserted in one go: inserting row by row would invalidate the position
      // after the first one.
      std::vector<Item> local;
      for (size_t i = 0; i < considered.size(); ++i) {
        // A name found beside the movie keeps its bytes; its row shows U+FFFD for them.
        local.push_back(MakeItem(std::string(kLocalSubtitlePrefix) + std::to_string(i),
                                 tl::platform::ShownText(considered[i].name), considered[i].path == selectedLocal));
      }
      items.insert(last, std::make_move_iterator(local.begin()), std::make_move_iterator(local.end()));
    }
  }
}

// Needs a non-null subtitleHost. Old result rows are removed and the search entry is updated
// before the early return, so results for another media file vanish from the menu even when
// nothing replaces them.
void SdlMediaMenu::prepareOpenSubtitlesResults(ui::fmx::PopupMenuItem& item) const {
  const bool same = subtitleHost->SameMediaPath(state.opensubtitles_results_media_path, state.media_path);
  const bool busy = subtitleHost->IsOpenSubtitlesBusy();
  const std::string preferred = vlc_lib::platform::WideToUtf8(state.settings.sub_lang);
  const std::wstring nameMatch(player_setup::core::Text(&state.settings, text_keys::kOpenSubNameMatch));

  // The download link of the subtitle file now in use, found by its path. It stays empty when
  // subtitles are off or the file did not come from a result.
  std::wstring currentLink;
  if (!state.subtitles_disabled && !state.external_subtitle_path.empty()) {
    const auto found = state.subtitle_result_links.find(state.external_subtitle_path);
    if (found != state.subtitle_result_links.end()) currentLink = found->second;
  }
  std::erase_if(item.children, [](const Item& child) { return std::string_view(child.name).starts_with(kOpenSubtitlesPrefix); });
  for (Item& child : item.children) {
    if (child.name == main_form::kMTXTOpenSubSearch) child.enabled = !busy;
  }
  if (!same || state.opensubtitles_results.empty()) return;

  // Searched after the erase, so the index fits the shortened list. If the kLastTXTOS item is
  // absent, the rows go to the front.
  size_t insertAt = 0;
  for (size_t i = 0; i < item.children.size(); ++i) {
    if (item.children[i].name == main_form::kLastTXTOS) {
      insertAt = i;
      break;
    }
  }
  const auto& results = state.opensubtitles_results;
  // Counts only the unbroken run at the start, so it relies on results in the preferred language
  // coming first. For "pl" and the codes pl, PL, en it is 2, and the separator goes before index
  // 2. If every result matches, the loop below ends before reaching that index and no separator is
  // added.
  size_t preferredCount = 0;
  if (!preferred.empty()) {
    while (preferredCount < results.size() && SameLanguageCode(results[preferredCount].language_code, preferred)) {
      ++preferredCount;
    }
  }
  ui::fmx::Scene* settingsScene = results.empty() ? nullptr : ui.loadedScene(SharedUiPanel::SettingsForm);
  std::vector<Item> rows;
  for (size_t i = 0; i < results.size(); ++i) {
    const opensubtitles::Result& result = results[i];
    if (i == preferredCount && preferredCount > 0) {
      Item separator;
      // Carries the common prefix too, so the next preparation erases the separator along with the
      // result rows.
      separator.name = "__opensub:preferred_separator";
      separator.separator = true;
      rows.push_back(std::move(separator));
    }
    const std::wstring code = vlc_lib::platform::Utf8ToWide(result.language_code.c_str());
    // The code stands in for a missing language name. A result named Polish with file a.srt, not
    // matched by hash, reads "Polish — a.srt" followed by the name-match text in brackets.
    std::wstring label = result.language_name.empty() ? code : result.language_name;
    if (!result.file_name.empty()) label += L" \u2014 " + result.file_name;
    if (!result.matched_by_hash) label += L" [" + nameMatch + L"]";
    // The index in the name is the position in state.opensubtitles_results, not in the menu, so
    // the separator does not shift it. The check for an empty link keeps a result without a link
    // from being marked when no result is in use.
    Item row = MakeItem("__opensub:result:" + std::to_string(i), std::move(label),
                        !currentLink.empty() && currentLink == result.download_link);
    const std::wstring flag = model::OpenSubtitleFlagForLanguage(code);
    SetImage(row, ui::fmx::get_image_list_bitmap(settingsScene, setup_form::kFlagImageList, flag.c_str()));
    rows.push_back(std::move(row));
  }
  item.children.insert(item.children.begin() + static_cast<std::ptrdiff_t>(insertAt),
                       std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

}  // namespace tl
