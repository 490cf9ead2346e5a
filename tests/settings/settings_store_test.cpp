/*
 * Checks how the settings store loads, saves and protects its two INI files by running Load, Save
 * and their helpers against a fake set of platform services that keeps the files in memory. A test
 * puts text into the fake's file map, calls Load to fill a State record and the forms, changes the
 * record or the controls, then calls Save and parses what was written. The fake's switches for
 * failing writes, unreadable files and failing moves drive the error paths, and its write counter
 * shows when nothing may be written. Order matters: a record must have been through Load before it
 * can be saved.
 */
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include "form/node_access.h"
#include "settings/ini_document.h"
#include "settings/ini_file.h"
#include "settings/resume_store.h"
#include "settings/setup_form_binding.h"
#include "settings/text_keys.h"
#include "settings/text_lookup.h"
#include "settings/unread_files.h"
#include "tests/settings/fake_settings_services.h"
#include "tests/settings/settings_forms.h"

namespace player_setup::core {
namespace {

constexpr const wchar_t* kSettingsFile = L"/config/Tolvane/SettingsX.ini";
constexpr const wchar_t* kResumeFile = L"/config/Tolvane/Autoresume.ini";

// Googletest builds this fixture anew for each test, so files, forms and record never leak from
// one test to the next. Within a test they do persist, which is why tests with several cases use a
// local State or reset the shared one.
class SettingsStoreTest : public ::testing::Test {
 protected:
  // No settings file is put in place here, so the first Load of a test is a first start unless the
  // test adds one.
  SettingsStoreTest() {
    settings.language_code = L"en";
    settings.locale_code = L"en-GB";
    // Portuguese is left out on purpose for the first-start table: a subtitle language can be
    // chosen only when the platform can name it.
    settings.display_names = {{L"de", L"German"}, {L"pl", L"Polish"}, {L"en", L"English"},
                              {L"fr", L"French"}};
    // The only output the fake platform knows; a stored id other than this one counts as gone.
    settings.audio_outputs = {"pulse:sink"};
  }
  bool LoadAll() {
    return Load(settings, &state, forms.top.get(), forms.bottom.get(), forms.setup.get(),
                forms.color.get(), nullptr, nullptr);
  }
  // The defaults describe a save with nothing playing.
  bool SaveAll(const wchar_t* media = nullptr, int64_t position = 0, int64_t duration = 0,
               bool resumable = false) {
    return Save(settings, &state, forms.setup.get(), forms.color.get(), media, position, duration, resumable);
  }
  // Reads back through the same parser the store uses. The result of LoadIniFile is ignored, so a
  // missing file looks like one without the entry; callers pass a default such as "?" or -1 to
  // tell an absent entry from an empty or zero one.
  detail::IniDocument Written(const wchar_t* path = kSettingsFile) {
    detail::IniDocument doc;
    detail::LoadIniFile(settings, path, &doc);
    return doc;
  }
  test::FakeSettingsServices settings;
  test::SettingsForms forms;
  State state;
};

// The three languages are chosen independently. For de-DE the subtitle and voice-over codes become
// "de" either way, but the interface stays "english" until a german.ini exists among the assets.
// Polski needs no such file here.
TEST_F(SettingsStoreTest, AFirstStartChoosesLanguagesFromTheLocaleAndWritesTheFile) {
  struct Case {
    const wchar_t* locale;
    bool german_file;
    const wchar_t *ui, *sub, *lector;
  };
  const Case cases[] = {
      {L"de-DE", false, L"english", L"de", L"de"},
      {L"de-DE", true, L"german", L"de", L"de"},
      {L"pl-PL", false, L"Polski", L"pl", L"pl"},
      {L"pt-BR", false, L"english", L"en", L"pt"},  // no "pb" or "pt" flag the fake can name
      {L"tlh", false, L"english", L"en", L"en"},
      {L"", false, L"english", L"en", L"en"},
  };
  for (const auto& c : cases) {
    // Each case works on its own copy, so a settings file written by one locale cannot turn the
    // next case into an ordinary load.
    test::FakeSettingsServices fresh = settings;
    fresh.files.clear();
    fresh.locale_code = c.locale;
    if (c.german_file) fresh.files[L"/assets/Lang/german.ini"] = "[Runtime]\nX=y\n";
    State first;
    test::SettingsForms forms_here;
    ASSERT_TRUE(Load(fresh, &first, nullptr, forms_here.bottom.get(), forms_here.setup.get(), nullptr,
                     nullptr, nullptr)) << c.locale;
    EXPECT_EQ(first.sel_lang, c.ui) << c.locale;
    EXPECT_EQ(first.sub_lang, c.sub) << c.locale;
    EXPECT_EQ(first.lector_lang, c.lector) << c.locale;
    detail::IniDocument doc;
    ASSERT_TRUE(detail::LoadIniFile(fresh, kSettingsFile, &doc)) << c.locale;
    // The record was checked above; these lines check that the same choices reached the disk,
    // since the next start reads them from there and chooses nothing itself.
    EXPECT_EQ(doc.read_string("General", "SelLang", L"?"), c.ui) << c.locale;
    EXPECT_EQ(doc.read_string("Subtitle", "CSubLang", L"?"), c.sub) << c.locale;
    EXPECT_EQ(doc.read_string("Lector", "cLectorLang", L"?"), c.lector) << c.locale;
    EXPECT_EQ(doc.read_string("General", "Volume", L"?"), L"150") << c.locale;
  }
}

// The settings form is read only when it is first shown: a first start writes its file at once
// without it too, and fails when it cannot, as with it.
TEST_F(SettingsStoreTest, AFirstStartWritesItsFileWithOrWithoutTheSettingsForm) {
  EXPECT_TRUE(Load(settings, &state, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  // One write, not one for each chosen value.
  EXPECT_EQ(settings.writes, 1);
  EXPECT_EQ(state.sel_lang, L"english");
  settings.fail_writes = true;
  // The cast is needed because the elements of a braced list must share one type, and a bare
  // nullptr would not match the scene pointer.
  for (ui::fmx::Scene* setup : {static_cast<ui::fmx::Scene*>(nullptr), forms.setup.get()}) {
    // The successful Load above left a file behind. Without this erase the next Load would find
    // it, have nothing to write and so not meet the failing write.
    settings.files.erase(kSettingsFile);
    State again;
    EXPECT_FALSE(Load(settings, &again, nullptr, nullptr, setup, nullptr, nullptr, nullptr)) << (setup != nullptr);
  }
}

// An empty app_data leaves no folder to build the file paths from, so both directions report
// false. A null record gives false too.
TEST_F(SettingsStoreTest, LoadFailsOnlyWithoutPaths) {
  settings.app_data = L"";
  EXPECT_FALSE(LoadAll());
  EXPECT_FALSE(SaveAll());
  EXPECT_FALSE(Load(settings, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(Save(settings, nullptr, nullptr, nullptr, nullptr, 0, 0, false));
}

TEST_F(SettingsStoreTest, AnExistingFileFillsRecordAndForms) {
  // The last media must exist in the fake, or Load would drop it together with its position, as
  // the next test shows.
  settings.files[L"/m/last.mkv"] = "x";
  settings.files[kSettingsFile] =
      "[General]\r\nVolume=180\r\nrepeat1=true\r\nrepeat2=true\r\nBright=true\r\n"
      "AutoResumeFile=/m/last.mkv\r\nAutoResumePos=5000\r\nFilterAudioOutId=pulse:sink\r\n"
      "FilterAudioOut=Speakers\r\nSelLang=english\r\nOneWindow=true\r\n"
      "[ColorControl]\r\nBrightness=0.25\r\nSaturation=1.5\r\n"
      "[Subtitle]\r\nFontVol=20\r\nCSubLang=fr\r\n";
  settings.files[L"/assets/Lang/english.ini"] = test::SettingsFixture("Lang/english.ini");
  ASSERT_TRUE(LoadAll());
  // The stored 180 is limited to the maximum of 150.
  EXPECT_EQ(state.volume, 150);
  // The stored 20 comes out as 250, that is 20 * 12.5, the same factor that lies between the
  // form's slider and the record.
  EXPECT_EQ(state.font_vol, 250);
  EXPECT_EQ(state.auto_resume_file, L"/m/last.mkv");
  EXPECT_EQ(state.auto_resume_pos, 5000);
  EXPECT_EQ(state.audio_out_name, L"Speakers");  // a known output keeps its name
  // Do not read OneWindow=true as a request for a single instance: the expected answer here is
  // false.
  EXPECT_FALSE(IsSingleInstanceEnabled(&state));
  double bright = 0;
  ASSERT_TRUE(ui::fmx::get_node_value(forms.color.get(), "SliderBright", &bright));
  EXPECT_EQ(bright, 0.25);
  bool pressed = false;
  bool pressed2 = false;
  // One button shows both flags: repeat1 and repeat2 come back as its two pressed states.
  ASSERT_TRUE(ui::fmx::get_node_button_state(forms.bottom.get(), "BtRepeat", &pressed, &pressed2));
  EXPECT_TRUE(pressed && pressed2);
  std::wstring text;
  ui::fmx::get_node_text(forms.setup.get(), "CSubLang", &text);
  // The file holds the code "fr"; the box shows the platform's display name for it.
  EXPECT_EQ(text, L"French");
  ui::fmx::get_node_text(forms.top.get(), "BtOpen", &text);
  EXPECT_EQ(text, L"Open");  // the language was applied
  // Loading a file that exists must not write, unlike a first start.
  EXPECT_EQ(settings.writes, 0);
}

TEST_F(SettingsStoreTest, TheAudioOutputAndLastMediaAreChecked) {
  struct Case {
    const char* id;
    const wchar_t* default_name;
    const wchar_t *want_id, *want_name;
  };
  // A known id keeps the stored name. An unknown or empty id loses both: the id becomes empty and
  // the name becomes the platform's default, even when that default is itself empty, as in the
  // last row.
  const Case cases[] = {{"pulse:sink", L"Default", L"pulse:sink", L"Stored"},
                        {"coreaudio:gone", L"Default", L"", L"Default"},
                        {"", L"Default", L"", L"Default"},
                        {"coreaudio:gone", L"", L"", L""}};
  for (const auto& c : cases) {
    settings.default_output_name = c.default_name;
    // The media path is absent from the fake in every case, so file and position must both be
    // cleared; a position of 77 without its file would have no meaning.
    settings.files[kSettingsFile] = std::string("[General]\nFilterAudioOut=Stored\nFilterAudioOutId=") + c.id +
                                    "\nAutoResumeFile=/m/gone.mkv\nAutoResumePos=77\n";
    State loaded;
    ASSERT_TRUE(Load(settings, &loaded, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(loaded.audio_out_id, c.want_id) << c.id;
    EXPECT_EQ(loaded.audio_out_name, c.want_name) << c.id;
    EXPECT_EQ(loaded.auto_resume_file, L"");
    EXPECT_EQ(loaded.auto_resume_pos, 0);
  }
}

// A file that exists counts as an earlier run, even if it is empty or garbage, so no language is
// chosen from the locale and nothing is written back over it.
TEST_F(SettingsStoreTest, BrokenSettingsFilesLoadAsDefaultsWithoutFirstRunChoices) {
  // The bytes contain embedded zeros, so the string below is built with an explicit length; sizeof
  // minus 1 drops only the terminator. Built from the pointer alone it would be empty, as the
  // first byte is zero.
  const char binary[] = "\x00\x01\x02\xFF\x80garbage\x00\n=\n[";
  std::string huge = "[General]\n";
  for (int i = 0; i < 100000; ++i) huge += "Volume=" + std::to_string(i) + "\n";
  const std::string cases[] = {
      "",                                       // empty
      std::string("\xFF\xFE[\0G\0", 6),         // truncated UTF-16
      std::string(binary, sizeof binary - 1),
      "[General]\nVolume=12",                   // cut off in the middle
      huge,
  };
  for (const auto& bytes : cases) {
    settings.files[kSettingsFile] = bytes;
    State loaded;
    test::SettingsForms forms_here;
    ASSERT_TRUE(Load(settings, &loaded, nullptr, nullptr, forms_here.setup.get(), nullptr, nullptr, nullptr));
    // Only the range is checked, because the cases differ in what can be recovered. The cut-off
    // "Volume=12", for example, lies below the minimum of 25 and must not get through as it
    // stands.
    EXPECT_GE(loaded.volume, 25);
    EXPECT_LE(loaded.volume, 150);
    EXPECT_EQ(loaded.sub_lang, L"");  // no first-run choice was made
    EXPECT_EQ(settings.writes, 0);
  }
  settings.files[kSettingsFile] = huge;
  State loaded;
  ASSERT_TRUE(Load(settings, &loaded, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(loaded.volume, 150);  // the last of the duplicates, 99999, clamped
}

// A settings or resume file that exists but cannot be read is moved aside, or kept where it
// is when it cannot be moved; no save of the run that could not read it ever replaces it.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsKeptAndNeverWrittenOver) {
  const std::string user_settings = "[General]\nVolume=40\n[Subtitle]\nCSubNapisy24Upl=false\n";
  const std::string user_resume = "/m/old.mkv=5000\n";
  for (const bool movable : {true, false}) {
    SCOPED_TRACE(movable ? "moved aside" : "kept in place");
    // Both the files and the record are reset for each round, since the first round leaves moved
    // files behind and its list of unread files in the record.
    settings.files = {{kSettingsFile, user_settings}, {kResumeFile, user_resume}, {L"/m/film.mkv", "x"}};
    settings.unreadable = {kSettingsFile, kResumeFile};
    settings.fail_moves = !movable;
    settings.writes = 0;
    state = State();
    state.auto_resume = true;
    ASSERT_TRUE(LoadAll());
    const std::wstring settings_kept = movable ? std::wstring(kSettingsFile) + L".aside" : kSettingsFile;
    const std::wstring resume_kept = movable ? std::wstring(kResumeFile) + L".aside" : kResumeFile;
    using Holds = player_setup::UnreadFile::Holds;
    // The order is fixed, settings first and resume points second, and the message below lists
    // them the same way. Each entry holds the path where the user's data is now: the ".aside" name
    // after a move, the original path otherwise.
    EXPECT_EQ(state.unread_files, (std::vector<player_setup::UnreadFile>{{Holds::kSettings, settings_kept},
                                                                        {Holds::kResumePoints, resume_kept}}));
    // Each kept file gives its explanation, a line break and its path; a blank line separates the
    // two.
    EXPECT_EQ(UnreadFilesMessage(state), std::wstring(Text(&state, text_keys::kSettingsKeptAside)) + L"\n" +
                                             settings_kept + L"\n\n" +
                                             Text(&state, text_keys::kResumePointsKeptAside) + L"\n" + resume_kept);
    // An unreadable file is treated as a first start, unlike a readable but broken one, which
    // leaves sub_lang empty.
    EXPECT_EQ(state.sub_lang, L"en") << "a first start's choices";

    // Later saves, with a resume point.
    state.auto_resume = true;
    // The resume file is written only with auto_resume on, so the flag is set on the record just
    // before the save.
    const bool saved = SaveAll(L"/m/film.mkv", 30000, 60000, true);
    // Once the old file is moved aside its name is free and saving works. If it had to stay in
    // place, Save must report failure, because writing would destroy the only copy.
    EXPECT_EQ(saved, movable);
    EXPECT_EQ(settings.files[settings_kept], user_settings);
    EXPECT_EQ(settings.files[resume_kept], user_resume);
    if (movable) {
      EXPECT_EQ(Written().read_string("Subtitle", "CSubLang", L""), L"en");
      // Compared as exact text: the old entry for /m/old.mkv must not appear, as its file was
      // never read, and 30000 of 60000 is stored without change.
      EXPECT_EQ(settings.Text(kResumeFile), "/m/film.mkv=30000\r\n\r\n");
    } else {
      EXPECT_EQ(settings.writes, 0);
    }
  }

  // A file that cannot be read any more when a save comes is not replaced either.
  settings.files = {{kSettingsFile, user_settings}, {kResumeFile, user_resume}, {L"/m/film.mkv", "x"}};
  settings.unreadable.clear();
  state = State();
  ASSERT_TRUE(LoadAll());
  // This Load succeeded, so nothing in the record warns Save. It has to notice the unreadable
  // files itself when it reads them again before writing.
  EXPECT_TRUE(state.unread_files.empty());
  state.auto_resume = true;
  settings.unreadable = {kSettingsFile, kResumeFile};
  EXPECT_FALSE(SaveAll(L"/m/film.mkv", 30000, 60000, true));
  EXPECT_EQ(settings.files[kSettingsFile], user_settings);
  EXPECT_EQ(settings.files[kResumeFile], user_resume);
}

// A resume file that cannot be read is told as what it is: the settings themselves were read.
TEST_F(SettingsStoreTest, AnUnreadResumeFileIsToldAsResumePointsNotAsSettings) {
  settings.files = {{kSettingsFile, "[General]\nVolume=40\n"}, {kResumeFile, "/m/old.mkv=5000\n"}};
  settings.unreadable = {kResumeFile};
  ASSERT_TRUE(LoadAll());
  // Only the resume file failed, so the stored volume must be in the record and the message must
  // not mention the settings.
  EXPECT_EQ(state.volume, 40) << "the settings were read";
  const std::wstring kept = std::wstring(kResumeFile) + L".aside";
  EXPECT_EQ(UnreadFilesMessage(state), std::wstring(Text(&state, text_keys::kResumePointsKeptAside)) + L"\n" + kept);
  EXPECT_EQ(UnreadFilesMessage(State()), L"") << "nothing to tell";
}

// Two players on one settings folder: each save keeps the recent file the other saved.
TEST_F(SettingsStoreTest, TwoPlayersSharingAFolderKeepEachOthersRecentFiles) {
  for (const auto& f : {L"/m/x.mkv", L"/m/a.mkv", L"/m/b.mkv"}) settings.files[f] = "x";
  settings.files[kSettingsFile] = "[LastOpenList]\n1=/m/x.mkv\n";
  State first;
  State second;
  for (State* player : {&first, &second}) {
    // Both load before either saves, so each starts with x alone and knows nothing of the entry
    // the other is about to add.
    ASSERT_TRUE(Load(settings, player, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  }
  // The list runs from newest to oldest, hence the insertion at the front.
  first.recent_files.insert(first.recent_files.begin(), L"/m/a.mkv");
  second.recent_files.insert(second.recent_files.begin(), L"/m/b.mkv");
  ASSERT_TRUE(Save(settings, &first, nullptr, nullptr, nullptr, 0, 0, false));
  ASSERT_TRUE(Save(settings, &second, nullptr, nullptr, nullptr, 0, 0, false));
  // Collects the values in the order they stand in the section, so the comparisons check the order
  // as well as the content.
  const auto recent = [&] {
    std::vector<std::wstring> list;
    const detail::IniDocument written = Written();
    if (const auto* section = written.find_section("LastOpenList")) {
      for (const auto& [key, value] : *section) list.push_back(value);
    }
    return list;
  };
  // The first save wrote a, x. The second record holds b, x and must take in a from the file,
  // which gives b, a, x.
  EXPECT_EQ(recent(), (std::vector<std::wstring>{L"/m/b.mkv", L"/m/a.mkv", L"/m/x.mkv"}));
  // The first player's next save keeps the second's entry too, as the newer one.
  ASSERT_TRUE(Save(settings, &first, nullptr, nullptr, nullptr, 0, 0, false));
  EXPECT_EQ(recent(), (std::vector<std::wstring>{L"/m/b.mkv", L"/m/a.mkv", L"/m/x.mkv"}));
  // Save also updates the record it was given, so the first player now knows about b.
  EXPECT_EQ(first.recent_files, recent());
  // A list cleared in one player stays cleared by its save.
  second.recent_files.clear();
  // The file still lists three entries here. Save must not take them for another player's
  // additions and put them back, or a list could never be cleared.
  ASSERT_TRUE(Save(settings, &second, nullptr, nullptr, nullptr, 0, 0, false));
  EXPECT_TRUE(recent().empty());
}

TEST_F(SettingsStoreTest, SaveReadsTheFormsKeepsUnknownEntriesAndRecordsTheResumePoint) {
  settings.files[kSettingsFile] = "[Mine]\nkeep=1\n[General]\nAutoResume=true\n";
  ASSERT_TRUE(LoadAll());
  ui::fmx::set_node_checked(forms.setup.get(), "COneWindow", true);
  // The slider works in steps of 12.5, so 10 is stored as 125.
  ui::fmx::set_node_value(forms.setup.get(), "FontVol", 10);
  ui::fmx::set_node_value(forms.color.get(), "SliderContrast", -0.5);
  // The characters =, ; and # have a meaning in INI syntax and must come back unchanged as part of
  // a value.
  ui::fmx::set_node_text(forms.setup.get(), "ESubOSPass", L"p=ss;#word");
  // The position lies one second before the end, to show that the two files treat it differently.
  ASSERT_TRUE(SaveAll(L"/m/film.mkv", 59000, 60000, true));
  const detail::IniDocument doc = Written();
  EXPECT_EQ(doc.read_string("Mine", "keep", L""), L"1");
  EXPECT_EQ(doc.read_string("General", "OneWindow", L""), L"true");
  EXPECT_EQ(doc.read_string("Subtitle", "FontVol", L""), L"125");
  EXPECT_EQ(doc.read_string("Subtitle", "ESubOSPass", L""), L"p=ss;#word");
  EXPECT_EQ(doc.find_section("ColorControl"), nullptr);  // bright is off
  // The slider was still read into the record, although its section is not written.
  EXPECT_EQ(state.contrast, -0.5);
  EXPECT_EQ(doc.read_string("General", "AutoResumeFile", L""), L"/m/film.mkv");
  EXPECT_EQ(doc.read_string("General", "AutoResumePos", L""), L"59000");
  // The resume file gets 55000, which is 5000 short of the duration, while AutoResumePos above
  // keeps the 59000 it was given.
  EXPECT_EQ(Written(kResumeFile).read_int64("", "/m/film.mkv", 0), 55000);

  // Without the resume flag the last media is forgotten and no resume point is written.
  ASSERT_TRUE(SaveAll(L"/m/other.mkv", 1000, 60000, false));
  // The "?" default shows that the entry is present but empty; the -1 below shows that the resume
  // file has no entry.
  EXPECT_EQ(Written().read_string("General", "AutoResumeFile", L"?"), L"");
  EXPECT_EQ(Written(kResumeFile).read_int64("", "/m/other.mkv", -1), -1);
}

TEST_F(SettingsStoreTest, WithAutoResumeOffOnlyTheSettingsFileKnowsTheLastMedia) {
  ASSERT_TRUE(LoadAll());
  // Switched off after Load, which fills the record and could change the flag.
  state.auto_resume = false;
  ASSERT_TRUE(SaveAll(L"/m/film.mkv", 30000, 60000, true));
  EXPECT_EQ(Written().read_string("General", "AutoResumeFile", L""), L"/m/film.mkv");
  EXPECT_FALSE(settings.file_exists(kResumeFile));
  // The record still resumes it, as the next start would from AutoResumeFile.
  int64_t position = 0;
  EXPECT_TRUE(LoadResumePosition(settings, &state, L"/m/film.mkv", &position));
  EXPECT_EQ(position, 30000);
}

TEST_F(SettingsStoreTest, AFailedWriteIsReportedAndTheOldFileStays) {
  ASSERT_TRUE(LoadAll());
  const std::string before = settings.files[kSettingsFile];
  settings.fail_writes = true;
  // A volume other than the one on disk, so that a write which got through would show up in the
  // comparison.
  state.volume = 33;
  EXPECT_FALSE(SaveAll());
  EXPECT_EQ(settings.files[kSettingsFile], before);
}

TEST_F(SettingsStoreTest, APlaybackHistoryOnlySaveTouchesOnlyItsSection) {
  state.playback_history = {L"/m/a", L"/m/b"};
  EXPECT_FALSE(SavePlaybackHistory(settings, &state));  // no paths yet
  ASSERT_TRUE(LoadAll());
  state.volume = 99;  // not written by the history save
  // Set again so that the check does not depend on what Load left in the list.
  state.playback_history = {L"/m/a", L"/m/b"};
  ASSERT_TRUE(SavePlaybackHistory(settings, &state));
  const detail::IniDocument doc = Written();
  // Entries are numbered from 1, so the second path has the key "2".
  EXPECT_EQ(doc.read_string("PlaybackHistory", "2", L""), L"/m/b");
  // Still the value from the first start, not the 99 in the record: the other sections are carried
  // over from the file.
  EXPECT_EQ(doc.read_string("General", "Volume", L""), L"150");

  settings.files.erase(kSettingsFile);
  ASSERT_TRUE(SavePlaybackHistory(settings, &state));  // a missing file is fine
  // With no file to carry over, the record's general options are not written in its place.
  EXPECT_EQ(Written().find_section("General"), nullptr);
  EXPECT_FALSE(SavePlaybackHistory(settings, nullptr));
}

TEST_F(SettingsStoreTest, EveryFieldSurvivesSaveAndLoadThroughTheForms) {
  ASSERT_TRUE(LoadAll());
  state.bright = true;
  // Save reads the options back from the form, so the flag has to reach the check box first.
  // Otherwise the save would take the unticked box and leave out the color section.
  ApplyStateToSetupScene(settings, state, forms.setup.get());
  state.brightness = 0.125;
  // Set on the slider as well as in the record, because Save takes the color values from the
  // sliders.
  ui::fmx::set_node_value(forms.color.get(), "SliderBright", 0.125);
  state.recent_files = {L"/m/a.mkv"};
  settings.files[L"/m/a.mkv"] = "x";
  state.url_history = {L"http://x"};
  state.playback_history = {L"/m/h.mkv"};
  state.visualization_effect = L"vu";
  state.radio_station_list = L"http://r";
  // Not exactly representable in binary, so the exact comparison below also requires that the
  // written text keeps enough digits.
  state.panel_width_ratio = 0.4;
  ASSERT_TRUE(SaveAll());
  // Copied after the save, so that whatever Save changed in the record is part of the expectation.
  const State saved = state;

  State loaded;
  // New forms, so that a loaded value cannot come from controls the save left filled.
  test::SettingsForms forms_here;
  ASSERT_TRUE(Load(settings, &loaded, forms_here.top.get(), forms_here.bottom.get(),
                   forms_here.setup.get(), forms_here.color.get(), nullptr, nullptr));
  EXPECT_EQ(loaded.bright, true);
  EXPECT_EQ(loaded.brightness, 0.125);
  EXPECT_EQ(loaded.recent_files, saved.recent_files);
  EXPECT_EQ(loaded.url_history, saved.url_history);
  EXPECT_EQ(loaded.playback_history, saved.playback_history);
  EXPECT_EQ(loaded.visualization_effect, L"vu");
  EXPECT_EQ(loaded.radio_station_list, L"http://r");
  EXPECT_EQ(loaded.panel_width_ratio, 0.4);
  EXPECT_EQ(loaded.sub_lang, saved.sub_lang);
  EXPECT_EQ(loaded.lector_lang, saved.lector_lang);
  EXPECT_EQ(loaded.sel_lang, saved.sel_lang);
}

}  // namespace
}  // namespace player_setup::core
