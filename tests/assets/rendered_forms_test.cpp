// Pictures of every form as the player shows them, drawn by the real renderer at scale 1 and 2
// into the build tree (form-pictures/), for a person to look at.
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

#include "core/panel_presentation.h"
#include "core/playlist_panel_logic.h"
#include "form/layout.h"
#include "form/node_access.h"
#include "tests/assets/asset_scenes.h"
#include "tests/assets/form_painter.h"
#include "tests/assets/main_window_model.h"

namespace test {
namespace {

using player::core::playback_presentation::ApplyBottomPlaybackState;
using player::core::playback_presentation::ApplyTopPlaybackState;
using player::core::playback_presentation::TimeState;

constexpr float kScales[] = {1, 2};

std::string ScaleSuffix(float scale) { return scale == 1 ? "@1x.png" : "@2x.png"; }

class RenderedFormsTest : public ::testing::Test {
 protected:
  FormPainter painter;
};

void DrawMain(FormPainter& painter, MainWindowModel& window, const std::string& name, int width, int height,
              bool video) {
  window.layout(static_cast<float>(width), static_cast<float>(height));
  for (const float scale : kScales) {
    cairo_surface_t* picture = painter.paint(
        width, height, scale, video ? &PaintVideoStandIn : &PaintWindowClear,
        [&](const FormPainter::Render& render) {
          window.forEachLayer([&](const ui::fmx::Scene& scene) { render(scene, 0, 0); });
        });
    ASSERT_TRUE(WriteFormPicture(picture, name + ScaleSuffix(scale)));
  }
}

TEST_F(RenderedFormsTest, MainWindowBeforeAnythingOpens) {
  MainWindowModel window(painter.renderer());
  window.setStatusText(L"Otwórz plik z menu lub przeciągnij go do okna.");
  DrawMain(painter, window, "main-start", 704, 396, false);
}

TEST_F(RenderedFormsTest, MainWindowWhilePlaying) {
  MainWindowModel window(painter.renderer());
  window.show("ImageTOLLogo", false);
  window.layout(1280, 720);
  ApplyTopPlaybackState(window.scene("PanelTopMenu"), L"Wakacje nad morzem 2024.mkv");
  ApplyBottomPlaybackState(window.scene("PanelBottomMenu"), true, true, 0.34, 0,
                           TimeState{1234000, 3630000, 2396000}, L"");
  ui::fmx::set_node_button_state(window.scene("PanelBottomMenu"), "BtRepeat", true, false);
  window.show("PanelList", true);
  player_core::PlaylistPresentation list;
  list.rows = {{L"0", L"Wakacje nad morzem 2024.mkv"},
               {L"1", L"Koncert noworoczny.mp4"},
               {L"0", L"Dokument o pszczołach.avi"},
               {L"1", L"Wywiad.webm"}};
  list.selected_row = 0;
  list.toolbar_visible = true;
  list.check_column_visible = true;
  list.remove_enabled = list.clear_enabled = list.save_enabled = true;
  list.play_enabled = list.next_enabled = true;
  player_core::ApplyPlaylistPresentation(window.scene("PanelList"), list);
  window.show("PanelOSDTime", true);
  ui::fmx::set_node_text(window.scene("PanelOSDTime"), "OSDTime", L"21:47");
  window.show("PanelSpeedSize", true);
  DrawMain(painter, window, "main-playing", 1280, 720, true);
}

TEST_F(RenderedFormsTest, MainWindowWithItsPopupPanels) {
  MainWindowModel window(painter.renderer());
  window.show("ImageTOLLogo", false);
  window.show("PanelSliderVolume", true);
  window.show("PanelSetNapisy", true);
  window.show("PanelJestNapi", true);
  window.show("PanelJestLektor", true);
  ui::fmx::set_node_visible(window.scene("PanelOSDText"), "PanelOSDTextSet", true);
  window.setStatusText(L"Głośność: 150%");
  window.show("PanelOSDTextColor", true);
  window.show("PanelOSDTime", true);
  ui::fmx::set_node_visible(window.scene("PanelOSDTime"), "PanelOSDTimeSet", true);
  ui::fmx::set_node_visible(window.scene("PanelOSDTime"), "PanelOSDTimeColor", true);
  DrawMain(painter, window, "main-panels", 1280, 720, true);
  window.show("PanelSetNapisy", false);
  window.show("PanelColorControl", true);
  window.show("SliderPosHint", true);
  DrawMain(painter, window, "main-colour", 1280, 720, true);
}

void DrawForm(FormPainter& painter, ui::fmx::Scene& scene, const std::string& name, int width, int height) {
  ui::fmx::layout_scene(&scene, static_cast<float>(width), static_cast<float>(height), 1);
  for (const float scale : kScales) {
    cairo_surface_t* picture = painter.paint(
        width, height, scale,
        [](cairo_t* cr, int, int) {
          cairo_set_source_rgb(cr, 0x19 / 255.0, 0x19 / 255.0, 0x19 / 255.0);
          cairo_paint(cr);
        },
        [&](const FormPainter::Render& render) { render(scene, 0, 0); });
    ASSERT_TRUE(WriteFormPicture(picture, name + ScaleSuffix(scale)));
  }
}

TEST_F(RenderedFormsTest, SettingsFormOnEachTab) {
  SceneHandle setup = LoadAssetScene(painter.renderer(), kSetupForm, "frmSetup");
  ASSERT_NE(setup, nullptr);
  for (const char* tab : {"TabGeneral", "TabSubtitles", "TabSubtitleServices", "TabRozoziZI", "TabAbout"}) {
    ui::fmx::layout_scene(setup.get(), 640, 480, 1);
    ASSERT_TRUE(ui::fmx::set_active_tab(setup.get(), tab)) << tab;
    DrawForm(painter, *setup, std::string("settings-") + tab, 640, 480);
  }
}

TEST_F(RenderedFormsTest, UrlDialogMessageBoxAndPasswordForm) {
  SceneHandle url = LoadAssetScene(painter.renderer(), kUrlForm, "OpenUrlDialog");
  ASSERT_NE(url, nullptr);
  ui::fmx::set_node_text(url.get(), "UrlEdit", L"https://radio.example.org/stream.m3u");
  ui::fmx::set_string_grid_rows(url.get(), "UrlHistory",
                                {{L"https://radio.example.org/stream.m3u"}, {L"rtsp://kamera.local/live"}}, -1);
  ui::fmx::set_node_text(url.get(), "LStatus", L"Wprowadź poprawną ścieżkę pliku lub adres.");
  ui::fmx::set_node_text_color(url.get(), "LStatus", 0xFFFF5A5A);
  DrawForm(painter, *url, "url-dialog", 600, 268);

  SceneHandle message = LoadAssetScene(painter.renderer(), kMessageForm, "GenericMessage");
  ASSERT_NE(message, nullptr);
  ui::fmx::set_node_text(message.get(), "MessageText",
                         L"Zmienić też język pobieranych napisów i Rozozi ZI?\nNieobsługiwane języki pozostaną "
                         L"bez zmian.");
  ui::fmx::set_node_text(message.get(), "ConfirmAccept", L"Tak");
  DrawForm(painter, *message, "message-box", 560, 260);

  SceneHandle password = LoadAssetScene(painter.renderer(), kPasswordForm, "PasswordDlg");
  ASSERT_NE(password, nullptr);
  ui::fmx::set_node_text(password.get(), "Password", L"sekret");
  DrawForm(painter, *password, "password-set", 309, 130);
}

}  // namespace
}  // namespace test
