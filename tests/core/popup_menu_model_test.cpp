/*
 * Checks the functions that fill and update the player's popup menus: lookup by name, the
 * recent-file, track, visualization and audio output lists, and the enabled and checked flags.
 * Most cases build a small tree with Item and Separator, pass it to one model function that
 * changes it in place, and compare the result, often as text rows from Describe. Generated rows
 * carry their command in the name, such as "__track:audio:" plus a track id, so the expected
 * strings fix the name format as well as the visible text.
 */
#include "core/popup_menu_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "form/popup_menu.h"
#include "settings/language_codes.h"

namespace {

namespace model = player_core::popup_menu_model;
using player_core::MenuCommandKind;
using player_core::PlayerState;
using ui::fmx::PopupMenuItem;
using ui::fmx::detail::Bitmap;
using Items = std::vector<PopupMenuItem>;

// The fixed text "x" marks entries the model has not written: "MVisualPluginOff|x|e|u" in a
// Describe result is an untouched static row, since a new item starts enabled and unchecked.
PopupMenuItem Item(std::string name, std::vector<PopupMenuItem> children = {}) {
  PopupMenuItem item;
  item.name = std::move(name);
  item.text = L"x";
  item.children = std::move(children);
  return item;
}

PopupMenuItem Separator() {
  PopupMenuItem item;
  item.text = L"-";
  item.separator = true;
  return item;
}

// One line per row: "name|text|e|c" plus "|img" for a row with an image; "-" for a
// separator.
std::vector<std::string> Describe(const PopupMenuItem& parent) {
  std::vector<std::string> rows;
  for (const PopupMenuItem& child : parent.children) {
    if (child.separator) {
      // A separator with a name shows as "-" plus that name, so a stray name fails the comparison.
      // One with text but no name, as Separator() builds, still comes out as a plain "-".
      rows.push_back(child.name.empty() && child.text.empty() ? "-" : "-" + child.name);
      continue;
    }
    // Each wide character is narrowed to one char, which keeps ASCII text only. The replacement
    // character case therefore compares the item's text directly instead of using Describe.
    std::string text(child.text.begin(), child.text.end());
    std::string row = child.name + "|" + text + "|" + (child.enabled ? "e" : "d") + "|" + (child.checked ? "c" : "u");
    if (child.image != nullptr) row += "|img";
    rows.push_back(row);
  }
  return rows;
}

vlc_lib::TrackInfo Track(std::string id, std::wstring name, std::wstring language, bool selected = false) {
  vlc_lib::TrackInfo track;
  track.id = std::move(id);
  track.name = std::move(name);
  track.language = std::move(language);
  track.selected = selected;
  return track;
}

// The flags of the settings form's image list, by picture name.
struct FlagList {
  // The name is recorded before the search, so a miss shows up in asked too. The returned pointer
  // leads into the map, and menu rows keep that address, so the FlagList has to outlive the rows
  // that use its pictures.
  const Bitmap* operator()(const std::wstring& name) {
    asked.push_back(name);
    auto found = images.find(name);
    return found == images.end() ? nullptr : &found->second;
  }
  std::map<std::wstring, Bitmap> images;
  std::vector<std::wstring> asked;
};

// The stride of 96 bytes is 24 pixels of four bytes, and 16 such rows make the buffer. The
// identity is what tells two otherwise equal flags apart.
Bitmap Flag(uint64_t identity) {
  Bitmap b;
  b.identity = identity;
  b.width = 24;
  b.height = 16;
  b.stride = 96;
  b.pixels.assign(96 * 16, 0);
  return b;
}

// Builds the name from the same language-code and asset functions the settings side offers, so the
// tests follow a change of asset names instead of repeating them as literals.
std::wstring ExpectedFlagName(const std::wstring& language) {
  return player_setup::core::TrackFlagAssetName(vlc_lib::TrackLanguageCode(language));
}

// "Twin" stands at three places. The search goes through the children of "A" before it reaches the
// second top-level item, so the nested one is found first; the setter does not stop there and
// changes all three.
TEST(PopupMenuModel, FindReturnsTheFirstMatchDepthFirstAndSetChangesEveryCopy) {
  Items items = {Item("A", {Item("Twin"), Item("B")}), Item("Twin", {Item("Twin")})};
  PopupMenuItem* found = model::FindItemByName(items, "Twin");
  EXPECT_EQ(found, &items[0].children[0]);
  EXPECT_EQ(model::FindItemByName(items, "B"), &items[0].children[1]);
  // Names are compared with their case.
  EXPECT_EQ(model::FindItemByName(items, "twin"), nullptr);
  EXPECT_EQ(model::FindItemByName(items, ""), nullptr);

  // The two flags are enabled, then checked: each "Twin" ends up disabled and checked, while its
  // parent "A" and its sibling "B" keep their values.
  model::SetItemStateByName(items, "Twin", false, true);
  for (const PopupMenuItem* twin : {&items[0].children[0], &items[1], &items[1].children[0]}) {
    EXPECT_FALSE(twin->enabled);
    EXPECT_TRUE(twin->checked);
  }
  EXPECT_TRUE(items[0].enabled);
  EXPECT_FALSE(items[0].children[1].checked);
}

// With the flag true the menu stays whole. With false, MNapiprojekt goes together with its two
// children, and MTxtNapisy24 goes at both depths: the top level shrinks from three items to two
// and "Services" from three to one, but "Services" itself stays.
TEST(PopupMenuModel, PolishSubtitleServicesGoOutsidePolishMode) {
  const Items menu = {Item("MOpenVideo"), Item("MenuTXT", {Item("MTXTSearch"), Item("Services", {Item("MNapiprojekt", {Item("MTxtNapi"), Item("MSendNapi")}), Item("MTxtNapisy24"), Item("MTXTOpenSubSearch")})}),
                      Item("MTxtNapisy24")};
  Items polish = menu;
  model::FilterPolishSubtitleServiceItems(polish, true);
  EXPECT_EQ(polish.size(), 3u);
  EXPECT_NE(model::FindItemByName(polish, "MSendNapi"), nullptr);

  Items other = menu;
  model::FilterPolishSubtitleServiceItems(other, false);
  ASSERT_EQ(other.size(), 2u);
  EXPECT_EQ(other[0].name, "MOpenVideo");
  for (const char* gone : {"MNapiprojekt", "MTxtNapi", "MSendNapi", "MTxtNapisy24"}) {
    EXPECT_EQ(model::FindItemByName(other, gone), nullptr) << gone;
  }
  ASSERT_NE(model::FindItemByName(other, "Services"), nullptr);
  ASSERT_EQ(model::FindItemByName(other, "Services")->children.size(), 1u);
  EXPECT_EQ(model::FindItemByName(other, "Services")->children[0].name, "MTXTOpenSubSearch");
}

TEST(PopupMenuModel, RecentFiles) {
  // The labels are the text for an empty list, the text of the clear row, and the largest number
  // of files shown: twelve files give rows 0 to 9.
  const model::RecentMenuLabels labels{L"Brak", L"Kasuj", 10};
  struct Case {
    const char* what;
    int files;
    std::vector<std::string> want;
  } cases[] = {
      {"none", 0, {"__recent:empty|Brak|d|u", "-", "__recent:clear|Kasuj|d|u"}},
      {"one", 1, {"__recent:file:0|/m/0.mkv|e|u", "-", "__recent:clear|Kasuj|e|u"}},
      {"twelve show ten",
       12,
       {"__recent:file:0|/m/0.mkv|e|u", "__recent:file:1|/m/1.mkv|e|u", "__recent:file:2|/m/2.mkv|e|u",
        "__recent:file:3|/m/3.mkv|e|u", "__recent:file:4|/m/4.mkv|e|u", "__recent:file:5|/m/5.mkv|e|u",
        "__recent:file:6|/m/6.mkv|e|u", "__recent:file:7|/m/7.mkv|e|u", "__recent:file:8|/m/8.mkv|e|u",
        "__recent:file:9|/m/9.mkv|e|u", "-", "__recent:clear|Kasuj|e|u"}},
  };
  for (const auto& c : cases) {
    std::vector<std::wstring> files;
    for (int i = 0; i < c.files; ++i) files.push_back(L"/m/" + std::to_wstring(i) + L".mkv");
    // The parent starts disabled and with old rows, one of them named like a row about to be made.
    // All old rows must go, and the parent must be enabled again even when there are no files, so
    // that its placeholder can be seen.
    PopupMenuItem parent = Item("MLastOpen", {Item("stale"), Item("__recent:file:0")});
    parent.enabled = false;
    model::PrepareRecentMenuItems(parent, files, labels);
    EXPECT_EQ(Describe(parent), c.want) << c.what;
    EXPECT_TRUE(parent.enabled) << c.what;
    // Every row decodes to the command its name stands for.
    for (const PopupMenuItem& row : parent.children) {
      // The placeholder, separator and clear rows have other names and are passed over here.
      if (row.name.starts_with("__recent:file:")) {
        EXPECT_EQ(player_core::MenuCommandController::Decode(row.name).kind, MenuCommandKind::RecentFile);
      }
    }
  }
}

// The text layout refuses a unit that is no scalar, so a kept byte of a name shows as U+FFFD.
TEST(PopupMenuModel, ARecentFileWhoseNameIsNoUtf8ShowsAReplacementCharacter) {
  PopupMenuItem parent = Item("MLastOpen");
  // The row name holds the index and not the path, so replacing the character changes only what is
  // displayed.
  model::PrepareRecentMenuItems(parent, {L"/m/film\xDCFF.mkv"}, model::RecentMenuLabels{L"Brak", L"Kasuj", 10});
  ASSERT_FALSE(parent.children.empty());
  EXPECT_EQ(parent.children[0].name, "__recent:file:0");
  EXPECT_EQ(parent.children[0].text, L"/m/film\uFFFD.mkv");
}

// One parent is filled again and again with different lists, so each expected result also proves
// that the rows of the call before are gone.
TEST(PopupMenuModel, TrackListsWithNoneRowsAndFlags) {
  FlagList flags;
  const std::wstring polish_flag = ExpectedFlagName(L"pol");
  const std::wstring german_flag = ExpectedFlagName(L"German");
  // An empty asset name would make the picture lookups below meaningless, so the test stops here
  // in that case.
  ASSERT_FALSE(polish_flag.empty());
  ASSERT_FALSE(german_flag.empty());
  flags.images[polish_flag] = Flag(901);
  flags.images[german_flag] = Flag(902);
  const model::TrackMenuLabels labels{L"Off", L"Empty"};
  // The 32 characters put the '/' at index 32, which is the mark of a track from an added subtitle
  // file.
  const std::string added_file_id = std::string(32, 'a') + "/spu/3";

  const std::vector<vlc_lib::TrackInfo> audio = {Track("audio/1", L"Polski", L"pol", true),
                                                 Track("audio/2", L"Deutsch", L"German"),
                                                 Track("audio/3", L"Unknown", L""),
                                                 Track("audio/4", L"Klingon", L"tlh")};
  PopupMenuItem parent = Item("MAudioTrack", {Item("old")});
  parent.enabled = false;
  // The prefix goes in front of each track id to form the row name, and the false asks for no
  // "none" row. "audio/3" has no language and "audio/4" has one without a picture in flags, so
  // both rows come without an image.
  model::PrepareTrackMenuItems(parent, audio, "__track:audio:", false, labels, flags);
  EXPECT_TRUE(parent.enabled);
  EXPECT_EQ(Describe(parent), (std::vector<std::string>{"__track:audio:audio/1|Polski|e|c|img",
                                                         "__track:audio:audio/2|Deutsch|e|u|img",
                                                         "__track:audio:audio/3|Unknown|e|u",
                                                         "__track:audio:audio/4|Klingon|e|u"}));
  // The row points at the caller's bitmap instead of a copy; identity, width and height are stored
  // in the row beside the pointer.
  EXPECT_EQ(parent.children[0].image, &flags.images[polish_flag]);
  EXPECT_EQ(parent.children[0].image_identity, 901u);
  EXPECT_EQ(parent.children[0].image_width, 24u);
  EXPECT_EQ(parent.children[0].image_height, 16u);
  EXPECT_EQ(parent.children[1].image_identity, 902u);

  // Subtitles: a "none" row first, and no flag for a track of an added subtitle file.
  const std::vector<vlc_lib::TrackInfo> text = {Track("spu/1", L"Polish", L"pol"),
                                                Track(added_file_id, L"film.srt", L"pol")};
  model::PrepareTrackMenuItems(parent, text, "__track:text:", true, labels, flags);
  // No track is selected, so the "none" row carries the check mark. The added file has the same
  // language as "spu/1" and still gets no image.
  EXPECT_EQ(Describe(parent),
            (std::vector<std::string>{"__track:text:none|Off|e|c", "__track:text:spu/1|Polish|e|u|img",
                                      "__track:text:" + added_file_id + "|film.srt|e|u"}));
  std::vector<vlc_lib::TrackInfo> selected_text = text;
  selected_text[1].selected = true;
  model::PrepareTrackMenuItems(parent, selected_text, "__track:text:", true, labels, flags);
  // The "none" row comes first, so track 1 of the list is child 2. Selecting it takes the mark
  // away from "none".
  EXPECT_FALSE(parent.children[0].checked);
  EXPECT_TRUE(parent.children[2].checked);

  // A '/' elsewhere than at index 32 is an ordinary track id and gets its flag.
  const std::string near_id = std::string(31, 'a') + "/x";
  // Here the '/' is at index 31 and index 32 holds 'x'.
  model::PrepareTrackMenuItems(parent, {Track(near_id, L"n", L"pol")}, "__track:text:", false, labels, flags);
  EXPECT_NE(parent.children[0].image, nullptr);

  // Video tracks never ask for a flag.
  flags.asked.clear();
  // "pol" does have a picture in flags, so the empty asked list means the lookup was skipped, not
  // that it found nothing.
  model::PrepareTrackMenuItems(parent, {Track("video/0", L"Main", L"pol", true)}, "__track:video:", false, labels,
                               flags);
  EXPECT_EQ(Describe(parent), (std::vector<std::string>{"__track:video:video/0|Main|e|c"}));
  EXPECT_TRUE(flags.asked.empty());
}

// An empty list leaves just the "none" row if one is wanted, enabled and checked. Without it a
// disabled row with the "Empty" text stands in, so the submenu is not blank.
TEST(PopupMenuModel, EmptyTrackListsAndMissingImages) {
  const model::TrackMenuLabels labels{L"Off", L"Empty"};
  PopupMenuItem parent = Item("MTrack");
  model::PrepareTrackMenuItems(parent, {}, "__track:text:", true, labels, FlagList());
  EXPECT_EQ(Describe(parent), (std::vector<std::string>{"__track:text:none|Off|e|c"}));
  model::PrepareTrackMenuItems(parent, {}, "__track:audio:", false, labels, FlagList());
  EXPECT_EQ(Describe(parent), (std::vector<std::string>{"__track:audio:empty|Empty|d|u"}));

  // No picture of that name, or no lookup at all: rows without images.
  FlagList no_pictures;
  model::PrepareTrackMenuItems(parent, {Track("audio/1", L"P", L"pol")}, "__track:audio:", false, labels,
                               no_pictures);
  // The one track causes exactly one lookup, made on the caller's own object, as the recorded name
  // shows.
  EXPECT_EQ(no_pictures.asked, std::vector<std::wstring>{ExpectedFlagName(L"pol")});
  EXPECT_EQ(parent.children[0].image, nullptr);
  EXPECT_EQ(parent.children[0].image_identity, 0u);
  // Calling an empty std::function throws std::bad_function_call, so the model has to test the
  // lookup before it uses it.
  const std::function<const Bitmap*(const std::wstring&)> none;
  model::PrepareTrackMenuItems(parent, {Track("audio/1", L"P", L"pol")}, "__track:audio:", false, labels, none);
  EXPECT_EQ(parent.children[0].image, nullptr);
}

// Static entries stay in front; the generated "__audio_visual:" rows and the separators left
// behind them are rebuilt on each call.
TEST(PopupMenuModel, VisualizationRowsFollowTheStaticEntries) {
  const std::vector<model::AudioVisualizationMenuEntry> entries = {{"spectrum", L"Widmo"}, {"scope", L"Osc"}};
  // Of these five children only the first is kept as it is: the old row and the surplus separators
  // go, and one separator is left between the static entry and the two new rows.
  PopupMenuItem parent = Item("MVisual", {Item("MVisualPluginOff"), Separator(), Item("__audio_visual:old"),
                                          Separator(), Separator()});
  parent.enabled = false;
  model::PrepareAudioVisualizationMenuItems(parent, entries, "scope", false, L"None");
  EXPECT_TRUE(parent.enabled);
  EXPECT_EQ(Describe(parent), (std::vector<std::string>{"MVisualPluginOff|x|e|u", "-",
                                                         "__audio_visual:spectrum|Widmo|e|u",
                                                         "__audio_visual:scope|Osc|e|c"}));
  // Prepared again: no second separator and no duplicated rows.
  model::PrepareAudioVisualizationMenuItems(parent, entries, "scope", true, L"None");
  EXPECT_EQ(Describe(parent), (std::vector<std::string>{"MVisualPluginOff|x|e|u", "-",
                                                         "__audio_visual:spectrum|Widmo|e|u",
                                                         "__audio_visual:scope|Osc|e|u"}));
  // Without static entries there is nothing to divide, so no separator is put in front of the
  // disabled placeholder.
  PopupMenuItem bare = Item("MVisual");
  model::PrepareAudioVisualizationMenuItems(bare, {}, "scope", false, L"None");
  EXPECT_EQ(Describe(bare), (std::vector<std::string>{"__audio_visual:empty|None|d|u"}));
}

// Five devices give two rows: "default" is covered by the system row, the one without an id is
// skipped, and the second "pulse:speakers" is dropped, so the first label "Speakers" stays. The
// order of the list is kept.
TEST(PopupMenuModel, AudioOutputsAreDeduplicatedWithoutTheDefaultDevice) {
  const std::vector<vlc_lib::AudioOutputDeviceInfo> devices = {
      {"pulse:speakers", L"Speakers", false}, {"default", L"Default", false}, {"", L"Nameless", false},
      {"pulse:hdmi", L"HDMI", false},         {"pulse:speakers", L"Speakers again", false}};
  // The two prefixes differ only after "__audioout". The "__audioout_sys:" entry must survive,
  // while rows starting with "__audioout:" are replaced.
  PopupMenuItem parent = Item("MAudioOut", {Item("__audioout_sys:Settings"), Item("__audioout:pulse:gone")});
  // An empty current device id puts the check mark on the system row.
  model::PrepareAudioOutputMenuItems(parent, devices, "", L"System");
  EXPECT_EQ(Describe(parent),
            (std::vector<std::string>{"__audioout_sys:Settings|x|e|u", "__audioout:default|System|e|c",
                                      "__audioout:pulse:speakers|Speakers|e|u", "__audioout:pulse:hdmi|HDMI|e|u"}));
  model::PrepareAudioOutputMenuItems(parent, devices, "pulse:hdmi", L"System");
  EXPECT_EQ(Describe(parent),
            (std::vector<std::string>{"__audioout_sys:Settings|x|e|u", "__audioout:default|System|e|u",
                                      "__audioout:pulse:speakers|Speakers|e|u", "__audioout:pulse:hdmi|HDMI|e|c"}));
}

// An entry is checked only when it is also enabled: in the first case both passthrough settings
// and headphone mode 1 are on, yet nothing is checked because no capability is there.
TEST(PopupMenuModel, PassthroughAndHeadphoneEntriesFollowCapabilitiesAndSettings) {
  struct Case {
    player_core::audio::OutputCapabilities caps;
    // Mode 1 checks the headphone entry, 2 the binaural one and 0 neither. In the last case the
    // first capability alone enables these two entries and leaves both passthrough entries
    // disabled and unchecked.
    bool spdif, hdmi;
    int32_t mode;
    // enabled and checked of S/PDIF, HDMI, headphone, binaural
    bool want[4][2];
  } cases[] = {
      {{false, false, false}, true, true, 1, {{false, false}, {false, false}, {false, false}, {false, false}}},
      {{true, true, true}, true, false, 1, {{true, true}, {true, false}, {true, true}, {true, false}}},
      {{true, true, true}, false, true, 2, {{true, false}, {true, true}, {true, false}, {true, true}}},
      {{true, false, false}, true, true, 0, {{false, false}, {false, false}, {true, false}, {true, false}}},
  };
  // Each command stands in two menus under two names, and both entries must get the same state.
  const char* names[4][2] = {{"MSPDIF", "MSPDIF2"},
                             {"MHDMIPassthrough", "MHDMIPassthrough2"},
                             {"MHeadphone", "MHeadphone2"},
                             {"MBinaural", "MBinaural2"}};
  for (const auto& c : cases) {
    Items items = {Item("MSoundMode", {Item("MSPDIF"), Item("MHDMIPassthrough"), Item("MHeadphone"), Item("MBinaural")}),
                   Item("MSoundMode2", {Item("MSPDIF2"), Item("MHDMIPassthrough2"), Item("MHeadphone2"), Item("MBinaural2")})};
    player_setup::State settings;
    settings.audio_spdif = c.spdif;
    settings.audio_hdmi_passthrough = c.hdmi;
    settings.audio_headphone_mode = c.mode;
    model::ApplyAudioOutputMenuState(items, settings, c.caps);
    for (int i = 0; i < 4; ++i) {
      for (const char* name : names[i]) {
        const PopupMenuItem* item = model::FindItemByName(items, name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->enabled, c.want[i][0]) << name;
        EXPECT_EQ(item->checked, c.want[i][1]) << name;
      }
    }
  }
}

TEST(PopupMenuModel, CheckMarksMirrorThePlayerState) {
  // The checks below use positions as well as names: index 4 is MCloseSystem, index 6 is
  // MCloseCopy and the last item is the second "MAspOrg". New entries must not shift them.
  const Items menu = {
      Item("MScreen", {Item("MAspOrg"), Item("MAsp16x9"), Item("MAsp4x3"), Item("MAspManual"),
                       Item("MFFlipHorizontal"), Item("MFFlipVertical"), Item("MFFlip90")}),
      Item("MAutoResume"), Item("MVisualPluginOff"), Item("MTXTOn"),
      Item("MCloseSystem", {Item("MCloseNormal"), Item("MCloseForce"), Item("MCloseHibernate"),
                            Item("MCloseSuspend"), Item("MCloseLogout"), Item("MCloseMonitor")}),
      Item("MCloseTolvane"), Item("MCloseCopy", {Item("MCloseHibernate")}),
      Item("MOSDTime1"), Item("MOSDTime2"), Item("MOSDTime3"), Item("MOSDTime4"),
      Item("MAspOrg")};
  // Reads the first match and does not test for null, so it may be used only with names that are
  // in the menu.
  const auto checked = [](Items& items, const char* name) { return model::FindItemByName(items, name)->checked; };

  {
    PlayerState state;
    static const char kSixteenNine[] = "16:9";
    state.aspect_ratio = kSixteenNine;  // compared as text, not by address
    state.flip_vertical = true;
    state.settings.auto_resume = true;
    // Action 3 stands for MCloseHibernate, which is in the menu twice. MCloseSystem, the submenu
    // holding the first copy, gets a mark as well.
    state.after_playback_action = 3;
    // The mode counts from 0 and the names from 1, so mode 2 checks MOSDTime3.
    state.osd.osd_time_mode = 2;
    // MTXTOn follows the selected track; here the second of the two is selected.
    state.subtitle_tracks = {Track("spu/1", L"a", L""), Track("spu/2", L"b", L"", true)};
    Items items = menu;
    // Disabled beforehand to show that applying the state also enables the row of the chosen
    // action.
    model::FindItemByName(items, "MCloseHibernate")->enabled = false;
    items.back().checked = true;  // a second "MAspOrg": only the first is set
    model::ApplyPlayerStateChecks(items, state);
    EXPECT_FALSE(checked(items, "MAspOrg"));
    // Unlike the after-playback rows, the aspect rows are set at their first match only, so the
    // mark put on the last item is still there.
    EXPECT_TRUE(items.back().checked);
    EXPECT_TRUE(checked(items, "MAsp16x9"));
    EXPECT_FALSE(checked(items, "MAsp4x3"));
    EXPECT_FALSE(checked(items, "MFFlipHorizontal"));
    EXPECT_TRUE(checked(items, "MFFlipVertical"));
    EXPECT_TRUE(checked(items, "MAutoResume"));
    EXPECT_FALSE(checked(items, "MVisualPluginOff"));
    EXPECT_TRUE(checked(items, "MTXTOn"));
    EXPECT_TRUE(checked(items, "MCloseSystem"));
    // Every copy of an after-playback row is enabled and checked.
    EXPECT_TRUE(items[4].children[2].checked && items[4].children[2].enabled);
    EXPECT_TRUE(items[6].children[0].checked && items[6].children[0].enabled);
    EXPECT_FALSE(checked(items, "MCloseNormal"));
    EXPECT_FALSE(checked(items, "MOSDTime2"));
    EXPECT_TRUE(checked(items, "MOSDTime3"));
  }
  {
    PlayerState state;
    static const char kFill[] = "fill";
    state.aspect_ratio = kFill;
    // Action 7 belongs to MCloseTolvane, which lies outside MCloseSystem, so that submenu stays
    // unchecked.
    state.after_playback_action = 7;
    state.subtitles_disabled = false;
    // An outside subtitle file counts as subtitles being on even with an empty track list, until
    // subtitles_disabled is set further down.
    state.external_subtitle_path = L"/m/a.srt";
    Items items = menu;
    model::ApplyPlayerStateChecks(items, state);
    EXPECT_TRUE(checked(items, "MAspManual"));
    EXPECT_FALSE(checked(items, "MCloseSystem"));
    EXPECT_TRUE(checked(items, "MCloseTolvane"));
    EXPECT_TRUE(checked(items, "MOSDTime1"));
    EXPECT_TRUE(checked(items, "MTXTOn"));
    state.subtitles_disabled = true;
    // Applied to the same items again, so the mark from the first call has to be cleared and not
    // merely left unset.
    model::ApplyPlayerStateChecks(items, state);
    EXPECT_FALSE(checked(items, "MTXTOn"));
  }
  {
    PlayerState state;
    // A track that exists but is not selected does not count as subtitles being on.
    state.subtitle_tracks = {Track("spu/1", L"a", L"")};
    Items items = menu;
    model::ApplyPlayerStateChecks(items, state);
    EXPECT_TRUE(checked(items, "MAspOrg"));
    EXPECT_FALSE(checked(items, "MTXTOn"));
  }
}

TEST(PopupMenuModel, HostCapabilitiesDisableWhatCannotRun) {
  PopupMenuItem disabled_open = Item("MOpenAudio");
  disabled_open.enabled = false;
  Items items = {Item("MOpenVideo"),
                 Separator(),
                 Item("MSub", {disabled_open, Item("MOpenAudioCD")}),
                 Item("MMixed", {Item("MOpenURL"), Item("MFSnapShot")}),
                 Item("NotACommand")};
  // The result says whether a usable command is left anywhere in the tree. Items change in place:
  // a command whose kind is not in the list is disabled.
  const bool any = model::ApplyHostCapabilities(
      items, {MenuCommandKind::OpenVideo, MenuCommandKind::OpenAudio, MenuCommandKind::OpenUrl});
  EXPECT_TRUE(any);
  EXPECT_TRUE(items[0].enabled);
  EXPECT_TRUE(items[1].enabled);  // separators keep their flags
  // A submenu whose entries all end disabled is disabled itself; an already disabled
  // entry stays disabled even when its kind is supported.
  EXPECT_FALSE(items[2].enabled);
  EXPECT_FALSE(items[2].children[0].enabled);
  // One usable child, MOpenURL, is enough to keep the submenu enabled.
  EXPECT_TRUE(items[3].enabled);
  EXPECT_TRUE(items[3].children[0].enabled);
  EXPECT_FALSE(items[3].children[1].enabled);
  // A name that is no command decodes to the kind None, which is not in the list; the last check
  // below allows None and the same name counts as usable.
  EXPECT_FALSE(items[4].enabled);

  // The separator is enabled but does not count as a command, and MClose is not supported, so the
  // result is false.
  Items only_separators = {Separator(), Item("MClose")};
  EXPECT_FALSE(model::ApplyHostCapabilities(only_separators, {MenuCommandKind::OpenVideo}));
  Items names_allowed = {Item("NotACommand")};
  EXPECT_TRUE(model::ApplyHostCapabilities(names_allowed, {MenuCommandKind::None}));
}

TEST(PopupMenuModel, OpenSubtitlesFlagsFallBackToTheLanguageText) {
  EXPECT_EQ(model::OpenSubtitleFlagForLanguage(L"pol"), ExpectedFlagName(L"pol"));
  // Without this check the comparison above could also pass with two empty names.
  EXPECT_FALSE(model::OpenSubtitleFlagForLanguage(L"pol").empty());
  // A language without a flag asset comes back as the text that was given.
  EXPECT_EQ(model::OpenSubtitleFlagForLanguage(L"Nonexistent"), L"Nonexistent");
  EXPECT_EQ(model::OpenSubtitleFlagForLanguage(L""), L"");
}

}  // namespace
