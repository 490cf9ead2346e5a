// The helpers that work on the form user interface, over the committed forms in a real SDL
// window on a private X server: the panel effects of form actions, the timeline hint's layout
// and the UI language of the forms and form windows.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/picture_settings_presentation.h"
#include "core/player_state.h"
#include "core/playlist_panel_logic.h"
#include "form/node.h"
#include "form/node_access.h"
#include "host/form_names.h"
#include "host/shared_ui_panels.h"
#include "host/late_scene_record.h"
#include "host/sdl_language.h"
#include "host/sdl_panel_actions.h"
#include "host/timeline_preview_layout.h"
#include "platform/posix_settings_services.h"
#include "settings/settings_store.h"
#include "tests/host/shared_fmx_ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace tl {
namespace {

using player_core::FmxActionEffect;
using player_core::FmxActionEffectType;
using player_core::PopupPanelKind;

// The English of the committed translation file, with the window titles it leaves to settings.
void UseEnglish(player_setup::State& settings) {
  settings.sel_lang = L"English";
  const std::wstring languages = (test::AssetsFolder() / "Lang").wstring() + L"/";
  ASSERT_LT(languages.size(), player_setup::kSettingsPathCapacity);
  languages.copy(settings.language_dir, languages.size());
  settings.settings_title = L"Tolvane - Settings";
  settings.translations["OpenUrlTitle"] = L"Tolvane - Open URL";
  settings.translations["PasswordTitle"] = L"Password";
}

// Every node of the scene, parent before children: name, text, shown, enabled, and what a
// control holds (value, tick, colour, chosen item, grid rows and the chosen row).
using NodeState = std::tuple<std::string, std::wstring, bool, bool, double, bool, uint32_t, int32_t,
                             std::vector<std::vector<std::wstring>>, int32_t>;
void CollectNodes(const ui::fmx::detail::Node* node, std::vector<NodeState>& out) {
  if (node == nullptr) return;
  out.emplace_back(node->name, node->text, node->visible, node->enabled, node->value, node->is_checked, node->color,
                   node->item_index, node->grid_rows, node->row);
  for (const auto& child : node->children) CollectNodes(child.get(), out);
}
std::vector<NodeState> NodeStates(const ui::fmx::Scene* scene) {
  std::vector<NodeState> out;
  if (scene != nullptr) CollectNodes(scene->root.get(), out);
  return out;
}

class HostFormsTest : public test::SharedFmxUiTest {
 protected:
  bool Apply(FmxActionEffectType type, PopupPanelKind popup = PopupPanelKind::None, bool flag = false,
             int32_t number = 0) {
    FmxActionEffect effect;
    effect.type = type;
    effect.popup = popup;
    effect.flag = flag;
    effect.number = number;
    return ApplySdlPanelAction(*ui, state, effect);
  }
  void Run(PanelWork work) { work(*ui, state); }
  std::map<SharedUiPanel, bool> Visibility() const {
    std::map<SharedUiPanel, bool> shown;
    for (const auto& [panel, scene] : ui->panels()) shown[panel] = ui->visible(panel);
    return shown;
  }
  ui::fmx::Scene* Scene(SharedUiPanel panel) { return ui->loadedScene(panel); }

  player_core::PlayerState state;
};

TEST_F(HostFormsTest, PopupPanelsToggleByKindAndUnknownKindsAreLeftToTheRoot) {
  const auto before = Visibility();
  EXPECT_FALSE(Apply(FmxActionEffectType::TogglePopupPanel, PopupPanelKind::None));
  EXPECT_FALSE(Apply(FmxActionEffectType::TogglePopupPanel, static_cast<PopupPanelKind>(4)));
  EXPECT_EQ(Visibility(), before);
  const struct {
    PopupPanelKind kind;
    SharedUiPanel panel;
  } cases[] = {{PopupPanelKind::ColorControl, SharedUiPanel::PanelColorControl},
               {PopupPanelKind::Volume, SharedUiPanel::PanelSliderVolume},
               {PopupPanelKind::SubtitleSettings, SharedUiPanel::PanelSetNapisy}};
  for (const auto& c : cases) {
    const bool was = ui->visible(c.panel);
    EXPECT_TRUE(Apply(FmxActionEffectType::TogglePopupPanel, c.kind));
    EXPECT_NE(ui->visible(c.panel), was) << static_cast<int>(c.kind);
    EXPECT_TRUE(Apply(FmxActionEffectType::TogglePopupPanel, c.kind));
    EXPECT_EQ(ui->visible(c.panel), was) << static_cast<int>(c.kind);
  }
}

TEST_F(HostFormsTest, OverlayStateEffectsAndTheEffectsLeftToOthers) {
  for (const auto type : {FmxActionEffectType::RunCommand, FmxActionEffectType::VolumeChanged,
                          FmxActionEffectType::ToggleListPanel, FmxActionEffectType::ShowPopupMenu}) {
    EXPECT_FALSE(Apply(type)) << static_cast<int>(type);
  }
  const int32_t start = state.osd.label_time_mode;
  for (int i = 0; i < 3; ++i) Run(CycleTimeLabel);
  EXPECT_EQ(state.osd.label_time_mode, start);
  Run(CycleTimeLabel);
  EXPECT_EQ(state.osd.label_time_mode, (start + 1) % 3);

  now = 50000;
  EXPECT_TRUE(Apply(FmxActionEffectType::WakePanels, PopupPanelKind::None, true, 0));
  EXPECT_GT(state.osd.top_wake_until_ms, now);
  EXPECT_EQ(state.osd.bottom_wake_until_ms, 0u);
  EXPECT_TRUE(Apply(FmxActionEffectType::WakePanels, PopupPanelKind::None, false, 7));
  EXPECT_GT(state.osd.bottom_wake_until_ms, now);
}

TEST_F(HostFormsTest, OsdTextAndTimePanelsTakeTheirColoursAndSettings) {
  ui::fmx::Scene* text = Scene(SharedUiPanel::PanelOSDText);
  ui::fmx::Scene* time = Scene(SharedUiPanel::PanelOSDTime);
  ui::fmx::set_node_color(Scene(SharedUiPanel::PanelOSDTextColor), "PanelOSDTextColorPanel", 0xFF11AA33);
  EXPECT_TRUE(Apply(FmxActionEffectType::OsdTextColorChanged));
  uint32_t color = 0;
  ASSERT_TRUE(ui::fmx::get_node_text_color(text, "OSDText", &color));
  EXPECT_EQ(color, 0xFF11AA33u);
  ui::fmx::set_node_color(time, "PanelOSDTimeColorPanel", 0xFF2244CC);
  EXPECT_TRUE(Apply(FmxActionEffectType::OsdTimeColorChanged));
  ASSERT_TRUE(ui::fmx::get_node_text_color(time, "OSDTime", &color));
  EXPECT_EQ(color, 0xFF2244CCu);

  for (int i = 0; i < 2; ++i) {
    Run(ToggleOsdTextSettings);
    bool shown = !state.osd.osd_text_settings_open;
    ASSERT_TRUE(ui::fmx::get_node_visible(text, "PanelOSDTextSet", &shown));
    EXPECT_EQ(shown, state.osd.osd_text_settings_open);
  }
  const bool colorPanel = ui->visible(SharedUiPanel::PanelOSDTextColor);
  Run(ToggleOsdTextColorPanel);
  EXPECT_NE(ui->visible(SharedUiPanel::PanelOSDTextColor), colorPanel);
  bool before = false;
  bool after = false;
  ASSERT_TRUE(ui::fmx::get_node_visible(time, "PanelOSDTimeColor", &before));
  Run(ToggleOsdTimeColorPanel);
  ASSERT_TRUE(ui::fmx::get_node_visible(time, "PanelOSDTimeColor", &after));
  EXPECT_NE(after, before);
}

TEST_F(HostFormsTest, TheTimelineHintIsAPictureTallOrFortyFourUnitsWithoutOne) {
  ui::fmx::Scene* hint = Scene(SharedUiPanel::SliderPosHint);
  float top = 0, bottom = 0, left = 0, right = 0;
  for (const int setting : {125, 300, 1000}) {
    const TimelinePreviewLayout layout =
        TimelinePreview().Layout(*ui, setting, 16.0f / 9, 640, 0, 1280, 720, 61000, 3600000, false);
    ASSERT_TRUE(ui::fmx::get_node_bounds(hint, "SliderPosHint", &left, &top, &right, &bottom));
    EXPECT_FLOAT_EQ(bottom - top, 44) << setting;
    EXPECT_FLOAT_EQ(right - left, layout.geometry.panelWidth) << setting;
    bool picture = true;
    ASSERT_TRUE(ui::fmx::get_node_visible(hint, "ImagePreview", &picture));
    EXPECT_FALSE(picture);
  }
  const TimelinePreviewLayout layout =
      TimelinePreview().Layout(*ui, 1000, 16.0f / 9, 1270, 0, 1280, 720, 61000, 3600000, true);
  ASSERT_TRUE(ui::fmx::get_node_bounds(hint, "SliderPosHint", &left, &top, &right, &bottom));
  EXPECT_FLOAT_EQ(bottom - top, 420);  // the setting, clamped
  EXPECT_FLOAT_EQ(left, layout.x);
  EXPECT_FLOAT_EQ(top, layout.y);
  EXPECT_LE(right, 1280 - 8 + 0.5f);  // kept off the window's right edge
  std::wstring text;
  ASSERT_TRUE(ui::fmx::get_node_text(hint, "SliderPosHintTime", &text));
  EXPECT_EQ(text, L"00:01:01");
}

TEST_F(HostFormsTest, TheLanguageReachesEveryFormAndTheFormWindowTitles) {
  test::TempDir config;
  player::platform::PosixSettingsServices services(test::AssetsFolder().wstring(), config.path().wstring());
  player_setup::State settings;
  UseEnglish(settings);
  std::map<SharedUiPanel, std::string> titles;
  ApplySdlLanguage(services, settings, *ui,
                   [&titles](SharedUiPanel panel, const std::string& title) { titles[panel] = title; });
  EXPECT_EQ(titles, (std::map<SharedUiPanel, std::string>{{SharedUiPanel::OpenUrlDialog, "Tolvane - Open URL"},
                                                          {SharedUiPanel::SettingsForm, "Tolvane - Settings"},
                                                          {SharedUiPanel::PasswordDlg, "Tolvane \xe2\x80\x94 Password"}}));
  const struct {
    SharedUiPanel panel;
    const char* node;
    const wchar_t* text;
  } translated[] = {{SharedUiPanel::OpenUrlDialog, "BtCancel", L"Cancel"},
                    {SharedUiPanel::GenericMessage, "ConfirmCancel", L"No"},
                    {SharedUiPanel::PanelJestNapi, "btnSubDown", L"Subtitles found for this movie \u2014 click to download"}};
  for (const auto& t : translated) {
    std::wstring text;
    ASSERT_TRUE(ui::fmx::get_node_text(Scene(t.panel), t.node, &text)) << t.node;
    EXPECT_EQ(text, t.text) << t.node;
  }
  ASSERT_TRUE(ui->textLookup());
  EXPECT_EQ(ui->textLookup()({"OpenUrlTitle", L"Tolvane - Otwórz URL"}), L"Tolvane - Open URL");
}

// Polish, once chosen, waits for the next start: the forms shown keep their language till
// then, and a form read for the first time meanwhile takes the same one.
TEST_F(HostFormsTest, AFormReadWhilePolishWaitsForTheRestartTakesTheLanguageTheOthersShow) {
  test::TempDir config;
  player::platform::PosixSettingsServices settingsServices(test::AssetsFolder().wstring(), config.path().wstring());
  player_setup::State settings;
  UseEnglish(settings);
  ApplySdlLanguage(settingsServices, settings, *ui, {});
  settings.sel_lang = L"Polski";  // as the language change leaves the record until the restart
  ASSERT_EQ(ui->scene(SharedUiPanel::OpenUrlDialog), nullptr) << "not read yet";
  std::wstring cancel;
  ASSERT_TRUE(ui::fmx::get_node_text(Scene(SharedUiPanel::OpenUrlDialog), "BtCancel", &cancel));
  EXPECT_EQ(cancel, L"Cancel");
}

// The panel table walked against the committed forms: each row's root is in its file and
// loads at the row's design size, only the rows of a window of their own are forms, and a
// panel left to its first use and read after the language changed and the record was read is
// the panel the start would have read, filled and translated: the same texts, values, rows,
// hidden nodes and disabled controls.
TEST_F(HostFormsTest, EachPanelRowIsItsFormAndAPanelReadLateIsThePanelReadAtStart) {
  test::TempDir config;
  player::platform::PosixSettingsServices settingsServices(test::AssetsFolder().wstring(), config.path().wstring());
  player_setup::State& settings = state.settings;
  UseEnglish(settings);
  // A stored record unlike the forms' own values, and a playlist with its second row chosen.
  settings.brightness = 2.4;
  settings.contrast = -0.5;
  settings.saturation = 1.8;
  settings.font_vol = 140;
  settings.vertical_percent = 90;
  settings.font_shadow = 6;
  settings.font_color = 0xFF22CC44;
  state.file_playlist = {{L"", L"First", L"/media/first.mkv"}, {L"", L"Second", L"/media/second.mkv"}};
  state.playlist_selected_row = 1;
  // The settings form's general options, subtitle language and voice-over account.
  settings.one_window = true;
  settings.full_screen_start = true;
  settings.skip_back_time = 9;
  settings.sub_lang = L"de";
  settings.lector_lang = L"nl";
  settings.lector_user_email = L"ktos@example.com";
  settings.lector_user_code = L"1234";
  settings.lector_insert_audio_track = true;
  settings.ai_track_volume_div = 70;
  // What the voice-over presenter writes into its tab at every pass, after the translation.
  const auto voiceOverStatus = [](LateFill fill, ui::fmx::Scene& scene) {
    if (fill == LateFill::kSettingsRecord) ui::fmx::set_node_text(&scene, "LRozoziZIStatus", L"Gotowe!");
    // And the root the volume popup's sliders.
    if (fill == LateFill::kVolumeLevels) ui::fmx::set_node_value(&scene, "SliderVolume", 37);
  };
  // The address history given while the dialog was not read yet.
  const std::vector<std::wstring> history = {L"http://127.0.0.1/a.m3u", L"http://127.0.0.1/b.mp3"};

  SharedFmxUi atStart(services, main, test::AssetPath(form_names::kMainFormFile),
                      test::AssetPath(form_names::kUrlFormFile), devices, SharedFmxUi::Loading::AllAtStart);
  // What the start writes into the forms it loaded: the record, the subtitle style, the playlist.
  player_setup::core::SettingsRead stored;
  stored.stored = true;
  player_setup::core::ShowSettingsInForms(settingsServices, &settings, stored, atStart.topMenuScene(),
                                          atStart.bottomMenuScene(), atStart.settingsScene(), atStart.colorScene(),
                                          atStart.playlistScene(), atStart.subtitleNoticeScene());
  player::core::playback_presentation::SyncSubtitlePanelSceneFromState(settings, atStart.subtitleSettingsScene());
  player_core::ApplyPlaylistPresentation(atStart.playlistScene(),
                                         player_core::BuildPlaylistPresentation(state, settings.repeat2));
  ApplySdlLanguage(settingsServices, settings, atStart, {});
  for (const SharedUiPanelRow& row : kSharedUiPanels) voiceOverStatus(row.lateFill, *atStart.scene(row.panel));
  atStart.refreshUrlHistory(history);

  ui->setLateSceneSettings(std::make_unique<LateSceneRecord>(state, settingsServices, voiceOverStatus));
  ApplySdlLanguage(settingsServices, settings, *ui, {});
  ui->refreshUrlHistory(history);
  ASSERT_NE(atStart.logoScene(), nullptr);
  EXPECT_EQ(atStart.logoScene()->client_width, kLogoForm.designWidth);
  EXPECT_EQ(atStart.logoScene()->client_height, kLogoForm.designHeight);
  int deferred = 0;
  for (const SharedUiPanelRow& row : kSharedUiPanels) {
    SCOPED_TRACE(std::string(row.form.root) + " of " + std::string(row.form.file));
    // Read at start from the row's file: its root is there.
    const ui::fmx::Scene* early = atStart.scene(row.panel);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->client_width, row.form.designWidth);
    EXPECT_EQ(early->client_height, row.form.designHeight);
    EXPECT_EQ(atStart.formScene(row.panel) != nullptr, row.window == PanelWindow::kOwn);
    if (row.load == PanelLoad::kAtStart) {
      EXPECT_NE(ui->scene(row.panel), nullptr);
      continue;
    }
    ++deferred;
    ASSERT_EQ(ui->scene(row.panel), nullptr) << "waits for its first use";
    ui::fmx::Scene* late = ui->loadedScene(row.panel);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(NodeStates(late), NodeStates(early));
  }
  EXPECT_GT(deferred, 0);
  EXPECT_THAT(ui->disabledControls(), ::testing::UnorderedElementsAreArray(atStart.disabledControls()));
  // The translation reached the late ones: the URL dialog's cancel button speaks English.
  std::wstring cancel;
  ASSERT_TRUE(ui::fmx::get_node_text(ui->scene(SharedUiPanel::OpenUrlDialog), "BtCancel", &cancel));
  EXPECT_EQ(cancel, L"Cancel");
  // And the record's values: the picture panel shows the stored brightness.
  double brightness = 0;
  ASSERT_TRUE(ui::fmx::get_node_value(ui->scene(SharedUiPanel::PanelColorControl), "SliderBright", &brightness));
  EXPECT_DOUBLE_EQ(brightness, 2.4);
  // The settings form shows the stored account and the presenter's status.
  std::wstring email, status;
  ASSERT_TRUE(ui::fmx::get_node_text(ui->scene(SharedUiPanel::SettingsForm), "eRozoziZIUserEmail", &email));
  EXPECT_EQ(email, L"ktos@example.com");
  ASSERT_TRUE(ui::fmx::get_node_text(ui->scene(SharedUiPanel::SettingsForm), "LRozoziZIStatus", &status));
  EXPECT_EQ(status, L"Gotowe!");
}

}  // namespace
}  // namespace tl
