// Track choice on the link-time fake of the playback library layer (fake_vlc_lib.cpp).
#include "core/preferred_language_tracks.h"

#include <gtest/gtest.h>

#include "core/player_state.h"
#include "tests/core/fake_vlc_lib.h"

namespace player_core {
namespace {

using Aliases = std::vector<std::wstring>;

// Name and language are separate on purpose: the choice compares the language as a whole, but
// looks inside the name.
vlc_lib::TrackInfo Track(const char* id, const wchar_t* name, const wchar_t* language, bool selected = false,
                         bool forced = false) {
  vlc_lib::TrackInfo t;
  t.id = id;
  t.name = name;
  t.language = language;
  t.selected = selected;
  t.forced = forced;
  return t;
}

// Letters are lowered and all other characters are dropped, not replaced, so "pt-BR" and "ptbr"
// compare equal while the "ń" of "hiszpański" leaves no "n" behind.
TEST(NormalizeLanguageText, KeepsAsciiLettersAndDigitsOnly) {
  EXPECT_EQ(NormalizeLanguageText(L"Polski (PL)"), L"polskipl");
  EXPECT_EQ(NormalizeLanguageText(L"pt-BR"), L"ptbr");
  EXPECT_EQ(NormalizeLanguageText(L"hiszpański"), L"hiszpaski");
  EXPECT_EQ(NormalizeLanguageText(L"\u0130talian"), L"talian") << "no locale turns a dotted I into i";
  EXPECT_EQ(NormalizeLanguageText(L""), L"");
}

TEST(LanguageMatchesAliases, ExactForLanguagesContainedForNames) {
  const Aliases polish = PreferredLanguageAliases(L"Polski");
  EXPECT_EQ(polish, (Aliases{L"pl", L"pol", L"polski", L"polish"}));
  EXPECT_EQ(PreferredLanguageAliases(L"polska"), polish) << "accepted as input, not matched against tracks";
  // A language without a known alias list becomes its own single alias.
  EXPECT_EQ(PreferredLanguageAliases(L"cs"), (Aliases{L"cs"}));
  // Nothing is left of this text after normalizing, so there is no alias to match.
  EXPECT_TRUE(PreferredLanguageAliases(L" - ").empty());

  struct Case {
    const wchar_t* text;
    Aliases aliases;
    // With false the whole normalized text must equal an alias; with true an alias may lie inside
    // it, as "polski" does in "polskilektor".
    bool contains;
    bool match;
  } cases[] = {
      {L"POL", polish, false, true},
      {L"Polski lektor", polish, false, false},
      {L"Polski lektor", polish, true, true},
      {L"plus", polish, true, false},        // "pl" is too short to be looked for inside
      {L"polska", polish, false, false},
      {L"cs", {L"cs"}, false, true},
      {L"Czech cs", {L"cs"}, true, false},   // a two-letter alias never matches inside
      {L"", polish, true, false},
      {L"pl", {}, false, false},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageMatchesAliases(c.text, c.aliases, c.contains), c.match) << c.text;
}

class PreferredTracks : public testing::Test {
 protected:
  // The media opens at 10000 ms, so the calls made at 20000 are past the three-second wait for
  // subtitle tracks. Both members exist before this body runs, so the handle can be taken although
  // player is declared after state.
  PreferredTracks() {
    state.player = player.handle();
    state.settings.sub_lang = L"pl";
    state.media_opened_ms = 10000;
  }
  // Keeps the state's lists and the fake's in step, as the root's refresh does.
  void Tracks(std::vector<vlc_lib::TrackInfo> audio, std::vector<vlc_lib::TrackInfo> subtitles) {
    state.audio_tracks = player.audio_tracks = std::move(audio);
    state.subtitle_tracks = player.subtitle_tracks = std::move(subtitles);
  }

  PlayerState state;
  test::FakePlayer player;
};

// The Polish track is chosen first, then the running English subtitle is turned off. The ordinary
// Polish subtitle is not taken, since the audio is already understood.
TEST_F(PreferredTracks, PolishAudioWantsNoOrdinarySubtitle) {
  Tracks({Track("a/0", L"English", L"eng", true), Track("a/1", L"Lektor", L"pol")},
         {Track("s/0", L"Polski", L"pol"), Track("s/1", L"English", L"eng", true)});
  EXPECT_TRUE(ApplyPreferredLanguageTracks(&state, 20000));
  EXPECT_EQ(player.calls, (std::vector<std::string>{"SelectAudioTrack a/1", "DisableSubtitles"}));
  EXPECT_TRUE(state.preferred_tracks_applied);
}

// The Polish audio is already selected, so no audio call is made. The forced track wins over the
// ordinary one listed before it.
TEST_F(PreferredTracks, PolishAudioTakesAForcedPolishSubtitle) {
  Tracks({Track("a/0", L"", L"pol", true)}, {Track("s/0", L"Polski", L"pol"), Track("s/1", L"Polski wymuszone", L"pol", false, true)});
  EXPECT_TRUE(ApplyPreferredLanguageTracks(&state, 20000));
  EXPECT_EQ(player.calls, (std::vector<std::string>{"SelectSubtitleTrack s/1"}));
}

// No audio track matches, so the English one is kept and the subtitle is found by its language
// "pol".
TEST_F(PreferredTracks, ForeignAudioGetsAPolishSubtitle) {
  Tracks({Track("a/0", L"English", L"eng", true)}, {Track("s/0", L"English", L"eng"), Track("s/1", L"Napisy PL", L"pol")});
  EXPECT_TRUE(ApplyPreferredLanguageTracks(&state, 20000));
  EXPECT_EQ(player.calls, (std::vector<std::string>{"SelectSubtitleTrack s/1"}));
}

// These tracks would lead to a subtitle choice as in the case above. The outside file prevents it,
// and the choice still counts as settled.
TEST_F(PreferredTracks, AnOutsideSubtitleFileWins) {
  Tracks({Track("a/0", L"English", L"eng", true)}, {Track("s/0", L"Polski", L"pol")});
  state.external_subtitle_path = L"/m/film.srt";
  EXPECT_FALSE(ApplyPreferredLanguageTracks(&state, 20000));
  EXPECT_TRUE(player.calls.empty());
  EXPECT_TRUE(state.preferred_tracks_applied);
}

TEST_F(PreferredTracks, WaitsThreeSecondsForSubtitleTracksThenRunsOnce) {
  Tracks({Track("a/0", L"English", L"eng", true), Track("a/1", L"", L"pol")}, {});
  // Only 2999 ms have passed and the subtitle list is empty, so the call leaves the choice open
  // for a later try. At 13000 the full 3000 ms are over and the audio is chosen without subtitles.
  EXPECT_FALSE(ApplyPreferredLanguageTracks(&state, 12999));
  EXPECT_FALSE(state.preferred_tracks_applied);
  EXPECT_TRUE(player.calls.empty());
  EXPECT_TRUE(ApplyPreferredLanguageTracks(&state, 13000));
  EXPECT_EQ(player.calls, (std::vector<std::string>{"SelectAudioTrack a/1"}));
  EXPECT_FALSE(ApplyPreferredLanguageTracks(&state, 14000)) << "once per media";
  EXPECT_EQ(player.calls.size(), 1u);
}

// With sub_lang empty, sel_lang gives the single alias "czech". It does not equal the language
// "cs", so the audio is left alone, but it lies inside the subtitle name.
TEST_F(PreferredTracks, TheUiLanguageStandsInAndAnUnknownLanguageMatchesItself) {
  state.settings.sub_lang.clear();
  state.settings.sel_lang = L"Czech";
  Tracks({Track("a/0", L"", L"cs"), Track("a/1", L"", L"eng", true)}, {Track("s/0", L"Titulky czech", L"")});
  EXPECT_TRUE(ApplyPreferredLanguageTracks(&state, 20000));
  // "czech" is a language of one alias: the audio language "cs" is not it, the name is.
  EXPECT_EQ(player.calls, (std::vector<std::string>{"SelectSubtitleTrack s/0"}));
}

TEST_F(PreferredTracks, NothingWithoutPlayerAudioOrLanguage) {
  Tracks({}, {});
  // Without audio tracks the choice stays open, so a later call can still make it once the tracks
  // arrive.
  EXPECT_FALSE(ApplyPreferredLanguageTracks(&state, 20000));
  EXPECT_FALSE(state.preferred_tracks_applied);
  Tracks({Track("a/0", L"", L"eng", true)}, {Track("s/0", L"", L"eng", true)});
  // "--" normalizes to nothing and the UI language is empty too. Waiting would not help here, so
  // the media is marked as done without a call.
  state.settings.sub_lang = L"--";
  state.settings.sel_lang.clear();
  EXPECT_FALSE(ApplyPreferredLanguageTracks(&state, 20000));
  EXPECT_TRUE(state.preferred_tracks_applied) << "an empty language settles the choice";
  EXPECT_TRUE(player.calls.empty());
  EXPECT_FALSE(ApplyPreferredLanguageTracks(nullptr, 20000));
}

}  // namespace
}  // namespace player_core
