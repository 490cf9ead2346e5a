// The media menu without a player: preparing the form files' menus, showing them, the
// commands that need no playback, and the file dialog's results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <future>

#include "core/popup_menu_model.h"
#include "form/main_form_names.h"
#include "form/node_access.h"
#include "host/form_names.h"
#include "lector/rozozi_zi_presenter.h"
#include "settings/setup_form_names.h"
#include "tests/lector/presenter_fake_host.h"
#include "tests/host/sdl_media_menu_fixture.h"
#include "tests/support/temp_dir.h"

namespace test {
namespace {

using Item = ui::fmx::PopupMenuItem;
using Kind = player_core::MenuCommandKind;
using Purpose = tl::FileSelectionPurpose;
namespace model = player_core::popup_menu_model;

// Keeps the menu's order and includes separators, some of which have an empty name, so comparing
// the list also checks where they stand.
std::vector<std::string> ChildNames(const Item& item) {
  std::vector<std::string> names;
  for (const Item& child : item.children) names.push_back(child.name);
  return names;
}

// The reference points into the menu, so it must be looked up again after the menu is prepared
// anew or assigned. The non-const parameter keeps a temporary menu from being passed. A missing
// name fails the test but returns an empty item, so the remaining checks still run.
const Item& Find(ui::fmx::PopupMenu& menu, const char* name) {
  const Item* item = model::FindItemByName(menu.items, name);
  EXPECT_NE(item, nullptr) << name;
  static const Item kMissing;
  return item != nullptr ? *item : kMissing;
}

// With no player the file is refused outright. It is not kept as pending for a film opened later,
// and the user is told to open a film first.
TEST_F(SdlMediaMenuTest, OpenSubtitleWithoutAPlayerQueuesNothingAndAsksForAFilm) {
  EXPECT_FALSE(menu->OpenSubtitle("/tmp/napisy.srt", tl::SubtitleFileSource::kUser));
  EXPECT_FALSE(menu->pendingSubtitle.has_value());
  EXPECT_EQ(MessageText(), L"Najpierw otwórz film.");
}

TEST_F(SdlMediaMenuTest, EveryPreparedMenuDisablesWhatThisPlatformCannotDo) {
  // The list names the commands the host can carry out: Snapshot is on it, so MFSnapShot is
  // enabled below, while MFFlip90 is not covered and stays disabled.
  menu->hostCommands = {Kind::Snapshot, Kind::ColorControl};
  for (const char* name : {"PopupMenu", "MenuOpen", "MenuTXT", "PopupMenuAudioTrack"}) {
    ui::fmx::PopupMenu prepared = Prepared(name);
    for (const char* never : {"MSendNapi", "MOpenAudioCD", "MSPDIF", "MSPDIF2", "MBinaural"}) {
      // A menu need not hold all of these items, but where one is present it must be disabled.
      if (const Item* item = model::FindItemByName(prepared.items, never)) {
        EXPECT_FALSE(item->enabled) << never;
      }
    }
  }
  ui::fmx::PopupMenu main = Prepared("PopupMenu");
  EXPECT_TRUE(Find(main, "MFSnapShot").enabled);
  EXPECT_FALSE(Find(main, "MFFlip90").enabled) << "not among the host commands";
  // Enabled although the list above holds just Snapshot and ColorControl: not every item depends
  // on it.
  EXPECT_TRUE(Find(main, "MFullScreen").enabled);
  EXPECT_FALSE(Find(main, "MAudioRenderer").enabled) << "no output setter installed";
  EXPECT_FALSE(Find(main, "MHeadphone").enabled);
  // Without a player the track lists show their empty entries.
  EXPECT_EQ(ChildNames(Find(main, "MstrAudio")), std::vector<std::string>{"__track:audio:empty"});
  EXPECT_FALSE(Find(main, "MstrAudio").enabled);
}

TEST_F(SdlMediaMenuTest, AListStillWorkedOutIsWaitedForByTheNextMenuAndReplacesTheOldOne) {
  menu->hostCommands = {Kind::ColorControl};
  std::promise<std::vector<Kind>> worked;
  menu->pendingHostCommands = worked.get_future();
  // Set before Prepare, which runs on this same thread: if it had to wait for the list, nobody
  // would be left to deliver it.
  worked.set_value({Kind::Snapshot});
  ui::fmx::PopupMenu main = Prepared("PopupMenu");
  EXPECT_TRUE(Find(main, "MFSnapShot").enabled);
  // The new list replaces the old one rather than joining it, so ColorControl is gone. The future
  // is used up, and later menus work from the stored list.
  EXPECT_EQ(menu->hostCommands, std::vector<Kind>{Kind::Snapshot});
  EXPECT_FALSE(menu->pendingHostCommands.valid());
}

TEST_F(SdlMediaMenuTest, SettingsAndInstalledHooksFillTheAudioAndRecentItems) {
  state.settings.recent_files = {L"/filmy/a.mkv", L"/filmy/b.mkv"};
  state.settings.visualization_effect = L"scope";
  state.settings.audio_headphone_mode = 1;
  menu->hostCommands = {Kind::RecentFile, Kind::RecentClear};
  ui::fmx::PopupMenu open = Prepared("MenuOpen");
  // Recent files are numbered from 0 in the order of the settings, followed by a separator with an
  // empty name and the entry that clears them.
  EXPECT_EQ(ChildNames(Find(open, "MLastOpen")),
            (std::vector<std::string>{"__recent:file:0", "__recent:file:1", "", "__recent:clear"}));
  EXPECT_TRUE(Find(open, "MLastOpen").enabled);

  ui::fmx::PopupMenu main = Prepared("PopupMenu");
  const Item& visualizations = Find(main, "MVisPlugins");
  EXPECT_EQ(ChildNames(visualizations),
            (std::vector<std::string>{"MVisualPluginOff", "", "__audio_visual:spectrum", "__audio_visual:scope",
                                      "__audio_visual:spectrometer", "__audio_visual:vuMeter"}));
  // Index 3 is the scope entry, after the off entry, the separator and the spectrum, and matches
  // the effect chosen in the settings.
  EXPECT_TRUE(visualizations.children[3].checked);
  EXPECT_TRUE(visualizations.children[3].enabled);
  EXPECT_FALSE(Find(main, "MHeadphone").enabled) << "no headphone hook";

  // Replaces the menu with one that is given the audio choices. The settings live in the fixture's
  // state and carry over, the headphone mode among them.
  MakeMenu(true, false);
  shell.setAudioOutput = [](const std::string&) { return true; };
  // The stored headphone mode is 1 in both passes. Without an available mix the item is neither
  // enabled nor checked, so the setting alone does not tick it.
  for (const bool mix : {false, true}) {
    shell.headphoneMixAvailable = [mix] { return mix; };
    main = Prepared("PopupMenu");
    // Looked up in each pass, because assigning main replaced the items an earlier reference
    // pointed to.
    const Item& outputs = Find(main, "MAudioRenderer");
    ASSERT_FALSE(outputs.children.empty());
    EXPECT_EQ(outputs.children.front().name, "__audioout:default");
    EXPECT_EQ(outputs.children.front().text, L"Domyślne urządzenie systemu");
    // The test has stored no output device, so the system default is the one checked.
    EXPECT_TRUE(outputs.children.front().checked && outputs.children.front().enabled);
    EXPECT_EQ(Find(main, "MHeadphone").enabled, mix);
    EXPECT_EQ(Find(main, "MHeadphone").checked, mix);
  }
}

TEST_F(SdlMediaMenuTest, NarratorEntryFollowsTheVoiceOverActivation) {
  ui::fmx::PopupMenu withoutVoiceOver = Prepared("PopupMenuAudioTrack");
  EXPECT_FALSE(Find(withoutVoiceOver, "MNarrator").enabled);
  int activations = 0;
  // The new menu is given the shell as its narrator, which is what enables the entry. Whether the
  // settings then open depends on what the activation returns.
  MakeMenu(false, true);
  shell.activateNarratorMenu = [&] {
    ++activations;
    return false;
  };
  ui::fmx::PopupMenu prepared = Prepared("PopupMenuAudioTrack");
  EXPECT_TRUE(Find(prepared, "MNarrator").enabled);
  menu->Execute("MNarrator");
  EXPECT_EQ(activations, 1);
  EXPECT_FALSE(ui->settingsVisible()) << "a refused activation shows nothing";
  shell.activateNarratorMenu = [] { return true; };
  menu->Execute("MNarrator");
  EXPECT_TRUE(ui->settingsVisible());
}

// The menu holds the voice-over presenter itself: its settings entries bring the presenter's
// tab up to date for the media now open, and the narrator entry asks the presenter, with no
// one in between.
TEST_F(SdlMediaMenuTest, TheSettingsEntriesReachTheVoiceOverPresenterDirectly) {
  namespace setup = player_setup::core::setup_form;
  // Declared before the presenter that uses it, so it is destroyed after it.
  PresenterFakeHost narratorHost;
  player_core::RozoziZIPresenter presenter(narratorHost);
  ui::fmx::Scene* const form = ui->loadedScene(tl::SharedUiPanel::SettingsForm);
  presenter.Attach(&state, form, ui->volumeScene());
  // Built directly because MakeMenu would pass the shell as the narrator instead of this
  // presenter. The command hook installed earlier still works, since RunMenuRow looks at the menu
  // member when it is called.
  menu = std::make_unique<tl::SdlMediaMenu>(state, *ui, services, main, shell, nullptr, &presenter);
  const struct {
    const char* entry;
    const wchar_t* media;
  } cases[] = {{ui::fmx::main_form::kMSetup, L"/m/a.mkv"}, {ui::fmx::main_form::kMNarrator, L"/m/b.mkv"}};
  for (const auto& c : cases) {
    // Hidden again for each entry, so that finding the settings visible afterwards is the work of
    // that entry.
    ui->setSettingsVisible(false);
    ui::fmx::set_node_text(form, setup::kLRozoziZIStatus, L"left from the last film");
    std::wstring status;
    ui::fmx::get_node_text(form, setup::kLRozoziZIStatus, &status);
    // Reading the planted text back proves that the label takes text, so an empty label later
    // means it was cleared and not that it was empty all along.
    ASSERT_EQ(status, L"left from the last film");
    state.media_path = c.media;
    menu->Execute(c.entry);
    EXPECT_TRUE(ui->settingsVisible()) << c.entry;
    ui::fmx::get_node_text(form, setup::kLRozoziZIStatus, &status);
    EXPECT_EQ(status, L"") << c.entry << ": the presenter's tab follows the new media";
  }
  ui::fmx::PopupMenu prepared = Prepared("PopupMenuAudioTrack");
  EXPECT_TRUE(Find(prepared, "MNarrator").enabled);
  // The menu is a fixture member and outlives this body, while the presenter is a local. The menu
  // that holds its address must therefore be replaced before the body ends.
  MakeMenu(false, false);  // the presenter goes first
  presenter.Shutdown();
}

TEST_F(SdlMediaMenuTest, LanguageMenuListsTheFilesAndChecksTheExactName) {
  TempDir folder;
  for (const char* file : {"Deutsch.ini", "English.ini", "Norsk.ini"}) folder.Write(file, "[Runtime]\n");
  const std::wstring dir = folder.path().wstring() + L"/";
  // Copies at most one character less than the capacity, which leaves the last place for the
  // terminator.
  std::wcsncpy(state.settings.language_dir, dir.c_str(), player_setup::kSettingsPathCapacity - 1);
  menu->hostCommands = {Kind::UiLanguage};
  struct Case {
    const wchar_t* selected;
    const char* checked;  // null: none
  };
  // The match is exact in case: "English" checks its entry, while "english" checks none.
  for (const Case& c : {Case{L"English", "__language:English"}, Case{L"english", nullptr}}) {
    state.settings.sel_lang = c.selected;
    ui::fmx::PopupMenu prepared = Prepared("PopupMenu");
    const Item& languages = Find(prepared, "MLangMenu");
    // Polski comes first although the folder has no file of that name. The files follow in order
    // of name, without their extension.
    EXPECT_EQ(ChildNames(languages), (std::vector<std::string>{"__language:Polski", "__language:Deutsch",
                                                                "__language:English", "__language:Norsk"}));
    for (const Item& child : languages.children) {
      EXPECT_EQ(child.checked, c.checked != nullptr && child.name == c.checked) << child.name;
      EXPECT_TRUE(child.enabled) << child.name;
    }
  }
}

TEST_F(SdlMediaMenuTest, OpenSubtitlesResultsAreListedPreferredFirstAndOnlyForTheirMedia) {
  RecordingSubtitleHost host;
  menu->subtitleHost = &host;
  state.media_path = L"/filmy/film.mkv";
  // The results are tied to the media they were found for, and are listed while this path equals
  // the open one.
  state.opensubtitles_results_media_path = state.media_path;
  const auto result = [](const char* code, const wchar_t* link, bool hash) {
    opensubtitles::Result r;
    r.language_code = code;
    // Widens the code character by character, which is enough for the ASCII codes used here.
    r.language_name = L"Język " + std::wstring(code, code + std::strlen(code));
    r.file_name = L"film.srt";
    r.download_link = link;
    r.matched_by_hash = hash;
    return r;
  };
  // Three cases in one list: a match by hash, the same language in capitals matched by name alone,
  // and another language.
  state.opensubtitles_results = {result("pl", L"http://a", true), result("PL", L"http://b", false),
                                 result("en", L"http://c", true)};
  state.external_subtitle_path = L"/filmy/film.pl.srt";
  // Ties the subtitle now in use to the second result's link, which is why row 1 is checked below
  // and row 0 is not.
  state.subtitle_result_links[state.external_subtitle_path] = L"http://b";

  struct Case {
    const wchar_t* preferred;
    std::vector<std::string> rows;
  };
  // "pl" matches the first two results regardless of case, so a separator divides them from the
  // English one. With no preference, or with "pol", nothing matches and the separator is left out.
  // The number in a row's name is the result's index, so the English row stays result 2 even as
  // the fourth row.
  const Case cases[] = {
      {L"pl", {"__opensub:result:0", "__opensub:result:1", "__opensub:preferred_separator", "__opensub:result:2",
               "LastTXTOS", "MTXTOpenSubSearch"}},
      {L"", {"__opensub:result:0", "__opensub:result:1", "__opensub:result:2", "LastTXTOS", "MTXTOpenSubSearch"}},
      {L"pol", {"__opensub:result:0", "__opensub:result:1", "__opensub:result:2", "LastTXTOS", "MTXTOpenSubSearch"}},
  };
  for (const Case& c : cases) {
    state.settings.sub_lang = c.preferred;
    ui::fmx::PopupMenu prepared = Prepared("MenuTXT");
    const Item& results = Find(prepared, "MTXTOpenSub");
    // The length tells the three cases apart in a failure message: 2, 0 and 3.
    EXPECT_EQ(ChildNames(results), c.rows) << "preferred " << std::wcslen(c.preferred);
  }
  state.settings.sub_lang = L"pl";
  ui::fmx::PopupMenu prepared = Prepared("MenuTXT");
  menu->Prepare(prepared);  // a second preparation of the same copy adds nothing
  const Item& results = Find(prepared, "MTXTOpenSub");
  // Three results, one separator, the last-result entry and the search entry. A second preparation
  // that appended again would give more.
  ASSERT_EQ(results.children.size(), 6u);
  EXPECT_EQ(results.children[0].text, L"Język pl \u2014 film.srt");
  // A result not matched by hash is marked as matched by name.
  EXPECT_EQ(results.children[1].text, L"Język PL \u2014 film.srt [dopasowanie po nazwie]");
  EXPECT_FALSE(results.children[0].checked);
  EXPECT_TRUE(results.children[1].checked) << "the result that supplied the current subtitle";
  EXPECT_TRUE(results.children[2].separator);
  EXPECT_TRUE(Find(prepared, "MTXTOpenSubSearch").enabled);

  menu->Execute("__opensub:result:1");
  EXPECT_EQ(host.downloads, std::vector<std::wstring>{L"http://b"});
  // A negative index, no number, a number with a letter after it, and an index beyond the three
  // results. The whole payload must be a valid number, so "1x" is not taken as 1.
  for (const char* ignored : {"__opensub:result:-1", "__opensub:result:", "__opensub:result:1x", "__opensub:result:9"}) {
    menu->Execute(ignored);
  }
  EXPECT_EQ(host.downloads.size(), 1u) << "payloads that are no row start nothing";

  // Two changes at once: the results now belong to another film, so their rows vanish, and a busy
  // host disables the search that remains.
  host.busy = true;
  state.opensubtitles_results_media_path = L"/filmy/inny.mkv";
  prepared = Prepared("MenuTXT");
  EXPECT_EQ(ChildNames(Find(prepared, "MTXTOpenSub")), (std::vector<std::string>{"LastTXTOS", "MTXTOpenSubSearch"}));
  EXPECT_FALSE(Find(prepared, "MTXTOpenSubSearch").enabled);
}

TEST_F(SdlMediaMenuTest, PolishOnlyServicesFollowTheSubtitleHost) {
  ui::fmx::PopupMenu prepared = Prepared("MenuTXT");
  EXPECT_EQ(model::FindItemByName(prepared.items, "MTxtNapisy24"), nullptr)
      << "a non-Polish system, interface and subtitle language";
  // With no subtitle host the subtitle language alone is enough to bring the Polish service into
  // the menu, though disabled.
  state.settings.sub_lang = L"pl";
  prepared = Prepared("MenuTXT");
  ASSERT_NE(model::FindItemByName(prepared.items, "MTxtNapisy24"), nullptr);
  EXPECT_FALSE(Find(prepared, "MTxtNapisy24").enabled) << "no subtitle host";

  RecordingSubtitleHost host;
  menu->subtitleHost = &host;
  prepared = Prepared("MenuTXT");
  EXPECT_TRUE(Find(prepared, "MTxtNapisy24").enabled);
  // The recording host counts the start and then refuses it, and with no film open the user is
  // shown one message.
  menu->Execute("MTxtNapisy24");
  EXPECT_EQ(host.napisy24Starts, 1);
  EXPECT_EQ(host.shown, std::vector<std::wstring>{L"Brak otwartego filmu"});
  // Once a host is there its answer decides: the entry disappears although the subtitle language
  // is still Polish.
  host.polish = false;
  prepared = Prepared("MenuTXT");
  EXPECT_EQ(model::FindItemByName(prepared.items, "MTxtNapisy24"), nullptr);
  // Run by name, since the entry is no longer in the menu. The command has to check the mode for
  // itself.
  menu->Execute("MTxtNapisy24");
  EXPECT_EQ(host.napisy24Starts, 1) << "outside Polish mode the command does nothing";
}

// The menu carries nothing out by itself: every command, its own too, goes to the shell,
// which hands the menu's own back to their rows.
TEST_F(SdlMediaMenuTest, EveryCommandIsTheShellsToCarryOut) {
  std::vector<player_core::DecodedMenuCommand> seen;
  shell.runCommand = [&](const player_core::DecodedMenuCommand& command) {
    seen.push_back(command);
    // Returning true for OpenVideo without running the row stands for a shell that carries the
    // command out itself. Other commands go back to the menu's row.
    return command.kind == Kind::OpenVideo || RunMenuRow(command);
  };
  menu->Execute("MOpenVideo");
  EXPECT_TRUE(dialogRequests.empty()) << "the shell kept it";
  menu->Execute("MOpenAudio");
  EXPECT_EQ(dialogRequests.size(), 1u) << "handed back to the menu's row";
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].kind, Kind::OpenAudio);
}

TEST_F(SdlMediaMenuTest, ComboItemSetsTheSettingsComboOnlyForANumber) {
  int changes = 0;
  shell.settingsComboChanged = [&] { ++changes; };
  ui::fmx::Scene* settings = ui->loadedScene(tl::SharedUiPanel::SettingsForm);
  ui::fmx::set_node_items(settings, "CSubLang", {L"Polski", L"English", L"Deutsch"});
  // This and the later -2 start from different values, so two reads that wrote nothing could not
  // pass as equal.
  int before = -1;
  ASSERT_TRUE(ui::fmx::get_node_item_index(settings, "CSubLang", &before));
  // An empty number, a letter, and a number with a trailing space are ignored: the selection stays
  // and no change is reported.
  for (const char* ignored : {"__combo_item:CSubLang:", "__combo_item:CSubLang:x", "__combo_item:CSubLang:1 "}) {
    menu->Execute(ignored);
  }
  EXPECT_EQ(changes, 0);
  int unchanged = -2;
  ASSERT_TRUE(ui::fmx::get_node_item_index(settings, "CSubLang", &unchanged));
  EXPECT_EQ(unchanged, before);
  // Index 2 is the last of the three items, Deutsch. The change is reported once.
  menu->Execute("__combo_item:CSubLang:2");
  int after = -1;
  ASSERT_TRUE(ui::fmx::get_node_item_index(settings, "CSubLang", &after));
  EXPECT_EQ(after, 2);
  EXPECT_EQ(changes, 1);
}

TEST_F(SdlMediaMenuTest, AudioOutputChoiceStoresOnlyAListedDevice) {
  std::vector<std::string> applied;
  int changed = 0;
  shell.audioOutputChanged = [&] { ++changed; };
  // The menu made by SetUp has no audio choices, so the command ends without even a message.
  menu->Execute("__audioout:pulse:nowhere");
  EXPECT_FALSE(ui->messageVisible()) << "without the setter the choice is not offered";
  MakeMenu(true, false);

  shell.setAudioOutput = [&](const std::string& id) {
    applied.push_back(id);
    return true;
  };
  // An earlier choice that must survive the refusal below, both its id and its name.
  state.settings.audio_out_id = L"alsa:old";
  state.settings.audio_out_name = L"Stare";
  // The device is not among those listed, so it is refused before the setter is called.
  menu->Execute("__audioout:pulse:nowhere");
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(MessageText(), L"Nie można wybrać tego urządzenia audio. Otwórz ponownie Wyjście audio i wybierz "
                           L"dostępne urządzenie.");
  EXPECT_EQ(state.settings.audio_out_id, L"alsa:old");
  EXPECT_EQ(state.settings.audio_out_name, L"Stare");
  EXPECT_EQ(changed, 0);
  // Closed so that the message looked for after the refused switch cannot be this one.
  ui->closeMessage();

  // The default device is stored as an empty id: the setter receives "", the settings' id and name
  // are cleared, and one change is reported.
  menu->Execute("__audioout:default");
  EXPECT_EQ(applied, std::vector<std::string>{""});
  EXPECT_EQ(state.settings.audio_out_id, L"");
  EXPECT_EQ(state.settings.audio_out_name, L"");
  EXPECT_EQ(state.audio_output_id, "");
  EXPECT_EQ(changed, 1);

  shell.setAudioOutput = [](const std::string&) { return false; };
  // The setter now refuses, and this id must remain: the settings follow a switch that succeeded,
  // not one that was tried.
  state.settings.audio_out_id = L"alsa:old";
  menu->Execute("__audioout:default");
  EXPECT_TRUE(ui->messageVisible()) << "a refused switch is reported";
  EXPECT_EQ(state.settings.audio_out_id, L"alsa:old");
}

TEST_F(SdlMediaMenuTest, DialogCommandsOpenTheirPurposeOnTheMenuWindow) {
  const std::pair<const char*, Purpose> cases[] = {
      {"PlaylistAddFiles", Purpose::kAddPlaylistFiles},
      {"PlaylistAddList", Purpose::kImportPlaylist},
      {"PlaylistAddFolder", Purpose::kAddPlaylistFolder},
      {"PlaylistAddFolderRecursive", Purpose::kAddPlaylistFolderFlagged},
      {"MTXTSearch", Purpose::kOpenSubtitles},
      {"MOpenVideo", Purpose::kOpenVideo},
      {"MOpenAudio", Purpose::kOpenAudio},
  };
  // The open film, which serves as the starting place of the dialog that opens a video.
  state.media_path = L"/filmy/ostatni.mkv";
  std::vector<Purpose> chosen;
  shell.fileChosen = [&](const tl::FileSelection& selection) {
    chosen.push_back(selection.purpose);
    return true;
  };
  for (const auto& [command, purpose] : cases) {
    menu->Execute(command);
    EXPECT_TRUE(ui->externalModal()) << command << ": form input waits for the dialog";
    // Closing the menu lifts the menu's own block on the forms, but the block must hold as long as
    // the dialog is open.
    menu->Close();
    EXPECT_TRUE(ui->externalModal()) << command << ": closing the menu keeps the dialog's block";
    // The completion stands for the chooser's answer, and the Poll after it is where the test
    // expects that answer to have reached the shell and the block to be lifted.
    CompleteDialog({"/a"});
    menu->Poll();
    EXPECT_FALSE(ui->externalModal()) << command;
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(chosen.back(), purpose) << command;
  }
  ASSERT_EQ(dialogRequests.size(), std::size(cases));
  // Request 5 is the one from MOpenVideo and starts at the open film. Request 0 adds files to the
  // playlist and has no starting place.
  EXPECT_EQ(dialogRequests[5].default_location, "/filmy/ostatni.mkv");
  EXPECT_EQ(dialogRequests[0].default_location, "");
}

TEST_F(SdlMediaMenuTest, DialogResultsGoWhereTheirPurposeSays) {
  std::vector<std::string> opened;
  std::vector<Purpose> special;
  shell.openChosenMedia = [&](const std::string& path) { opened.push_back(path); };
  shell.specialFileChosen = [&](const tl::FileSelection& selection) { special.push_back(selection.purpose); };

  menu->Execute("MOpenVideo");
  // No paths and no error is how a cancelled dialog looks, as opposed to the failure with an error
  // text further down.
  CompleteDialog({});
  menu->Poll();
  EXPECT_TRUE(opened.empty()) << "a cancelled dialog opens nothing";

  menu->Execute("MOpenVideo");
  // Of two chosen files the first one is opened.
  CompleteDialog({"/filmy/a.mkv", "/filmy/b.mkv"});
  menu->Poll();
  EXPECT_EQ(opened, std::vector<std::string>{"/filmy/a.mkv"});

  // Opened on the dialog directly. Its result goes to the special hook and not to the media hook,
  // and an empty choice is passed on as well.
  menu->fileDialog.Open(main, Purpose::kSaveSnapshot, "");
  CompleteDialog({});
  menu->Poll();
  EXPECT_EQ(special, std::vector<Purpose>{Purpose::kSaveSnapshot}) << "even a cancelled snapshot dialog";

  menu->Execute("MOpenAudio");
  CompleteDialog({}, "No file dialog is available");
  menu->Poll();
  // The program's own text; the dialog's reason goes only to the log.
  EXPECT_EQ(MessageText(), L"Nie udało się wykonać wybranej akcji");
  // Still the one file opened earlier, so the failed dialog opened nothing.
  EXPECT_EQ(opened.size(), 1u);
  ui->closeMessage();

  menu->Execute("MTXTSearch");
  // The subtitle reaches OpenSubtitle, which has no player here, so its request for a film is the
  // sign that the path went there.
  CompleteDialog({"/filmy/a.srt"});
  menu->Poll();
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(MessageText(), L"Najpierw otwórz film.") << "a chosen subtitle goes to the attach";
}

TEST_F(SdlMediaMenuTest, ComboListOpensUnderItsBoxInTheSettingsWindow) {
  // Placed away from the origin so that the window's position shows in the popup's. A list under a
  // box is opened at screen position (100 + left, 80 + bottom).
  SDL_Window* settingsWindow = MakeWindow(100, 80, 640, 480);
  ui->bindFormWindow(tl::SharedUiPanel::SettingsForm, settingsWindow);
  ui->layout(1280, 720, 1);
  ui::fmx::Scene* const form = ui->loadedScene(tl::SharedUiPanel::SettingsForm);
  ui::fmx::set_node_items(form, "CSubLang", {L"Polski", L"English"});
  float left = 0, bottom = 0;
  ASSERT_TRUE(ui::fmx::get_node_bounds(form, "CSubLang", &left, nullptr, nullptr, &bottom));

  ui->setInputWindow(settingsWindow);
  // The point 5, 5 has no effect on a combo list: the bounds of its box decide where it opens.
  menu->Show("__combo:CSubLang", 5, 5);
  ASSERT_EQ(menu->controller.layers().size(), 1u);
  EXPECT_EQ(menu->popupWindows.owner(), settingsWindow);
  EXPECT_FLOAT_EQ(menu->controller.layers()[0].x, left + 100);
  EXPECT_FLOAT_EQ(menu->controller.layers()[0].y, bottom + 80);
  EXPECT_TRUE(ui->externalModal());
  menu->Close();
  EXPECT_TRUE(menu->controller.layers().empty());
  EXPECT_FALSE(ui->externalModal());

  ui->setInputWindow(main);
  // An ordinary menu opens at the point it was given, and its owner is the input window set just
  // before.
  menu->Show("OSDTimeMenu", 300, 200);
  ASSERT_EQ(menu->controller.layers().size(), 1u);
  EXPECT_EQ(menu->window, main);
  EXPECT_FLOAT_EQ(menu->controller.layers()[0].x, 300);
  EXPECT_FLOAT_EQ(menu->controller.layers()[0].y, 200);
  EXPECT_EQ(menu->popupWindows.entries().size(), 1u) << "one popup window per open level";

  // The menu opened before must stay as it was, so the name is looked up before anything is
  // closed.
  menu->Show("NoSuchMenu", 10, 10);
  EXPECT_EQ(menu->controller.layers().size(), 1u) << "an unknown menu shows nothing and closes nothing";
}

TEST_F(SdlMediaMenuTest, ItemChosenByKeyRunsItsCommandAndTheDialogKeepsFormsBlocked) {
  std::vector<Kind> seen;
  shell.runCommand = [&](const player_core::DecodedMenuCommand& command) {
    seen.push_back(command.kind);
    return RunMenuRow(command);
  };
  ui->setInputWindow(main);
  menu->Show("MenuOpen", 40, 40);
  ASSERT_FALSE(menu->controller.layers().empty());
  // The first press of Down lights the first row that can be chosen, and Return runs it, here the
  // one that opens a video.
  EXPECT_TRUE(menu->Event(KeyDown(main, SDLK_DOWN)));
  EXPECT_TRUE(menu->Event(KeyDown(main, SDLK_RETURN)));
  // The menu is already closed when the dialog is open, so the block found below comes from the
  // dialog and lasts until its result is polled.
  EXPECT_TRUE(menu->controller.layers().empty());
  EXPECT_EQ(seen, std::vector<Kind>{Kind::OpenVideo});
  ASSERT_EQ(dialogRequests.size(), 1u);
  EXPECT_TRUE(ui->externalModal()) << "the dialog the item opened blocks the forms";
  CompleteDialog({});
  menu->Poll();
  EXPECT_FALSE(ui->externalModal());
  EXPECT_FALSE(menu->Event(KeyDown(main, SDLK_DOWN))) << "with no menu open the event is not the menu's";
}

TEST_F(SdlMediaMenuTest, SubtitleSwitchWithoutTracksOrPendingFileDoesNothing) {
  std::vector<std::wstring> reported;
  shell.userSubtitleChosen = [&](const std::wstring& path) { reported.push_back(path); };
  // A track id with no player or track list behind it. Switching subtitles on finds nothing to
  // choose and must leave the id as it is.
  state.subtitle_track_id = "spu/1";
  menu->Execute("MTXTOn");
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(state.subtitle_track_id, "spu/1");

  // Switching off is itself a choice of the user: it is reported as an empty path, remembered as
  // disabled, and clears the track id.
  menu->Execute("__track:text:none");
  EXPECT_EQ(reported, std::vector<std::wstring>{L""});
  EXPECT_TRUE(state.subtitles_disabled);
  EXPECT_EQ(state.subtitle_track_id, "");
}

}  // namespace
}  // namespace test
