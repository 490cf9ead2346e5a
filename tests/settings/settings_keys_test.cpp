/*
 * Tests the step between the settings record and the ini document, in both directions. Most tests
 * parse a text, read it into a record and compare members, or write a record out, format it and
 * read it again, so that a rule broken on either side shows. One table of stored members drives
 * the round trip, the missing-key test and the check that its sample values differ from the
 * defaults. Other tests cover number limits, language codes, lists, paths with awkward characters
 * and locale-free numbers.
 */
#include "settings/settings_keys.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>

#include "settings/ini_file.h"
#include "tests/settings/fake_settings_services.h"

namespace player_setup::core {
namespace {

using detail::IniDocument;

// Goes through the real parser, so the tests state their input as file text and cover the parsing
// too.
IniDocument Parse(const std::string& text) {
  test::FakeSettingsServices services;
  IniDocument doc;
  detail::ParseIniBytes(services, text, doc);
  return doc;
}

// Starts from a fresh record, so a key missing from the text shows the default. Tests that depend
// on existing files or on language names pass their own services; the fallback ones know no files,
// and would empty a list of recent files.
State Read(const std::string& text, test::FakeSettingsServices* services = nullptr) {
  test::FakeSettingsServices fallback;
  State state;
  ReadSettingsKeys(services ? *services : fallback, Parse(text), state);
  return state;
}

// What reading a file without the member's key leaves in it: the value it had, or the fresh
// record's (the texts and numbers the key table gives a default of their own, and the lists).
enum class WhenMissing { Kept, Default };

// Every member the settings file stores, with a value that differs from its default within
// what the load rules keep as it is, and what a missing key does to it.
struct StoredMember {
  const char* name;
  std::function<void(State&)> make_distinct;
  std::function<std::string(const State&)> print;
  WhenMissing missing;
};

const std::vector<StoredMember>& Stored() {
// Turns a member's name into its label, its setter and its printer, so the three cannot drift
// apart. A value with commas, such as a list of paths, needs parentheses around it, or the
// preprocessor would split it into several arguments.
#define TL_MEMBER(m, distinct, missing)                   \
  StoredMember{#m, [](State& s) { s.m = distinct; },      \
               [](const State& s) { return testing::PrintToString(s.m); }, WhenMissing::missing}
  using Paths = std::vector<std::wstring>;
  // A new stored member belongs here, or the loops below will not notice when it fails to save.
  // Its value must pass the load rules unchanged: volume 77 lies within 25 to 150, and font_vol
  // 137 is above the small sizes that get scaled. Colours are stored just while bright is on, so
  // bright must be true here. The ratio 0.333333 has six decimals, as many as are written, and
  // 9000000000 would not survive a 32-bit field.
  static const std::vector<StoredMember> members = {
      TL_MEMBER(auto_resume, true, Kept), TL_MEMBER(full_screen_start, true, Kept),
      TL_MEMBER(visual_plugin_off, true, Kept), TL_MEMBER(one_window, true, Kept),
      TL_MEMBER(stop_after_min, false, Kept), TL_MEMBER(bright, true, Kept),
      TL_MEMBER(show_preview, false, Kept), TL_MEMBER(remote_on, false, Kept),
      TL_MEMBER(snapshot_dest, true, Kept), TL_MEMBER(auto_start_next_file, false, Kept),
      TL_MEMBER(repeat1, true, Kept), TL_MEMBER(repeat2, true, Kept),
      TL_MEMBER(audio_spdif, true, Kept), TL_MEMBER(audio_hdmi_passthrough, true, Kept),
      TL_MEMBER(iq_load_txt, false, Kept), TL_MEMBER(sub_os, false, Kept),
      TL_MEMBER(sub_os2, true, Kept), TL_MEMBER(sub_napisy24_check, false, Kept),
      TL_MEMBER(sub_napisy24_upload, false, Kept), TL_MEMBER(sub_napi_check, false, Kept),
      TL_MEMBER(sub_napi_kill, false, Kept), TL_MEMBER(sub_napi_upload, true, Kept),
      TL_MEMBER(lector_insert_audio_track, true, Kept), TL_MEMBER(skip_back_time, 30, Kept),
      TL_MEMBER(volume, 77, Kept), TL_MEMBER(show_preview_height, 240, Kept),
      TL_MEMBER(font_vol, 137, Kept), TL_MEMBER(ai_track_volume_div, -12, Kept),
      TL_MEMBER(audio_headphone_mode, 2, Kept), TL_MEMBER(vertical_percent, 80, Kept),
      TL_MEMBER(font_shadow, 0, Kept), TL_MEMBER(radio_station, 7, Kept),
      TL_MEMBER(radio_last_update, 31, Kept), TL_MEMBER(font_color, 0x80FF0010, Kept),
      // With `bright` on a missing colour key reads as "0", or "1" for the saturation.
      TL_MEMBER(brightness, -0.25, Default), TL_MEMBER(contrast, 0.5, Default),
      TL_MEMBER(saturation, 1.75, Default), TL_MEMBER(panel_width_ratio, 0.333333, Default),
      TL_MEMBER(panel_height_ratio, 0.9, Default),
      TL_MEMBER(auto_resume_file, L"/m/\u0142\u00F3d\u017A.mkv", Default),
      TL_MEMBER(auto_resume_pos, 9000000000, Default), TL_MEMBER(sel_lang, L"german", Kept),
      TL_MEMBER(font_family, L"DejaVu Sans", Kept), TL_MEMBER(sub_os_user, L"user", Default),
      TL_MEMBER(sub_os_pass, L"p@ss=w;rd #1", Default), TL_MEMBER(sub_lang, L"de", Default),
      TL_MEMBER(opensubtitles_api_key, L"Other-Key-0123", Kept),
      TL_MEMBER(lector_user_email, L"a@b.c", Default), TL_MEMBER(lector_user_code, L"X-1", Default),
      TL_MEMBER(lector_lang, L"fr", Default), TL_MEMBER(audio_out_name, L"Built-in", Kept),
      TL_MEMBER(audio_out_id, L"pulse:sink", Kept), TL_MEMBER(visualization_effect, L"scope", Kept),
      TL_MEMBER(radio_station_list, L"http://radio/list.pls", Default),
      TL_MEMBER(playlist_source_location, L"/m/list.m3u", Default),
      // The round trip makes these two files exist.
      TL_MEMBER(recent_files, (Paths{L"/m/a.mkv", L"/m/b.mkv"}), Default),
      TL_MEMBER(playback_history, (Paths{L"/m/a.mkv", L"/m/b.mkv"}), Default),
      TL_MEMBER(url_history, (Paths{L"http://a", L"rtsp://b"}), Default),
  };
#undef TL_MEMBER
  return members;
}

// A record whose every stored member differs from its default.
State Distinct() {
  State s;
  for (const StoredMember& member : Stored()) member.make_distinct(s);
  return s;
}

// Compares the members in the table alone, so a difference in any other member of State goes
// unreported.
void ExpectSameStored(const State& got, const State& want) {
  for (const StoredMember& member : Stored()) EXPECT_EQ(member.print(got), member.print(want)) << member.name;
}

TEST(SettingsKeys, EveryStoredMemberRoundTripsThroughTheFile) {
  test::FakeSettingsServices services;
  const State saved = Distinct();
  // The recent files must exist when the text is read, or the load would skip them. The playback
  // history uses the same two paths.
  for (const auto& f : saved.recent_files) services.files[f] = "x";
  // Starting from an empty document means that the values read back can come just from the writer.
  IniDocument doc;
  WriteSettingsKeys(saved, doc);
  const State loaded = Read(detail::FormatIniText(doc), &services);
  ExpectSameStored(loaded, saved);
  // And every member really differs from a fresh record, so the comparison proves something.
  const State fresh;
  // A sample value equal to its default would pass the round trip even if its key were never
  // written.
  for (const StoredMember& member : Stored()) EXPECT_NE(member.print(saved), member.print(fresh)) << member.name;
}

TEST(SettingsKeys, LoadRulesClampScaleAndConvert) {
  struct Case {
    const char* text;
    // All results are widened to 64 bits, so that a colour such as 0xFF00FF00 compares as a
    // positive number.
    std::function<int64_t(const State&)> member;
    int64_t want;
  };
  const auto volume = [](const State& s) { return int64_t{s.volume}; };
  const auto font_vol = [](const State& s) { return int64_t{s.font_vol}; };
  const auto color = [](const State& s) { return int64_t{s.font_color}; };
  const auto skip = [](const State& s) { return int64_t{s.skip_back_time}; };
  // Volume is held to 25 through 150; a word ends at the lower limit, but an empty value gives
  // 150. Font sizes from 8 to 20 are scaled by 12.5, so 8 becomes 100 and 20 becomes 250, while 21
  // stays as it is. A colour that cannot be read becomes opaque white. 4294967306 is 2^32 + 10,
  // and its low 32 bits leave 10.
  const Case cases[] = {
      {"[General]\nVolume=10", volume, 25},        {"[General]\nVolume=180", volume, 150},
      {"[General]\nVolume=-99999999", volume, 25}, {"[General]\nVolume=99", volume, 99},
      {"[General]\nVolume=", volume, 150},         {"[General]\nVolume=loud", volume, 25},
      {"[Subtitle]\nFontVol=8", font_vol, 100},    {"[Subtitle]\nFontVol=20", font_vol, 250},
      {"[Subtitle]\nFontVol=21", font_vol, 21},    {"[Subtitle]\nFontVol=-1", font_vol, 21},
      {"[Subtitle]\nFontColor=$FF00FF00", color, 0xFF00FF00},
      {"[Subtitle]\nFontColor=claBlack", color, 0xFF000000},
      {"[Subtitle]\nFontColor=claWhite", color, 0xFFFFFFFF},
      {"[Subtitle]\nFontColor=clablack", color, 0xFFFFFFFF},  // names are exact
      {"[Subtitle]\nFontColor=$FF00FFXX", color, 0xFFFFFFFF},
      {"[Subtitle]\nFontColor=", color, 0xFFFFFFFF},
      {"[Subtitle]\nFontColor=$", color, 0xFFFFFFFF},
      {"[Subtitle]\nFontColor=16711680", color, 0x00FF0000},
      {"[Subtitle]\nFontColor=010", color, 8},     // a leading 0 is octal
      {"[Subtitle]\nFontColor=$1FF00FF00", color, 0xFF00FF00},  // low 32 bits
      {"[General]\nSkipBackTime=4294967306", skip, 10},
  };
  for (const auto& c : cases) EXPECT_EQ(c.member(Read(c.text)), c.want) << c.text;
  EXPECT_EQ(Read("[Subtitle]\nFontFamily=").font_family, L"Arial");
}

TEST(SettingsKeys, HostileNumbersAreHeldToTheirFieldsRange) {
  // Values a hand-edited or hostile file may hold; what loads and what is saved back.
  struct Case {
    const char* text;
    std::function<std::string(const State&)> member;
    const char* want;
  };
  // Makes a reader from a pointer to a member. Printing the value lets whole numbers and reals
  // share one column of expected texts.
  const auto of = [](auto State::*m) { return [m](const State& s) { return testing::PrintToString(s.*m); }; };
  // Some fields move to the nearest limit: a preview height of -5 becomes 125 and a huge one 420.
  // Others fall back to a fixed value, since no limit would make sense of them: headphone mode 7
  // gives 0, update day 32 gives -1 and a saturation of -3 gives 1. The colour cases switch Bright
  // on, because otherwise their keys are ignored.
  const Case cases[] = {
      {"[General]\nShowPreviewHeight=2147483647", of(&State::show_preview_height), "420"},
      {"[General]\nShowPreviewHeight=-5", of(&State::show_preview_height), "125"},
      {"[General]\nSkipBackTime=-2147483648", of(&State::skip_back_time), "1"},
      {"[General]\nSkipBackTime=100000", of(&State::skip_back_time), "600"},
      {"[General]\nAudioHeadphoneMode=7", of(&State::audio_headphone_mode), "0"},
      {"[Subtitle]\nFontVol=-2147483648", of(&State::font_vol), "21"},
      {"[Subtitle]\nFontVol=99999", of(&State::font_vol), "250"},
      {"[Subtitle]\nVerticalPercent=-1", of(&State::vertical_percent), "0"},
      {"[Subtitle]\nFontShadow=1000000", of(&State::font_shadow), "10"},
      {"[Radio]\nRadioStation=-4", of(&State::radio_station), "0"},
      {"[Radio]\nLastUpdate=32", of(&State::radio_last_update), "-1"},
      {"[Lector]\nAITrackVolumeDiv=-2147483648", of(&State::ai_track_volume_div), "-200"},
      {"[Lector]\nAITrackVolumeDiv=-50", of(&State::ai_track_volume_div), "-50"},  // a voice-over above the main volume
      {"[Playlist]\nPanelWidthRatio=1e308", of(&State::panel_width_ratio), "0"},
      {"[Playlist]\nPanelHeightRatio=-0.5", of(&State::panel_height_ratio), "0"},
      {"[Playlist]\nPanelHeightRatio=0.75", of(&State::panel_height_ratio), "0.75"},
      {"[General]\nBright=1\n[ColorControl]\nBrightness=1e300", of(&State::brightness), "0"},
      {"[General]\nBright=1\n[ColorControl]\nSaturation=-3", of(&State::saturation), "1"},
      {"[General]\nAutoResumePos=-9223372036854775808", of(&State::auto_resume_pos), "0"},
  };
  for (const auto& c : cases) {
    const State loaded = Read(c.text);
    EXPECT_EQ(c.member(loaded), c.want) << c.text;
    IniDocument doc;
    WriteSettingsKeys(loaded, doc);
    EXPECT_LT(detail::FormatIniText(doc).size(), 2000u) << c.text;  // no 309-digit number written back
    // The corrected value must survive being saved and loaded again. The lowest font size shows
    // why: 21 lies just above the scaled range, whereas a limit of 20 would come back as 250.
    EXPECT_EQ(c.member(Read(detail::FormatIniText(doc))), c.want) << c.text;
  }
}

TEST(SettingsKeys, ALanguageCodeIsKeptOnlyWhenItNamesAListedLanguage) {
  test::FakeSettingsServices services;
  // Gives the fake system names for two languages that the subtitle cases use. Czech is accepted
  // for subtitles but not as a voice-over, which has its own, fixed list.
  services.display_names[L"cs"] = L"Czech";
  services.display_names[L"uk"] = L"Ukrainian";
  const struct {
    const char* text;
    const wchar_t* sub;
    const wchar_t* lector;
  } cases[] = {
      {"[Subtitle]\nCSubLang=de\n[Lector]\ncLectorLang=fr", L"de", L"fr"},
      {"[Subtitle]\nCSubLang=cs\n[Lector]\ncLectorLang=German (de)", L"cs", L"German (de)"},
      {"[Subtitle]\nCSubLang=ua\n[Lector]\ncLectorLang=cs", L"ua", L""},  // Czech has no voice
      {"[Subtitle]\nCSubLang=../../../etc/passwd\n[Lector]\ncLectorLang=/bin/sh", L"", L""},
      {"[Subtitle]\nCSubLang=$(reboot)\n[Lector]\ncLectorLang=en;rm -rf ~", L"", L""},
      {"[Subtitle]\nCSubLang=xx\n[Lector]\ncLectorLang=Klingon (tlh)", L"", L""},
  };
  for (const auto& c : cases) {
    const State state = Read(c.text, &services);
    EXPECT_EQ(state.sub_lang, c.sub) << c.text;
    EXPECT_EQ(state.lector_lang, c.lector) << c.text;
  }
}

TEST(SettingsKeys, MissingKeysKeepTheMemberOrEmptyItAsTheTableSays) {
  // Starting from distinct values is what separates the two outcomes; in a fresh record a kept
  // member and a reset one would look the same.
  State state = Distinct();
  // An empty document stands for a file in which all keys are missing.
  ReadSettingsKeys(test::FakeSettingsServices(), IniDocument(), state);
  const State distinct = Distinct();
  const State fresh;
  for (const StoredMember& member : Stored()) {
    const State& want = member.missing == WhenMissing::Kept ? distinct : fresh;
    EXPECT_EQ(member.print(state), member.print(want)) << member.name;
  }
}

TEST(SettingsKeys, ListsFollowTheirOwnStopRules) {
  test::FakeSettingsServices services;
  std::string recent = "[LastOpenList]\n";
  // All twelve files exist, so the limit of ten is the one reason for the last two to be left out.
  for (int k = 1; k <= 12; ++k) {
    const std::string path = "/m/" + std::to_string(k) + ".mkv";
    services.files[std::wstring(path.begin(), path.end())] = "x";
    recent += std::to_string(k) + "=" + path + "\n";
  }
  EXPECT_EQ(Read(recent, &services).recent_files.size(), 10u);
  EXPECT_EQ(Read(recent, &services).recent_files.back(), L"/m/10.mkv");

  // A missing file is skipped, an empty value stops, a gap stops.
  EXPECT_EQ(Read("[LastOpenList]\n1=/m/1.mkv\n2=/m/2.mkv\n3=/m/none.mkv\n4=\n5=/m/5.mkv", &services).recent_files,
            (std::vector<std::wstring>{L"/m/1.mkv", L"/m/2.mkv"}));
  // "/m/3.mkv" exists, so it is the missing key 2 that ends the list and not a missing file.
  EXPECT_EQ(Read("[LastOpenList]\n1=/m/1.mkv\n3=/m/3.mkv", &services).recent_files,
            (std::vector<std::wstring>{L"/m/1.mkv"}));
  // A skipped file leaves no hole: the next one moves to the front.
  EXPECT_EQ(Read("[LastOpenList]\n1=/m/none.mkv\n2=/m/2.mkv", &services).recent_files,
            (std::vector<std::wstring>{L"/m/2.mkv"}));

  // History: gaps and empty values are skipped, keys above 10 ignored.
  EXPECT_EQ(Read("[PlaybackHistory]\n1=a\n3=c\n4=\n10=j\n11=k").playback_history,
            (std::vector<std::wstring>{L"a", L"c", L"j"}));
  // URLs: a gap stops.
  EXPECT_EQ(Read("[OpenURL]\n1=a\n2=b\n4=d").url_history, (std::vector<std::wstring>{L"a", L"b"}));
}

TEST(SettingsKeys, SavingKeepsUnknownEntriesAndRewritesTheLists) {
  // Holds one unknown entry of each kind: a foreign section, a foreign key in a known section, and
  // a foreign key in a list section.
  IniDocument doc = Parse(
      "[Mine]\nkeep=1\n[General]\nUnknownKey=stays\n"
      "[LastOpenList]\n1=/old/1\n2=/old/2\nextra=gone\n"
      "[PlaybackHistory]\n7=/old\n");
  State state;
  state.recent_files = {L"/new/1"};
  WriteSettingsKeys(state, doc);
  EXPECT_EQ(doc.read_string("Mine", "keep", L""), L"1");
  EXPECT_EQ(doc.read_string("General", "UnknownKey", L""), L"stays");
  // List sections are replaced as a whole, so the second old path and "extra" are both gone.
  // Leftover numbers from a longer list would otherwise come back at the next load.
  EXPECT_EQ(*doc.find_section("LastOpenList"), (IniDocument::Section{{"1", L"/new/1"}}));
  const std::string text = detail::FormatIniText(doc);
  EXPECT_NE(text.find("[PlaybackHistory]\r\n\r\n"), std::string::npos);  // bare header
  EXPECT_NE(text.find("[OpenURL]\r\n\r\n"), std::string::npos);

  state.playback_history.clear();
  for (int i = 1; i <= 12; ++i) state.playback_history.push_back(L"/h/" + std::to_wstring(i));
  // Can be called on its own, without writing the other settings. Of twelve entries the first ten
  // are stored, so key 10 holds "/h/10".
  WritePlaybackHistory(doc, state);
  EXPECT_EQ(doc.find_section("PlaybackHistory")->size(), 10u);
  EXPECT_EQ(doc.read_string("PlaybackHistory", "10", L""), L"/h/10");
}

TEST(SettingsKeys, AFileWithALineBreakStaysInTheListsWithoutForgingEntries) {
  // Stored as its "file:" URL, such a path reads back as itself; the line break never ends
  // the value, so no forged key follows it. A typed address with one is left out.
  test::FakeSettingsServices services;
  State state;
  // If written raw, this name would close its own line, open a General section and set the
  // language there.
  const std::wstring evil = L"/m/evil\n[General]\nSelLang=../x\n.mkv";
  // Joins a carriage return with 0xDCFF, which stands for the byte FF that is no valid UTF-8. The
  // name must come back with both.
  const std::wstring byte = L"/m/cr\r\xDCFF.mkv";
  state.recent_files = {L"/m/a.mkv", evil, byte, L"/m/b.mkv"};
  state.playback_history = {evil, L"/m/a.mkv", byte};
  state.url_history = {L"http://a.example/", L"http://b.example/\n[General]\nAutoResume=true", L"http://c.example/"};
  state.auto_resume_file = L"/m/evil\n[General]\nAutoResume=true";
  state.sel_lang = L"english";
  // The awkward paths have to exist under their exact names, or the load would drop them and hide
  // whether they were decoded correctly.
  for (const auto& f : {L"/m/a.mkv", L"/m/b.mkv", evil.c_str(), byte.c_str()}) services.files[f] = "x";
  IniDocument doc;
  WriteSettingsKeys(state, doc);
  // The line break becomes %0A, the brackets %5B and %5D and the equals sign %3D, while slashes
  // and dots stay readable.
  EXPECT_EQ(doc.read_string("LastOpenList", "2", L""), L"file:///m/evil%0A%5BGeneral%5D%0ASelLang%3D../x%0A.mkv");
  const State loaded = Read(detail::FormatIniText(doc), &services);
  EXPECT_EQ(loaded.recent_files, state.recent_files);
  EXPECT_EQ(loaded.playback_history, state.playback_history);
  // The address after the dropped one must take its number, 2. Had it kept number 3, the gap would
  // end the list after the first address.
  EXPECT_EQ(loaded.url_history, (std::vector<std::wstring>{L"http://a.example/", L"http://c.example/"}));
  EXPECT_EQ(loaded.sel_lang, L"english");
  // The media to reopen keeps such a name the same way.
  EXPECT_EQ(doc.read_string("General", "AutoResumeFile", L""), L"file:///m/evil%0A%5BGeneral%5D%0AAutoResume%3Dtrue");
  EXPECT_EQ(loaded.auto_resume_file, state.auto_resume_file);
  // The text after the line break in auto_resume_file must not have switched this on.
  EXPECT_FALSE(loaded.auto_resume);
  // A file URL someone stored for a plain path stays the text it was.
  EXPECT_EQ(Read("[PlaybackHistory]\n1=file:///m/a.mkv\n").playback_history,
            (std::vector<std::wstring>{L"file:///m/a.mkv"}));
}

// A value is read back trimmed: a file whose name begins or ends with white space would come
// back as another, missing file, and drop out of the lists and the reopening at start.
TEST(SettingsKeys, AFileNamedWithWhiteSpaceAtAnEndKeepsItsNameInTheLists) {
  test::FakeSettingsServices services;
  State state;
  // The blank and the tab make these two other files than "/m/film.mkv", which is not among the
  // files, so a trimmed name would be dropped.
  const std::wstring trailing = L"/m/film.mkv ";
  const std::wstring tab = L"/m/film.mkv\t";
  state.recent_files = {trailing, L"/m/a.mkv", tab};
  state.playback_history = {tab, trailing};
  state.url_history = {L"http://a.example/ "};
  state.auto_resume_file = trailing;
  for (const auto& f : {trailing.c_str(), tab.c_str(), L"/m/a.mkv"}) services.files[f] = "x";
  IniDocument doc;
  WriteSettingsKeys(state, doc);
  // The blank is stored as %20, which trimming cannot remove.
  EXPECT_EQ(doc.read_string("LastOpenList", "1", L""), L"file:///m/film.mkv%20");
  EXPECT_EQ(doc.read_string("LastOpenList", "2", L""), L"/m/a.mkv") << "a plain name stays itself";
  const State loaded = Read(detail::FormatIniText(doc), &services);
  EXPECT_EQ(loaded.recent_files, state.recent_files);
  EXPECT_EQ(loaded.playback_history, state.playback_history);
  EXPECT_EQ(loaded.auto_resume_file, trailing);
  EXPECT_EQ(loaded.url_history, (std::vector<std::wstring>{L"http://a.example/"})) << "an address is no file";
}

TEST(SettingsKeys, RecentFilesSavedByAnotherPlayerAreMergedIn) {
  using List = std::vector<std::wstring>;
  struct Case {
    const char* what;
    // "mine" is the list held here, "on_disk" what the file holds now, and "stored" the earlier
    // list that both are compared with. An entry in "on_disk" but not in "stored" was added by the
    // other player; one in "stored" but not in "mine" was removed here.
    List mine, stored, on_disk, want;
  };
  // Ten entries fill the list, so the last case has to push some out.
  const List ten = {L"/1", L"/2", L"/3", L"/4", L"/5", L"/6", L"/7", L"/8", L"/9", L"/10"};
  // Take mine /b /x /y, stored /x /y and on disk /a /x /y: /b is new here and /a is new there,
  // which gives /b /a /x /y. After clearing, /x is known from "stored" and stays away, while /a is
  // new and comes in. An entry that is gone from the disk but still held here is kept, as /y is
  // when nothing was opened. In the full case the two new entries leave room for /1 to /8.
  const Case cases[] = {
      {"nobody else saved", {L"/b", L"/x", L"/y"}, {L"/x", L"/y"}, {L"/x", L"/y"}, {L"/b", L"/x", L"/y"}},
      {"the other's new entry follows mine",
       {L"/b", L"/x", L"/y"}, {L"/x", L"/y"}, {L"/a", L"/x", L"/y"}, {L"/b", L"/a", L"/x", L"/y"}},
      {"a reopened entry stays before the other's",
       {L"/y", L"/b", L"/x"}, {L"/x", L"/y"}, {L"/a", L"/x", L"/y"}, {L"/y", L"/b", L"/a", L"/x"}},
      {"nothing opened here", {L"/x", L"/y"}, {L"/x", L"/y"}, {L"/a", L"/x"}, {L"/a", L"/x", L"/y"}},
      {"cleared here", {}, {L"/x", L"/y"}, {L"/x", L"/y"}, {}},
      {"cleared here, with the other's new one", {}, {L"/x"}, {L"/a", L"/x"}, {L"/a"}},
      {"a first start", {L"/b"}, {}, {L"/a"}, {L"/b", L"/a"}},
      {"ten at most, mine first",
       {L"/b", L"/1", L"/2", L"/3", L"/4", L"/5", L"/6", L"/7", L"/8", L"/9"}, ten,
       {L"/a", L"/1", L"/2", L"/3", L"/4", L"/5", L"/6", L"/7", L"/8", L"/9"},
       {L"/b", L"/a", L"/1", L"/2", L"/3", L"/4", L"/5", L"/6", L"/7", L"/8"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MergeRecentFiles(c.mine, c.stored, c.on_disk), c.want) << c.what;
  }
  // What a file holds, missing files included, up to the first gap.
  const IniDocument doc = Parse("[LastOpenList]\n1=/gone.mkv\n2=file:///m/two%0Alines.mkv\n3=/m/a.mkv\n5=/m/b.mkv\n");
  // Files are not looked up here, so "/gone.mkv" stays. The encoded name is decoded before it is
  // compared with paths in memory, and the missing key 4 ends the list.
  EXPECT_EQ(StoredRecentFiles(doc), (List{L"/gone.mkv", L"/m/two\nlines.mkv", L"/m/a.mkv"}));
}

TEST(SettingsKeys, ColorControlLivesOnlyWhileBrightIsOn) {
  State state;
  // bright is off in a fresh record, so this value must not reach the file.
  state.brightness = 0.5;
  IniDocument doc = Parse("[ColorControl]\nBrightness=0.3\nContrast=0.2\nSaturation=1.1\n");
  WriteSettingsKeys(state, doc);
  EXPECT_EQ(doc.find_section("ColorControl"), nullptr);  // emptied, so removed

  doc = Parse("[ColorControl]\nBrightness=0.3\nOther=1\n");
  WriteSettingsKeys(state, doc);
  // Just the player's own colour keys are taken out; a foreign key keeps the section alive.
  EXPECT_EQ(*doc.find_section("ColorControl"), (IniDocument::Section{{"Other", L"1"}}));

  const State off = Read("[General]\nBright=false\n[ColorControl]\nBrightness=0.3\nSaturation=2");
  // With Bright off the stored numbers are ignored and the neutral values apply, 0 for brightness
  // and 1 for saturation.
  EXPECT_EQ(off.brightness, 0.0);
  EXPECT_EQ(off.saturation, 1.0);
  const State on = Read("[General]\nBright=true\n[ColorControl]\nBrightness=0.3\nSaturation=2");
  EXPECT_EQ(on.brightness, 0.3);
  EXPECT_EQ(on.saturation, 2.0);

  // The same record now writes its colours, with six decimals. The saturation was not set, so its
  // default of 1 is written.
  state.bright = true;
  WriteSettingsKeys(state, doc);
  EXPECT_EQ(doc.read_string("ColorControl", "Brightness", L""), L"0.500000");
  EXPECT_EQ(doc.read_string("ColorControl", "Saturation", L""), L"1.000000");
}

TEST(SettingsKeys, RealsUseThePointWhateverTheLocale) {
  struct Case {
    const wchar_t* text;
    double want;
  };
  // The longest leading part that is a number counts: "2.5abc" gives 2.5, and "1,5" gives 1
  // because the comma ends it. Text with no number gives 0, as do "nan" and "inf", so no such
  // value gets into the settings. Hexadecimal is accepted: "0x10" is 16.
  const Case cases[] = {{L"1.5", 1.5},    {L"-0.25", -0.25}, {L"+3", 3.0},  {L"1e2", 100.0},
                        {L"2.5abc", 2.5}, {L"abc", 0.0},     {L"", 0.0},    {L"nan", 0.0},
                        {L"inf", 0.0},    {L"--1", 0.0},     {L"0x10", 16.0}, {L" 7 ", 7.0},
                        {L".5", 0.5},     {L"1,5", 1.0}};
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied into a string at once, because a later setlocale call may overwrite the text behind the
  // pointer.
  const std::string saved = previous ? previous : "C";
  // A decimal-comma locale when the machine has one; the results must not change.
  for (const char* locale : {"C", "pl_PL.UTF-8"}) {
    // setlocale returns null for a locale that the machine lacks; that round is skipped and does
    // not fail.
    if (std::setlocale(LC_NUMERIC, locale) == nullptr) continue;
    for (const auto& c : cases) EXPECT_EQ(ParseReal(c.text), c.want) << c.text << " " << locale;
    EXPECT_EQ(FormatReal(0.5), L"0.500000") << locale;
    EXPECT_EQ(FormatReal(-1.25), L"-1.250000") << locale;
    EXPECT_EQ(FormatReal(0.0), L"0.000000") << locale;
  }
  // The locale belongs to the whole process, so leaving it changed could affect tests that run
  // later.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(FormatFontColor(0xFF00FF00), L"$FF00FF00");
  // Small values are padded with zeros to eight digits, so the alpha part is written even when it
  // is zero.
  EXPECT_EQ(FormatFontColor(0x0000000A), L"$0000000A");
}

}  // namespace
}  // namespace player_setup::core
