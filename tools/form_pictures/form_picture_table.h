// Which generated picture goes where in the form files: the state pictures of every image
// button, the logo, and the pictures of the image lists, as one table that the generator writes
// and the tests walk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "form/main_form_names.h"
#include "tools/form_pictures/button_art.h"
#include "tools/form_pictures/fmx_picture_text.h"

namespace tl::form_pictures {

// How a button changes state: a plain push button, one that stays pressed (on and off), or the
// repeat button with its second pressed state.
enum class Latch { None, Toggle, Repeat };

struct ButtonPictures {
  std::string_view form;  // relative to the assets folder
  std::string_view node;
  Glyph glyph;
  Face face;
  int design_size;     // the button's side in design units; pictures are drawn at twice that
  double glyph_share;  // of the side
  Latch latch;
};

// The image buttons of the forms, in file order.
const std::vector<ButtonPictures>& ButtonTable();

// One picture property of an object: its name ("ImageUp.PNG") and PNG bytes.
struct PictureProperty {
  std::string property;
  std::string png;
};

// The picture properties a button of the table gets, in the order they are written.
std::vector<PictureProperty> ButtonProperties(const ButtonPictures& button);

struct ImageListPictures {
  std::string_view form;
  std::string_view list;
  std::vector<ImageListEntry> entries;
};

// Every generated image list with its pictures. The flag list is drawn by the project's flag
// artwork; it is left out when that artwork is not part of the build.
std::vector<ImageListPictures> ImageLists();

// The logo picture of "ImageTOLLogo" in the main form.
inline constexpr std::string_view kLogoForm = "fmx/UnitMain.fmx";
inline constexpr std::string_view kLogoNode = ui::fmx::main_form::kLogo;
inline constexpr std::string_view kLogoProperty = "Fill.Bitmap.Bitmap.PNG";
std::string LogoPng();

// PNG bytes of a surface; the surface is destroyed.
std::string EncodePng(cairo_surface_t* surface);

}  // namespace tl::form_pictures
