// Built when the flag artwork is not part of the build: the flag list is left as it stands.
#include "tools/form_pictures/flag_pictures.h"

namespace tl::form_pictures {

std::vector<ImageListEntry> FlagPictures() { return {}; }

}  // namespace tl::form_pictures
