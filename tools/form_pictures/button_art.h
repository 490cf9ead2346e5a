// Pictures of the form files' buttons and image lists, drawn from code: the glyphs of the
// player's controls on transparent faces, one picture per button state. Every function returns
// a new ARGB32 image surface owned by the caller; the same inputs always give the same pixels.
#pragma once

typedef struct _cairo_surface cairo_surface_t;

namespace tl::form_pictures {

// The marks drawn on buttons and in image lists, on a 24 x 24 grid.
enum class Glyph {
  Play,
  Pause,
  Rewind,
  FastForward,
  Next,
  Folder,
  Subtitles,
  TextSize,
  Notes,
  Speaker,
  Repeat,
  RepeatOne,
  FullScreen,
  Close,
  Minimize,
  Pin,
  ZoomIn,
  ZoomOut,
  List,
  Radio,
  Search,
  Palette,
  Gear,
  Clock,
  Back,
  File,
  Station,
};

// How a button shows its glyph: a bare glyph that gains a soft square under the pointer, the
// accent disc of the play button, or the window's close button whose square turns red.
enum class Face { Plain, Disc, Close };

// The picture properties of an image button ("ImageUp.PNG", "ImageOver.PNG" ...). Latched
// states (Down, DownOver, Down2, Down2Over) of buttons that stay pressed show the glyph lit.
enum class ButtonState { Up, Over, Down, Disabled, DownOver, Down2, Down2Over };

// A square button picture of `pixels` x `pixels`; the glyph fills `glyphShare` of its side.
cairo_surface_t* DrawButtonPicture(Glyph glyph, Face face, ButtonState state, int pixels,
                                   double glyphShare);

// An image-list picture: the glyph alone in the normal glyph colour on a transparent square.
cairo_surface_t* DrawGlyphPicture(Glyph glyph, int pixels);

// The service-status dot of the voice-over tab: green when online, else red.
cairo_surface_t* DrawStatusDot(bool online, int pixels);

// The logo shown while nothing plays: the ring and play mark with the word "Tolvane".
inline constexpr int kLogoWidth = 640;
inline constexpr int kLogoHeight = 200;
cairo_surface_t* DrawLogo();

}  // namespace tl::form_pictures
