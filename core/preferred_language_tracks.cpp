/*
 * Turns a language setting into normalized aliases and uses them to choose an audio and a subtitle
 * track for the opened media. Setting text and track text pass through the same normalization, so
 * plain equality or substring search is enough to compare them. ApplyPreferredLanguageTracks can
 * be called repeatedly: it returns false and leaves preferred_tracks_applied clear until the track
 * lists can be used, then sets that flag and returns early while it stays set.
 */
#include "core/preferred_language_tracks.h"

#include <algorithm>
#include <initializer_list>

#include "core/player_state.h"

namespace player_core {
namespace {

// Entries must already be in the form NormalizeLanguageText produces, or they can never match. The
// lists do not own their strings' arrays; those live as long as the group object they initialise,
// so define groups in place as below.
struct AliasGroup {
  std::initializer_list<const wchar_t*> accepted;
  std::initializer_list<const wchar_t*> aliases;
};

// Looked up in this order; "polska" names the language but is not matched against tracks.
const AliasGroup kAliasGroups[] = {
    {{L"pl", L"pol", L"polski", L"polish", L"polska"}, {L"pl", L"pol", L"polski", L"polish"}},
    {{L"en", L"eng", L"english", L"angielski"}, {L"en", L"eng", L"english", L"angielski"}},
    {{L"de", L"deu", L"ger", L"german", L"niemiecki"}, {L"de", L"deu", L"ger", L"german", L"niemiecki"}},
    {{L"fr", L"fre", L"fra", L"french", L"francuski"}, {L"fr", L"fre", L"fra", L"french", L"francuski"}},
    {{L"es", L"spa", L"espanol", L"spanish", L"hiszpanski"}, {L"es", L"spa", L"espanol", L"spanish", L"hiszpanski"}},
    {{L"it", L"ita", L"italian", L"wloski"}, {L"it", L"ita", L"italian", L"wloski"}},
    {{L"ru", L"rus", L"russian", L"rosyjski"}, {L"ru", L"rus", L"russian", L"rosyjski"}},
};

constexpr uint64_t kSubtitleWaitMs = 3000;

// The language field has to equal an alias, while the name is free text and may merely contain
// one: "English commentary" becomes "englishcommentary", which contains "english".
bool TrackMatches(const vlc_lib::TrackInfo& track, const std::vector<std::wstring>& aliases) {
  return LanguageMatchesAliases(track.language, aliases, false) || LanguageMatchesAliases(track.name, aliases, true);
}

}  // namespace

std::wstring NormalizeLanguageText(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    if ((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9')) out.push_back(c);
  }
  return out;
}

std::vector<std::wstring> PreferredLanguageAliases(const std::wstring& language) {
  const std::wstring normalized = NormalizeLanguageText(language);
  if (normalized.empty()) return {};
  for (const AliasGroup& group : kAliasGroups) {
    for (const wchar_t* accepted : group.accepted) {
      if (normalized == accepted) return std::vector<std::wstring>(group.aliases.begin(), group.aliases.end());
    }
  }
  // An unlisted language still works as its own single alias: "Czech" gives {"czech"}.
  return {normalized};
}

bool LanguageMatchesAliases(const std::wstring& text, const std::vector<std::wstring>& aliases, bool contains_match) {
  if (aliases.empty()) return false;
  const std::wstring normalized = NormalizeLanguageText(text);
  if (normalized.empty()) return false;
  for (const std::wstring& alias : aliases) {
    if (normalized == alias) return true;
  }
  if (!contains_match) return false;
  for (const std::wstring& alias : aliases) {
    // Two-letter codes count only as the whole text, since they turn up inside unrelated words:
    // "de" is in "undefined".
    if (alias.size() >= 3 && normalized.find(alias) != std::wstring::npos) return true;
  }
  return false;
}

const vlc_lib::TrackInfo* FindSelectedTrack(const std::vector<vlc_lib::TrackInfo>& tracks) {
  const auto it = std::find_if(tracks.begin(), tracks.end(), [](const vlc_lib::TrackInfo& t) { return t.selected; });
  return it == tracks.end() ? nullptr : &*it;
}

const vlc_lib::TrackInfo* FindTrackByLanguage(const std::vector<vlc_lib::TrackInfo>& tracks,
                                              const std::vector<std::wstring>& aliases, bool forced_only) {
  for (const vlc_lib::TrackInfo& track : tracks) {
    // Track order decides, not alias order, so the earliest matching track wins.
    if (TrackMatches(track, aliases) && (!forced_only || track.forced)) return &track;
  }
  return nullptr;
}

bool ApplyPreferredLanguageTracks(PlayerState* state, uint64_t now_ms) {
  if (state == nullptr || state->player == nullptr || state->preferred_tracks_applied || state->audio_tracks.empty()) {
    return false;
  }
  // External subtitle tracks may appear a little after the open.
  const uint64_t since_open = now_ms > state->media_opened_ms ? now_ms - state->media_opened_ms : 0;
  // Returns without setting the flag, so a later call tries again. For media opened at 10000, a
  // call at 12999 still waits and one at 13000 goes on without subtitles.
  if (state->subtitle_tracks.empty() && since_open < kSubtitleWaitMs) return false;

  const std::wstring& language = state->settings.sub_lang.empty() ? state->settings.sel_lang : state->settings.sub_lang;
  const std::vector<std::wstring> aliases = PreferredLanguageAliases(language);
  // A setting without ASCII letters or digits also ends here; the flag is set so that it is not
  // evaluated on every call.
  if (aliases.empty()) {
    state->preferred_tracks_applied = true;
    return false;
  }

  bool changed = false;
  const vlc_lib::TrackInfo* audio = FindTrackByLanguage(state->audio_tracks, aliases, false);
  // `audio` points into state->audio_tracks and is read again below, so selecting a track must not
  // change that vector.
  if (audio != nullptr && !audio->selected) changed = vlc_lib::SelectAudioTrack(state->player, audio->id);
  if (audio == nullptr) audio = FindSelectedTrack(state->audio_tracks);
  const bool audio_preferred = audio != nullptr && TrackMatches(*audio, aliases);

  // With an external subtitle file the subtitle selection is left as it is.
  if (state->external_subtitle_path.empty()) {
    const vlc_lib::TrackInfo* subtitle = FindTrackByLanguage(state->subtitle_tracks, aliases, audio_preferred);
    if (subtitle != nullptr) {
      if (!subtitle->selected && vlc_lib::SelectSubtitleTrack(state->player, subtitle->id)) changed = true;
    } else if (FindSelectedTrack(state->subtitle_tracks) != nullptr) {
      // Example: Polish is preferred and the audio is Polish, but the selected subtitle is English
      // and no forced Polish one exists, so subtitles go off.
      vlc_lib::DisableSubtitles(state->player);
      state->preferred_tracks_applied = true;
      return true;
    }
  }
  state->preferred_tracks_applied = true;
  return changed;
}

}  // namespace player_core
