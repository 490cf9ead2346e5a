/*
 * Turns each name of the settings form's flag manifest into a named PNG entry, keeping the
 * manifest's order. A name without artwork throws, and EncodePng destroys each surface, so none is
 * freed here.
 */
#include "tools/form_pictures/flag_pictures.h"

#include <stdexcept>
#include <string>

#include "settings/setup_form_names.h"
#include "tools/artwork/artwork.h"
#include "tools/form_pictures/form_picture_table.h"

namespace tl::form_pictures {

std::vector<ImageListEntry> FlagPictures() {
  std::vector<ImageListEntry> entries;
  for (const std::string_view name : player_setup::core::setup_form::kFlagImages) {
    cairo_surface_t* flag = artwork::DrawFlag(name);
    if (flag == nullptr) throw std::runtime_error("no flag artwork for " + std::string(name));
    entries.emplace_back(std::string(name), EncodePng(flag));
  }
  return entries;
}

}  // namespace tl::form_pictures
