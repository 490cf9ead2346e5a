// The main window's scenes as the form user interface holds them: every panel of the main form
// loaded, hidden and shown as at start-up, laid out for a window size with the few placement
// rules the host adds to the form files (the playlist panel's size, the two notices, the status
// line), and drawn in the main window's layer order. Pictures and layout checks use it before
// the host itself exists.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "form/services.h"
#include "tests/form/fake_form_services.h"

namespace test {

class MainWindowModel {
 public:
  // Loads the logo and the thirteen main-window panels, then the message box, through the
  // services; hides and shows the nodes the form UI's constructor does.
  explicit MainWindowModel(ui::fmx::Services& services);

  ui::fmx::Scene* scene(std::string_view root) const;
  // Shows or hides a panel's root object.
  void show(std::string_view root, bool visible);
  bool visible(std::string_view root) const;

  // Lays every scene out for a window of width x height design units, at scale 1.
  void layout(float width, float height);
  // The status line's text, sized after it as the host does.
  void setStatusText(const std::wstring& text);

  // Calls `render` for the logo when shown, then every visible layer in the window's drawing
  // order, then the seek hint when shown.
  template <typename Render>
  void forEachLayer(Render&& render) const {
    for (const std::string_view root : kDrawOrder) {
      if (visible(root)) render(*scene(root));
    }
  }

  static constexpr std::string_view kDrawOrder[] = {
      "ImageTOLLogo",  "PanelTopMenu",   "PanelBottomMenu", "PanelSliderVolume", "PanelOSDTime",
      "PanelSpeedSize", "PanelOSDTextColor", "PanelList",   "PanelJestNapi",     "PanelJestLektor",
      "PanelOSDText",  "PanelColorControl", "PanelSetNapisy", "SliderPosHint"};

 private:
  void layoutPlaylistPanel();
  void layoutNotices();
  void layoutStatusText();

  std::map<std::string, SceneHandle, std::less<>> scenes_;
  float width_ = 0;
  float height_ = 0;
  std::wstring status_;
};

}  // namespace test
