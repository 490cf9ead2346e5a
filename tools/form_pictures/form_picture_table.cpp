#include "tools/form_pictures/form_picture_table.h"

#include <cairo.h>

#include "tools/form_pictures/flag_pictures.h"

namespace tl::form_pictures {
namespace {

constexpr std::string_view kMain = "fmx/UnitMain.fmx";
constexpr std::string_view kSetup = "fmx/UnitSetup.fmx";

// Glyph shares: the window buttons carry small marks, the transport and side buttons medium
// ones, the play disc a mark half its size, and the small OSD buttons fill most of their face.
constexpr double kWindowShare = 0.47;
constexpr double kBarShare = 0.56;
constexpr double kDiscShare = 0.5;
constexpr double kSmallShare = 0.68;

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string EncodePng(cairo_surface_t* surface) {
  std::string png;
  cairo_surface_write_to_png_stream(surface, &Append, &png);
  cairo_surface_destroy(surface);
  return png;
}

const std::vector<ButtonPictures>& ButtonTable() {
  static const std::vector<ButtonPictures> table = {
      {kMain, "btAlwaysOnTop", Glyph::Pin, Face::Plain, 34, kWindowShare, Latch::Toggle},
      {kMain, "BtMinimalize", Glyph::Minimize, Face::Plain, 34, kWindowShare, Latch::None},
      {kMain, "BtClose", Glyph::Close, Face::Close, 34, kWindowShare, Latch::None},
      {kMain, "btAlwaysOnTopFlat", Glyph::Pin, Face::Plain, 34, kWindowShare, Latch::Toggle},
      {kMain, "BtBack", Glyph::Rewind, Face::Plain, 34, kBarShare, Latch::None},
      {kMain, "BtPlay", Glyph::Play, Face::Disc, 40, kDiscShare, Latch::None},
      {kMain, "btPause", Glyph::Pause, Face::Disc, 40, kDiscShare, Latch::None},
      {kMain, "BtStep", Glyph::FastForward, Face::Plain, 34, kBarShare, Latch::None},
      {kMain, "btNext", Glyph::Next, Face::Plain, 34, kBarShare, Latch::None},
      {kMain, "BtOpen", Glyph::Folder, Face::Plain, 34, kBarShare, Latch::None},
      {kMain, "BtOpenTXT", Glyph::Subtitles, Face::Plain, 34, kBarShare, Latch::None},
      {kMain, "btSetSub", Glyph::TextSize, Face::Plain, 34, kBarShare, Latch::None},
      {kMain, "BtRepeat", Glyph::Repeat, Face::Plain, 34, kBarShare, Latch::Repeat},
      {kMain, "btSetSound", Glyph::Notes, Face::Plain, 34, kBarShare, Latch::None},
      {kMain, "BtVolume", Glyph::Speaker, Face::Plain, 34, kBarShare, Latch::None},
      {kMain, "BtFullScreen", Glyph::FullScreen, Face::Plain, 34, kBarShare, Latch::None},
      {kMain, "BtnColorText", Glyph::Palette, Face::Plain, 25, kSmallShare, Latch::None},
      {kMain, "BtnSetupText", Glyph::Gear, Face::Plain, 25, kSmallShare, Latch::None},
      {kMain, "BtnColorTime", Glyph::Palette, Face::Plain, 25, kSmallShare, Latch::None},
      {kMain, "BtnSetupTime", Glyph::Clock, Face::Plain, 25, kSmallShare, Latch::None},
      {kMain, "BtSizeUp", Glyph::ZoomIn, Face::Plain, 34, kBarShare, Latch::None},
      {kMain, "BtSizeDown", Glyph::ZoomOut, Face::Plain, 34, kBarShare, Latch::None},
      {kMain, "btShowPlayList", Glyph::List, Face::Plain, 34, kBarShare, Latch::None},
      {kMain, "btShowRadio", Glyph::Radio, Face::Plain, 34, kBarShare, Latch::None},
      {kMain, "btShowSearchMovie", Glyph::Search, Face::Plain, 34, kBarShare, Latch::None},
  };
  return table;
}

std::vector<PictureProperty> ButtonProperties(const ButtonPictures& button) {
  const int pixels = button.design_size * 2;
  const auto draw = [&](Glyph glyph, ButtonState state) {
    return EncodePng(DrawButtonPicture(glyph, button.face, state, pixels, button.glyph_share));
  };
  std::vector<PictureProperty> properties = {
      {"ImageUp.PNG", draw(button.glyph, ButtonState::Up)},
      {"ImageOver.PNG", draw(button.glyph, ButtonState::Over)},
  };
  switch (button.latch) {
    case Latch::None:
      // A push button shows its pressed look only while the pointer holds it down.
      properties.push_back({"ImageDown.PNG", draw(button.glyph, ButtonState::Over)});
      break;
    case Latch::Toggle:
      properties.push_back({"ImageDown.PNG", draw(button.glyph, ButtonState::Down)});
      properties.push_back({"ImageDownOver.PNG", draw(button.glyph, ButtonState::DownOver)});
      break;
    case Latch::Repeat:
      // Pressed repeats the current media (the mark with a one), the second pressed state
      // repeats the whole playlist.
      properties.push_back({"ImageDown.PNG", draw(Glyph::RepeatOne, ButtonState::Down)});
      properties.push_back({"ImageDownOver.PNG", draw(Glyph::RepeatOne, ButtonState::DownOver)});
      properties.push_back({"ImageDown2.PNG", draw(Glyph::Repeat, ButtonState::Down2)});
      properties.push_back({"ImageDown2Over.PNG", draw(Glyph::Repeat, ButtonState::Down2Over)});
      break;
  }
  properties.push_back({"ImageDisabled.PNG", draw(button.glyph, ButtonState::Disabled)});
  return properties;
}

std::vector<ImageListPictures> ImageLists() {
  std::vector<ImageListPictures> lists;
  // The glyph column of the list panel shows image indices as codes: 0 back to the catalogue or
  // the unfolded document, 1 a list or the folded document, 3 a station; 2 is a plain file.
  constexpr int kPlaylistGlyphPixels = 48;
  lists.push_back({kMain,
                   "ImagePlaylist",
                   {{"back", EncodePng(DrawGlyphPicture(Glyph::Back, kPlaylistGlyphPixels))},
                    {"list", EncodePng(DrawGlyphPicture(Glyph::List, kPlaylistGlyphPixels))},
                    {"file", EncodePng(DrawGlyphPicture(Glyph::File, kPlaylistGlyphPixels))},
                    {"station", EncodePng(DrawGlyphPicture(Glyph::Station, kPlaylistGlyphPixels))}}});
  // The service status of the voice-over tab: index 0 online, 1 offline.
  constexpr int kStatusPixels = 32;
  lists.push_back({kSetup,
                   "ImageOnline",
                   {{"online", EncodePng(DrawStatusDot(true, kStatusPixels))},
                    {"offline", EncodePng(DrawStatusDot(false, kStatusPixels))}}});
  std::vector<ImageListEntry> flags = FlagPictures();
  if (!flags.empty()) lists.push_back({kSetup, "ImageFlag", std::move(flags)});
  return lists;
}

std::string LogoPng() { return EncodePng(DrawLogo()); }

}  // namespace tl::form_pictures
