// Every form as the player shows it, drawn by the real renderer in Polish and in English at
// scale 1 and 2 into the build tree (form-pictures/, for a person to look at), and checked
// with the renderer's own text measuring: every text fits its control in both languages.
#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/text_keys.h"
#include "core/panel_presentation.h"
#include "core/playlist_panel_logic.h"
#include "core/preview_presentation.h"
#include "core/text_keys.h"
#include "form/layout.h"
#include "form/node_access.h"
#include "host/form_names.h"
#include "platform/posix_settings_services.h"
#include "platform/strict_utf8.h"
#include "platform/text_keys.h"
#include "settings/setup_form_binding.h"
#include "settings/state_paths.h"
#include "settings/text_lookup.h"
#include "settings/ui_language.h"
#include "tests/assets/asset_scenes.h"
#include "tests/assets/form_checks.h"
#include "tests/assets/form_painter.h"
#include "tests/assets/main_window_model.h"
#include "tests/support/temp_dir.h"

namespace test {
namespace {

using player::core::playback_presentation::PlaybackPanels;
using player::core::playback_presentation::ApplyTopPlaybackState;
using player::core::playback_presentation::TimeState;
namespace host_names = tl::form_names;

// Each picture is painted once per scale. PictureName tells only 1 from not 1, so a third scale
// here would overwrite the @2x files.
constexpr float kScales[] = {1, 2};
// These are values for State::sel_lang, so their spelling counts. PictureName and the suite's name
// generator treat whatever is not "Polski" as English, so a third language needs a change in both.
constexpr const char* kLanguages[] = {"Polski", "english"};

std::string PictureName(const std::string& name, const char* language, float scale) {
  return name + (language == std::string_view("Polski") ? "-pl" : "-en") + (scale == 1 ? "@1x.png" : "@2x.png");
}

// The backdrop for the dialogs, handed to the painter as a callback. The size goes unused because
// cairo_paint fills the whole clip area.
void FormBackground(cairo_t* cr, int, int) {
  cairo_set_source_rgb(cr, 0x19 / 255.0, 0x19 / 255.0, 0x19 / 255.0);
  cairo_paint(cr);
}

// The parameter is the UI language. GoogleTest builds a new fixture for each test and language, so
// state_ and the settings folder are not carried from one to the next.
class RenderedFormsTest : public ::testing::TestWithParam<const char*> {
 protected:
  RenderedFormsTest()
      : services_(vlc_lib::platform::Utf8ToWide(AssetsFolder().string().c_str()),
                  vlc_lib::platform::Utf8ToWide(config_.path().string().c_str())) {
    // EXPECT, not ASSERT: a fatal assertion returns from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(player_setup::core::InitializePaths(services_, &state_));
    state_.sel_lang = vlc_lib::platform::Utf8ToWide(GetParam());
    // The language must be in sel_lang by now. No scene is loaded yet, hence the null scenes; the
    // tests translate theirs later through Translate.
    player_setup::core::ApplyLanguage(services_, &state_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  // The scene in the language of the test, as the window helpers translate it.
  void Translate(ui::fmx::Scene* scene, const char* prefix) {
    // The prefix selects the sections of the language file: "Setup" stands for "Setup_Label",
    // "Setup_Button" and so on.
    player_setup::core::ApplySceneLanguage(services_, &state_, scene, prefix);
  }
  // Returning a wstring lets callers append to the text or take c_str() for the length of one
  // call.
  std::wstring Text(const player::platform::KeyedText& text) { return player_setup::core::Text(&state_, text); }
  bool English() const { return GetParam() == std::string_view("english"); }

  // Lays the window out once, measures the texts, then paints both scales from that same layout;
  // only the painter is told the scale. Changes to visibility or text must therefore come before
  // this call.
  void Draw(MainWindowModel& window, const std::string& name, int width, int height, bool video) {
    window.layout(static_cast<float>(width), static_cast<float>(height));
    // Only the panels named here are measured. A new panel with texts of its own has to be added,
    // or it is drawn without being checked.
    for (const char* root : {"PanelTopMenu", "PanelBottomMenu", "PanelSliderVolume", "PanelColorControl",
                             "PanelSetNapisy", "PanelList", "PanelJestNapi", "PanelJestLektor", "PanelOSDText",
                             "PanelOSDTime", "PanelSpeedSize", "PanelOSDTextColor"}) {
      for (const std::string& problem : TextsThatDoNotFit(window.scene(root))) {
        // Not fatal, so one run reports every misfit and still writes the pictures that show them.
        ADD_FAILURE() << name << " " << GetParam() << " " << root << ": " << problem;
      }
    }
    for (const float scale : kScales) {
      cairo_surface_t* picture = painter_.paint(
          width, height, scale, video ? &PaintVideoStandIn : &PaintWindowClear, [&](const FormPainter::Render& render) {
            window.forEachLayer([&](const ui::fmx::Scene& scene) { render(scene, 0, 0); });
          });
      // A fatal assertion leaves only this helper. The test that called Draw carries on, for
      // example with its next picture.
      ASSERT_TRUE(WriteFormPicture(picture, PictureName(name, GetParam(), scale)));
    }
  }

  // The same steps for a form that is a single scene: lay out at the form's size, measure, then
  // paint over the plain backdrop.
  void Draw(ui::fmx::Scene& scene, const std::string& name, int width, int height) {
    ui::fmx::layout_scene(&scene, static_cast<float>(width), static_cast<float>(height), 1);
    for (const std::string& problem : TextsThatDoNotFit(&scene)) {
      ADD_FAILURE() << name << " " << GetParam() << ": " << problem;
    }
    for (const float scale : kScales) {
      cairo_surface_t* picture = painter_.paint(width, height, scale, &FormBackground,
                                                [&](const FormPainter::Render& render) { render(scene, 0, 0); });
      ASSERT_TRUE(WriteFormPicture(picture, PictureName(name, GetParam(), scale)));
    }
  }

  // Gives each test its own translated window. The model uses the fixture's renderer, which
  // outlives it because the window is local to the test body.
  std::unique_ptr<MainWindowModel> MainWindow() {
    auto window = std::make_unique<MainWindowModel>(painter_.renderer());
    for (const std::string_view root : MainWindowModel::kDrawOrder) {
      Translate(window->scene(root), "Screen");
    }
    DisableUnsupported(window->scene("PanelTopMenu"), host_names::kTopBarAllowed);
    DisableUnsupported(window->scene("PanelBottomMenu"), host_names::kBottomBarAllowed);
    DisableUnsupported(window->scene("PanelSliderVolume"), host_names::kVolumePopupAllowed);
    return window;
  }

  FormPainter painter_;
  // Must stay declared before services_: members are initialised in this order, and the
  // constructor passes config_.path() to services_.
  TempDir config_;
  player::platform::PosixSettingsServices services_;
  player_setup::State state_;
};

TEST_P(RenderedFormsTest, MainWindowBeforeAnythingOpens) {
  auto window = MainWindow();
  window->setStatusText(Text(tl::app::text_keys::kOpenMediaHint));
  Draw(*window, "main-start", 704, 396, false);
}

TEST_P(RenderedFormsTest, MainWindowWhilePlaying) {
  auto window = MainWindow();
  window->show("ImageTOLLogo", false);
  // Laid out already here, at the size Draw uses later, because the bounds of the bottom panel are
  // read below to place the hint.
  window->layout(1280, 720);
  ApplyTopPlaybackState(window->scene("PanelTopMenu"), L"Wakacje nad morzem 2024.mkv");
  // The sample values agree with each other: 1234000 of 3630000 is about 0.34 and leaves 2396000.
  // Taken as milliseconds, 1234000 is 20:34, the time the hint shows.
  PlaybackPanels().ShowBottom(window->scene("PanelBottomMenu"), true, true, 0.34, 0,
                              TimeState{1234000, 3630000, 2396000}, L"");
  // Pressed without the second flag; a settings file with both repeat1 and repeat2 sets the two
  // together.
  ui::fmx::set_node_button_state(window->scene("PanelBottomMenu"), "BtRepeat", true, false);
  window->show("PanelList", true);
  player_core::PlaylistPresentation list;
  list.rows = {{L"0", L"Wakacje nad morzem 2024.mkv"},
               {L"1", L"Koncert noworoczny.mp4"},
               {L"0", L"Dokument o pszczołach.avi"},
               {L"1", L"Wywiad.webm"}};
  list.selected_row = 0;
  list.toolbar_visible = list.check_column_visible = true;
  list.remove_enabled = list.clear_enabled = list.save_enabled = list.play_enabled = list.next_enabled = true;
  player_core::ApplyPlaylistPresentation(window->scene("PanelList"), list);
  window->show("PanelSpeedSize", true);
  // The seek hint above the slider, placed as the host places it for a time-only hint.
  ui::fmx::Scene* hint = window->scene("SliderPosHint");
  ui::fmx::set_node_text(hint, "SliderPosHintTime", L"20:34");
  // The 185 is also the hint's height in the placement and size calls below, so the three must
  // change together.
  const auto geometry = player::core::preview_presentation::ComputeSliderPreviewGeometry(185, 16.0f / 9.0f);
  float l, t, r, b;
  // Only the top edge is used, as the height the hint is placed against. The assertion matters
  // because the four floats have no value if the lookup fails.
  ASSERT_TRUE(ui::fmx::get_node_bounds(window->scene("PanelBottomMenu"), "PanelBottomMenu", &l, &t, &r, &b));
  // 1280 has to match the width the window was laid out with.
  const auto place = player::core::preview_presentation::PlanSliderPreviewPlacement(460, t, geometry.panelWidth, 185, 1280);
  ui::fmx::set_node_size(hint, "SliderPosHint", geometry.panelWidth, 185);
  ui::fmx::set_node_size(hint, "SliderPosHintTime", geometry.panelWidth, geometry.timeHeight);
  ui::fmx::set_node_margins(hint, "SliderPosHintTime", 0, 0, 0, geometry.calloutHeight);
  ui::fmx::set_node_font_size(hint, "SliderPosHintTime", geometry.fontSize);
  ui::fmx::set_node_position(hint, "SliderPosHint", place.x, place.y);
  ui::fmx::set_node_callout_offset(hint, "SliderPosHint", place.arrowOffset);
  window->show("SliderPosHint", true);
  Draw(*window, "main-playing", 1280, 720, true);
}

TEST_P(RenderedFormsTest, MainWindowWithItsSettingsPanels) {
  auto window = MainWindow();
  window->show("ImageTOLLogo", false);
  window->show("PanelSliderVolume", true);
  window->show("PanelSetNapisy", true);
  ui::fmx::set_node_visible(window->scene("PanelOSDText"), "PanelOSDTextSet", true);
  window->setStatusText(Text(player_core::text_keys::kVolumeLabel) + L": 150%");
  window->show("PanelOSDTextColor", true);
  window->show("PanelOSDTime", true);
  ui::fmx::set_node_text(window->scene("PanelOSDTime"), "OSDTime", L"01:02:03");
  ui::fmx::set_node_visible(window->scene("PanelOSDTime"), "PanelOSDTimeSet", true);
  ui::fmx::set_node_visible(window->scene("PanelOSDTime"), "PanelOSDTimeColor", true);
  Draw(*window, "main-subtitle-panel", 1280, 720, true);
  // Swaps the subtitle panel for the colour panel; the other panels stay open in the second
  // picture.
  window->show("PanelSetNapisy", false);
  window->show("PanelColorControl", true);
  Draw(*window, "main-colour-panel", 1280, 720, true);
}

TEST_P(RenderedFormsTest, MainWindowWithItsNotices) {
  auto window = MainWindow();
  window->show("ImageTOLLogo", false);
  window->show("PanelJestNapi", true);
  window->show("PanelJestLektor", true);
  Draw(*window, "main-notices", 704, 396, true);
}

TEST_P(RenderedFormsTest, SettingsFormOnEachTab) {
  SceneHandle setup = LoadAssetScene(painter_.renderer(), kSetupForm, "frmSetup");
  ASSERT_NE(setup, nullptr);
  // Filled from a first start's record, then translated, as the settings store does.
  state_.sub_lang = L"pl";
  // Both content languages stay Polish in the English run too; only the UI language follows the
  // parameter.
  state_.lector_lang = L"pl";
  player_setup::core::ApplyStateToSetupScene(services_, state_, setup.get());
  Translate(setup.get(), "Setup");
  DisableUnsupported(setup.get(), host_names::kSetupFormAllowed);
  // The program writes this text itself, so it is set after Translate and the translation cannot
  // replace it.
  ui::fmx::set_node_text(setup.get(), "btnOnline", L"\u2014");
  for (const char* tab : {"TabGeneral", "TabSubtitles", "TabSubtitleServices", "TabRozoziZI", "TabAbout"}) {
    ui::fmx::layout_scene(setup.get(), 640, 480, 1);
    ASSERT_TRUE(ui::fmx::set_active_tab(setup.get(), tab)) << tab;
    Draw(*setup, std::string("settings-") + tab, 640, 480);
  }
}

// The three dialogs are drawn in turn, and one that fails to load ends the test before the later
// ones.
TEST_P(RenderedFormsTest, UrlDialogMessageBoxAndPasswordForm) {
  SceneHandle url = LoadAssetScene(painter_.renderer(), kUrlForm, "OpenUrlDialog");
  ASSERT_NE(url, nullptr);
  Translate(url.get(), "OpenURL");
  ui::fmx::set_node_text(url.get(), "UrlEdit", L"https://radio.example.org/stream.m3u");
  ui::fmx::set_string_grid_rows(url.get(), "UrlHistory",
                                {{L"https://radio.example.org/stream.m3u"}, {L"rtsp://kamera.local/live"}}, -1);
  ui::fmx::set_node_text(url.get(), "LStatus", Text(player_core::text_keys::kUrlInvalid).c_str());
  ui::fmx::set_node_text_color(url.get(), "LStatus", 0xFFFF5A5A);
  Draw(*url, "url-dialog", 600, 268);

  SceneHandle message = LoadAssetScene(painter_.renderer(), kMessageForm, "GenericMessage");
  ASSERT_NE(message, nullptr);
  Translate(message.get(), "GenericMessage");
  // The English text of this question contains a line break, so the box is checked with more than
  // one line.
  ui::fmx::set_node_text(message.get(), "MessageText",
                         Text(player::platform::text_keys::kChangeServiceLanguages).c_str());
  ui::fmx::set_node_text(message.get(), "ConfirmAccept", Text(player::platform::text_keys::kConfirmYes).c_str());
  ui::fmx::set_node_text(message.get(), "ConfirmCancel", Text(player::platform::text_keys::kConfirmNo).c_str());
  Draw(*message, "message-box", 560, 260);

  SceneHandle password = LoadAssetScene(painter_.renderer(), kPasswordForm, "PasswordDlg");
  ASSERT_NE(password, nullptr);
  Translate(password.get(), "Password");
  ui::fmx::set_node_text(password.get(), "Password", L"sekret");
  Draw(*password, "password-set", 309, 130);
}

// Runs every TEST_P above once per language. The generator's names end the test names, as in
// "MainWindowWithItsNotices/Polish"; GoogleTest accepts only letters, digits and underscores
// there, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Languages, RenderedFormsTest, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param == std::string_view("Polski") ? "Polish" : "English"); });

}  // namespace
}  // namespace test
