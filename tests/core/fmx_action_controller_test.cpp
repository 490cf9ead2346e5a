/*
 * Checks the plans that FmxActionController::Route makes from form actions: it returns a list of
 * effects to carry out and writes settings and selections into PlayerState during the call. A test
 * builds an action with Make, routes it over a state and a FakeServices, then compares the effect
 * list, order included, with one built by the small effect helpers. The click table is checked
 * against both the form's scenes and the controller; further tests cover value changes, volume
 * limits, the list panel and the playlist buttons.
 */
#include "core/fmx_action_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fmx_click_routes.h"
#include "core/player_state.h"
#include "form/main_form_names.h"
#include "form/node_lookup.h"
#include "tests/assets/asset_scenes.h"

namespace player_core {

// Readable failures: "3(number=150,number2=200)".
void PrintTo(const FmxActionEffect& e, std::ostream* os) {
  *os << static_cast<int>(e.type) << "(";
  // Fields still at zero, empty or None are left out, so a failure message shows just what a plan
  // sets.
  if (!e.name.empty()) *os << "name=" << e.name << ",";
  if (e.value != 0) *os << "value=" << e.value << ",";
  if (e.number != 0) *os << "number=" << e.number << ",";
  if (e.number2 != 0) *os << "number2=" << e.number2 << ",";
  if (e.flag) *os << "flag,";
  if (e.popup != PopupPanelKind::None) *os << "popup=" << static_cast<int>(e.popup);
  *os << ")";
}

}  // namespace player_core

namespace {

using player_core::ClickArgument;
using player_core::ClickRoute;
using player_core::FmxActionController;
using player_core::FmxActionEffect;
using player_core::MenuCommandKind;
using player_core::PlayerState;
using player_core::PlaylistItem;
using player_core::PopupPanelKind;
using Type = player_core::FmxActionEffectType;
using Effects = std::vector<FmxActionEffect>;
using ui::fmx::Action;
using ui::fmx::ActionKind;

// Stands in for the questions the controller asks while routing. The overrides are const, so the
// counters and the queue of answers are mutable; tests read the counters to prove that a question
// was asked once, twice or not at all.
struct FakeServices final : player_core::FmxActionServices {
  bool IsSpdifVolumeControlBlocked() const override {
    ++spdif_calls;
    return spdif_blocked;
  }
  int SkipStepMilliseconds() const override {
    ++step_calls;
    return step_ms;
  }
  // Answers in turn from `list_visible_answers`, then `list_visible`.
  bool IsListPanelVisible() const override {
    ++list_calls;
    // The count above includes both sources of answers. Once the queue is used up, the fixed value
    // applies to all later questions.
    if (list_visible_answers.empty()) return list_visible;
    const bool answer = list_visible_answers.front();
    list_visible_answers.pop_front();
    return answer;
  }

  bool spdif_blocked = false;
  int step_ms = 5000;
  bool list_visible = false;
  mutable std::deque<bool> list_visible_answers;
  mutable int spdif_calls = 0;
  mutable int step_calls = 0;
  mutable int list_calls = 0;
};

// Fields not set by a helper keep the defaults of FmxActionEffect, so an expected effect also says
// that nothing else was filled in.
FmxActionEffect E(Type type) {
  FmxActionEffect e;
  e.type = type;
  return e;
}
FmxActionEffect Numbered(Type type, int32_t number, int32_t number2 = 0) {
  FmxActionEffect e = E(type);
  e.number = number;
  e.number2 = number2;
  return e;
}
FmxActionEffect Flagged(Type type, bool flag) {
  FmxActionEffect e = E(type);
  e.flag = flag;
  return e;
}
FmxActionEffect Menu(const char* name) {
  FmxActionEffect e = E(Type::ShowPopupMenu);
  e.name = name;
  return e;
}
// Opening a file row carries the flag as well as the row number; opening a radio row is expected
// without it, through plain Numbered.
FmxActionEffect OpenRow(int32_t row) {
  FmxActionEffect e = Numbered(Type::OpenPlaylistRow, row);
  e.flag = true;
  return e;
}
FmxActionEffect Command(MenuCommandKind command) {
  FmxActionEffect e = E(Type::RunCommand);
  e.command = command;
  return e;
}

// The defaults suit clicks, which need only a name. Slider and grid tests pass a value, and grid
// tests a column as well.
Action Make(ActionKind kind, const char* name, double value = 0, int column = -1) {
  Action a;
  a.kind = kind;
  a.name = name;
  a.value = value;
  a.column = column;
  return a;
}

// Changes the caller's state, so calls on one state build on each other. The default services have
// a 5000 ms step, an unblocked output and a hidden list panel; a test that counts questions must
// pass its own object.
Effects Route(PlayerState& state, const Action& action, const FakeServices& services = FakeServices()) {
  return FmxActionController::Route(state, action, services).effects;
}

// Row i gets the title "t" plus i and the location "/m/" plus i plus ".mkv", so rows are told
// apart. A count of 0 gives an empty list.
std::vector<PlaylistItem> Rows(int count) {
  std::vector<PlaylistItem> rows(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    rows[static_cast<size_t>(i)].title = L"t" + std::to_wstring(i);
    rows[static_cast<size_t>(i)].location = L"/m/" + std::to_wstring(i) + L".mkv";
  }
  return rows;
}

// What each argument of the click table puts into the effect, with the fake's skip step of
// 5000 ms.
struct ArgumentFields {
  ClickArgument argument;
  int32_t number;
  bool flag;
  PopupPanelKind popup;
  std::string_view name;
};
// PlanOf leaves the effect's defaults for an argument that has no row here, so a new argument that
// fills a field needs its own row.
constexpr ArgumentFields kArgumentFields[] = {
    {ClickArgument::None, 0, false, PopupPanelKind::None, ""},
    {ClickArgument::SkipBack, -5000, false, PopupPanelKind::None, ""},
    {ClickArgument::SkipForward, 5000, false, PopupPanelKind::None, ""},
    {ClickArgument::VolumePopup, 0, false, PopupPanelKind::Volume, ""},
    {ClickArgument::SubtitlePopup, 0, false, PopupPanelKind::SubtitleSettings, ""},
    {ClickArgument::OsdTimeMenu, 0, false, PopupPanelKind::None, "OSDTimeMenu"},
};

// The plan a row of the click table promises.
Effects PlanOf(const ClickRoute& route) {
  // Effect type and command come straight from the route; the argument adds the rest. A SkipBack
  // route thus ends with number -5000, no flag, no popup and no name.
  FmxActionEffect effect = E(route.effect);
  effect.command = route.command;
  for (const ArgumentFields& fields : kArgumentFields) {
    if (fields.argument != route.argument) continue;
    effect.number = fields.number;
    effect.flag = fields.flag;
    effect.popup = fields.popup;
    effect.name = fields.name;
  }
  return {effect};
}

// Every row names a node of the main form, once, and a click or a double click on it (or an
// action of a kind outside the known ones) gives the row's plan.
TEST(FmxActionController, EveryClickRouteNamesANodeOfTheMainFormAndGivesItsEffect) {
  // Declared before the scenes, so it is destroyed after them.
  test::AssetFormServices forms;
  std::vector<test::SceneHandle> main_form;
  for (const test::FormScene& scene : test::kFormScenes) {
    // The main form is spread over several scenes, so a node may be found in whichever of them
    // holds it.
    if (scene.file == test::kMainForm) main_form.push_back(test::LoadAssetScene(forms, scene));
  }
  const auto in_main_form = [&](std::string_view node) {
    return std::any_of(main_form.begin(), main_form.end(), [&](const test::SceneHandle& scene) {
      // A scene that did not load counts as not holding the node. The copy into std::string
      // supplies the terminating zero that a string_view does not promise.
      return scene != nullptr && ui::fmx::detail::find_scene_node(scene.get(), std::string(node).c_str()) != nullptr;
    });
  };
  std::set<std::string_view> seen;
  for (const ClickRoute& route : player_core::kClickRoutes) {
    EXPECT_TRUE(in_main_form(route.node)) << route.node << " is in no panel of the main form";
    // The insertion reports false for a name already in the set, which is how a second row for one
    // node is caught.
    EXPECT_TRUE(seen.insert(route.node).second) << route.node << " has two rows";
    for (ActionKind kind : {ActionKind::Click, ActionKind::DoubleClick, static_cast<ActionKind>(77)}) {
      // A fresh state for each kind, since routing may change it: a button that inverts a setting
      // would otherwise give a different plan the second time.
      PlayerState state;
      EXPECT_EQ(Route(state, Make(kind, std::string(route.node).c_str())), PlanOf(route))
          << route.node << " kind " << static_cast<int>(kind);
    }
  }
}

// The table's facts that do not follow from its rows alone.
TEST(FmxActionController, ClickRoutesPairTheirButtons) {
  const auto route_of = [](std::string_view node) {
    for (const ClickRoute& route : player_core::kClickRoutes) {
      if (route.node == node) return route;
    }
    // Marks the test as failed but lets it go on, so the lambda still has to return something: an
    // empty route.
    ADD_FAILURE() << node << " has no row";
    return ClickRoute{};
  };
  namespace names = ui::fmx::main_form;
  for (const auto& [first, second] : {std::pair{names::kBtPlay, names::kBtPause},
                                      std::pair{names::kBtBack, names::kBtStep},
                                      std::pair{names::kBtSizeUp, names::kBtSizeDown}}) {
    // Paired buttons share an effect type and differ, if at all, in their command or argument, as
    // the size buttons do.
    EXPECT_EQ(route_of(first).effect, route_of(second).effect) << first << " and " << second;
  }
  EXPECT_EQ(route_of(names::kBtPlay).command, route_of(names::kBtPause).command);
  EXPECT_EQ(route_of(names::kBtBack).argument, ClickArgument::SkipBack);
  EXPECT_EQ(route_of(names::kBtSizeUp).command, player_core::MenuCommandKind::SizeUp);
  EXPECT_EQ(route_of(names::kBtSizeDown).command, player_core::MenuCommandKind::SizeDown);
}

TEST(FmxActionController, UnknownControlsDoNothing) {
  // Names are exact: another case or a longer name is an unknown control.
  for (const char* name : {"btplay", "BtPlay ", "NoSuchControl", ""}) {
    for (ActionKind kind : {ActionKind::Click, ActionKind::DoubleClick, static_cast<ActionKind>(77)}) {
      PlayerState state;
      // The plan must be empty for double clicks and the unknown kind too, so no kind has a
      // fallback for strange names.
      EXPECT_EQ(Route(state, Make(kind, name)), Effects{}) << name << " kind " << static_cast<int>(kind);
    }
  }
}

TEST(FmxActionController, OnlyTheSkipButtonsAskForTheStep) {
  PlayerState state;
  FakeServices services;
  services.step_ms = 12000;
  // The back button negates the step: 12000 becomes -12000.
  EXPECT_EQ(Route(state, Make(ActionKind::Click, "BtBack"), services),
            (Effects{Numbered(Type::SeekRelative, -12000)}));
  EXPECT_EQ(services.step_calls, 1);
  // The plans of these two calls are ignored; they are made only to show that the step counter
  // stays at 1.
  Route(state, Make(ActionKind::Click, "BtPlay"), services);
  Route(state, Make(ActionKind::Change, "SliderBright", 0.3), services);
  EXPECT_EQ(services.step_calls, 1);
  EXPECT_EQ(services.list_calls, 0);
  EXPECT_EQ(services.spdif_calls, 0);
}

// The narrator's 77.5 becomes 78 and -2.5 becomes -3, so halves are rounded away from zero. An
// empty plan has two meanings here: a colour slider writes its setting without an effect, as the
// end of the test shows, while an unknown name does nothing.
TEST(FmxActionController, ValueChangesWriteTheSettingsAndSayWhatChanged) {
  struct Case {
    const char* name;
    double value;
    Effects want;
  } cases[] = {
      {"SliderBright", 0.25, {}},
      {"SliderContrast", -0.5, {}},
      {"SliderSaturation", 2.5, {}},
      {"SliderVolumeAI", 77.5,
       {Numbered(Type::NarratorVolumeChanged, 78)}},
      // The narrator's volume is rounded but not held to 0..200.
      {"SliderVolumeAI", 250.4,
       {Numbered(Type::NarratorVolumeChanged, 250)}},
      {"SliderVolumeAI", -2.5,
       {Numbered(Type::NarratorVolumeChanged, -3)}},
      {"NapisyWielkosc", 3,
       {E(Type::SubtitleSettingsChanged), E(Type::SubtitleStyleChanged)}},
      {"NapisyPoziom", 3,
       {E(Type::SubtitleSettingsChanged), E(Type::SubtitleStyleChanged)}},
      {"NapisyObwodka", 3,
       {E(Type::SubtitleSettingsChanged), E(Type::SubtitleStyleChanged)}},
      {"ColorPanelSubtitle", 4294967295.0,
       {E(Type::SubtitleSettingsChanged), E(Type::SubtitleStyleChanged)}},
      {"PanelOSDTextColorPanel", 1, {E(Type::OsdTextColorChanged)}},
      {"PanelOSDTimeColorPanel", 1, {E(Type::OsdTimeColorChanged)}},
      {"SliderUnknown", 1, {}},
      // A click name changes nothing as a value change.
      {"BtPlay", 1, {}},
  };
  for (const auto& c : cases) {
    PlayerState state;
    // Only SliderVolume may touch the main volume, and it is not in this table; the narrator's
    // slider has a similar name and must leave it alone.
    const int volume_before = state.settings.volume;
    EXPECT_EQ(Route(state, Make(ActionKind::Change, c.name, c.value)), c.want) << c.name << " " << c.value;
    EXPECT_EQ(state.settings.volume, volume_before) << c.name;
  }

  // Colour values are stored as given, without limits.
  PlayerState state;
  // All three go into one state, so a slider that wrote into another's field would be noticed. The
  // values are exact in binary, which allows comparison without a tolerance.
  Route(state, Make(ActionKind::Change, "SliderBright", -7.5));
  Route(state, Make(ActionKind::Change, "SliderContrast", 9.25));
  Route(state, Make(ActionKind::Change, "SliderSaturation", 0.125));
  EXPECT_EQ(state.settings.brightness, -7.5);
  EXPECT_EQ(state.settings.contrast, 9.25);
  EXPECT_EQ(state.settings.saturation, 0.125);
}

// The effect carries the old volume in number and the new one in number2: 250.4 over a volume of
// 150 gives 150 and 200. The limits must apply before the conversion to an integer, because
// converting 1e300 or NaN directly is undefined; NaN ends as 0.
TEST(FmxActionController, TheVolumeSliderRoundsHalvesAwayAndHoldsTheVolumeTo0To200) {
  struct Case {
    int before;
    double value;
    int stored;
  } cases[] = {
      {150, 250.4, 200}, {150, -3, 0},     {150, 0.5, 1},  {150, 99.5, 100}, {150, 99.49, 99},
      {0, 200, 200},     {20, 1e300, 200}, {20, -1e300, 0}, {20, std::nan(""), 0},
  };
  for (const auto& c : cases) {
    PlayerState state;
    state.settings.volume = c.before;
    FakeServices services;
    EXPECT_EQ(Route(state, Make(ActionKind::Change, "SliderVolume", c.value), services),
              (Effects{Numbered(Type::VolumeChanged, c.before, c.stored)}))
        << c.value;
    EXPECT_EQ(state.settings.volume, c.stored) << c.value;
    // The output is asked about once for each slider change.
    EXPECT_EQ(services.spdif_calls, 1);
  }
}

// A blocked output gives neither an effect nor a new stored volume, so the setting stays in step
// with what is heard.
TEST(FmxActionController, ABlockedOutputLeavesTheVolumeAlone) {
  PlayerState state;
  state.settings.volume = 120;
  FakeServices services;
  services.spdif_blocked = true;
  EXPECT_EQ(Route(state, Make(ActionKind::Change, "SliderVolume", 30), services),
            Effects{});
  EXPECT_EQ(state.settings.volume, 120);
}

TEST(FmxActionController, NoneDragAndPopupKindsHaveFixedPlansWhateverTheName) {
  for (const char* name : {"SliderPos", "BtPlay", "", "anything"}) {
    PlayerState state;
    EXPECT_TRUE(Route(state, Make(ActionKind::None, name, 0.5)).empty()) << name;

    // The fraction goes on unclamped: the root clamps it.
    FmxActionEffect seek = E(Type::SeekToFraction);
    // Set by hand because no helper fills the value field.
    seek.value = 1.75;
    EXPECT_EQ(Route(state, Make(ActionKind::Slider, name, 1.75)),
              (Effects{seek, Numbered(Type::WakePanels, 1)}))
        << name;

    FmxActionEffect wake = Numbered(Type::WakePanels, 1);
    // The flag is what tells the wake-up after a popup menu from the one after a slider drag,
    // which has the same number.
    wake.flag = true;
    // The control's name becomes the menu's name unchanged, even when it is empty or belongs to a
    // button.
    EXPECT_EQ(Route(state, Make(ActionKind::Popup, name)), (Effects{Menu(name), wake})) << name;
  }
}

// Both calls share one state, so the first turns the setting on and the second turns it off again.
// Together they cover the normal and the flat button, and a single and a double click.
TEST(FmxActionController, AlwaysOnTopInvertsAndCarriesTheNewValue) {
  PlayerState state;
  EXPECT_EQ(Route(state, Make(ActionKind::Click, "btAlwaysOnTop")),
            (Effects{Flagged(Type::SetAlwaysOnTop, true)}));
  EXPECT_TRUE(state.always_on_top);
  EXPECT_EQ(Route(state, Make(ActionKind::DoubleClick, "btAlwaysOnTopFlat")),
            (Effects{Flagged(Type::SetAlwaysOnTop, false)}));
  EXPECT_FALSE(state.always_on_top);
}

// The controller asks whether the panel is visible at the start and, unless it only hides the
// panel, once more before deciding on the toggle. With answers false and false the plan shows the
// panel; with false and true it is already open, so toggling would close it and the plan only
// refreshes.
TEST(FmxActionController, TheRadioButtonSwitchesTheListPanelToTheRadioList) {
  struct Case {
    const char* what;
    std::deque<bool> visible;  // answers in turn
    // 1 means that the panel holds the radio list, 0 the file list.
    int32_t radio_shown;
    int radio_rows;
    Effects want;
    // Expected number of visibility questions: hiding is settled after the first one.
    int calls;
  } cases[] = {
      {"visible with the radio list: hide", {true}, 1, 3, {E(Type::ToggleListPanel)}, 1},
      {"visible with the file list, rows loaded", {true, true}, 0, 3, {E(Type::RefreshListPanel)}, 2},
      {"visible with the file list, no rows", {true, true}, 0, 0, {Command(MenuCommandKind::LoadRadioCatalogue)}, 2},
      {"hidden, rows loaded: show", {false, false}, 1, 3, {E(Type::RefreshListPanel), E(Type::ToggleListPanel)}, 2},
      {"hidden, no rows: load and show", {false, false}, 0, 0,
       {Command(MenuCommandKind::LoadRadioCatalogue), E(Type::ToggleListPanel)}, 2},
      // The second question decides the toggle on its own.
      {"became visible meanwhile", {false, true}, 0, 3, {E(Type::RefreshListPanel)}, 2},
  };
  for (const auto& c : cases) {
    PlayerState state;
    state.radio_list_shown = c.radio_shown;
    state.radio_rows = Rows(c.radio_rows);
    FakeServices services;
    // Copied into the services because each answer is removed as it is given.
    services.list_visible_answers = c.visible;
    EXPECT_EQ(Route(state, Make(ActionKind::Click, "btShowRadio"), services), c.want) << c.what;
    // The radio list stays chosen in all the cases, including the one that hides the panel.
    EXPECT_EQ(state.radio_list_shown, 1) << c.what;
    EXPECT_EQ(services.list_calls, c.calls) << c.what;
  }
}

TEST(FmxActionController, ListGridPressesGoThroughThePlaylistController) {
  // File list without a source document: a press selects, a double press opens.
  {
    PlayerState state;
    state.file_playlist = Rows(4);
    // The action's value is the row, rounded to the nearest: 2.4 selects row 2 and 2.6 below opens
    // row 3. A double press selects as well, but its plan has no refresh.
    EXPECT_EQ(Route(state, Make(ActionKind::Click, "PlayListOSD", 2.4, 1)), (Effects{E(Type::RefreshListPanel)}));
    EXPECT_EQ(state.playlist_selected_row, 2);
    EXPECT_EQ(Route(state, Make(ActionKind::DoubleClick, "PlayListOSD", 2.6, 1)), (Effects{OpenRow(3)}));
    EXPECT_EQ(state.playlist_selected_row, 3);
  }
  // Radio list: a press opens the radio row after the refresh.
  {
    PlayerState state;
    state.radio_list_shown = 1;
    state.radio_rows = Rows(5);
    // The refresh comes first in the plan and the opening second; unlike in the file list, one
    // press is enough.
    EXPECT_EQ(Route(state, Make(ActionKind::Click, "PlayListOSD", 4, 1)),
              (Effects{E(Type::RefreshListPanel), Numbered(Type::OpenRadioRow, 4)}));
    EXPECT_EQ(state.radio_selected_row, 4);
  }
}

TEST(FmxActionController, PlaylistRemoveSavesOnlyWhenSomethingWent) {
  {
    PlayerState state;
    // No rows and no selection: nothing is removed, so no file is written and the panel is not
    // redrawn.
    EXPECT_TRUE(Route(state, Make(ActionKind::Click, "PlaylistRemove")).empty());
  }
  {
    PlayerState state;
    state.file_playlist = Rows(3);
    state.playlist_selected_row = 1;
    // Two of three rows remain, so the playlist is saved but the settings are not. Saving comes
    // before the refresh.
    EXPECT_EQ(Route(state, Make(ActionKind::Click, "PlaylistRemove")),
              (Effects{E(Type::SaveWorkingPlaylist), E(Type::RefreshListPanel)}));
    EXPECT_EQ(state.file_playlist.size(), 2u);
  }
  {
    // The last row goes: the cleared source must reach the saved settings.
    PlayerState state;
    state.file_playlist = Rows(1);
    state.playlist_selected_row = 0;
    EXPECT_EQ(Route(state, Make(ActionKind::Click, "PlaylistRemove")),
              (Effects{E(Type::StoreRepeatAndSave), E(Type::SaveWorkingPlaylist), E(Type::RefreshListPanel)}));
    EXPECT_TRUE(state.file_playlist.empty());
  }
}

TEST(FmxActionController, PlaylistClearAlwaysSavesBothFiles) {
  // Zero rows are tested on purpose: clearing an empty list still gives the full plan, whereas
  // PlaylistRemove gives none when there is nothing to remove.
  for (int rows : {0, 3}) {
    PlayerState state;
    state.file_playlist = Rows(rows);
    EXPECT_EQ(Route(state, Make(ActionKind::Click, "PlaylistClear")),
              (Effects{E(Type::StoreRepeatAndSave), E(Type::SaveWorkingPlaylist), E(Type::RefreshListPanel)}));
    EXPECT_TRUE(state.file_playlist.empty());
  }
}

TEST(FmxActionController, PlaylistPlayOpensTheSelectedRowOrUnfoldsTheSource) {
  {
    PlayerState state;
    state.file_playlist = Rows(3);
    state.playlist_selected_row = 2;
    // Without a source document the selected row opens directly, and no refresh is planned.
    EXPECT_EQ(Route(state, Make(ActionKind::Click, "PlaylistPlay")), (Effects{OpenRow(2)}));
  }
  {
    PlayerState state;
    state.file_playlist = Rows(3);
    state.settings.playlist_source_location = L"/lists/a.pls";
    // With a source location and this flag set, the same button opens no row: it clears the flag
    // and asks for a refresh so that the panel can show the change.
    state.source_row_open = true;
    EXPECT_EQ(Route(state, Make(ActionKind::Click, "PlaylistPlay")), (Effects{E(Type::RefreshListPanel)}));
    EXPECT_FALSE(state.source_row_open);
  }
}

}  // namespace
