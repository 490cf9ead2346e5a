// The flag pictures of the settings form's image list "ImageFlag", one per name of its
// manifest, in that order. Empty in a build without the project's flag artwork.
#pragma once

#include <vector>

#include "tools/form_pictures/fmx_picture_text.h"

namespace tl::form_pictures {

std::vector<ImageListEntry> FlagPictures();

}  // namespace tl::form_pictures
