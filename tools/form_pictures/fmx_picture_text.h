// Writes pictures into the text of a hand-authored form file: one picture property of a named
// object, or the whole item list of an image list. Everything else in the file stays byte for
// byte as it was, so the forms stay hand-edited and the pictures stay generated.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tl::form_pictures {

// PNG bytes as the form format writes them: "<indent>name = {", then lines of at most 64
// upper-case hex digits indented two more, the last one closed with "}". Ends with a newline.
std::string PictureBlock(std::string_view name, std::string_view png, size_t indent);

// Replaces (or adds, after the object's other properties) the picture property `property`
// ("ImageUp.PNG", "Fill.Bitmap.Bitmap.PNG") of the first object named `object_name`. False,
// with the text unchanged, when no object header has that name.
bool SetObjectPicture(std::string& form, std::string_view object_name, std::string_view property,
                      std::string_view png);

// One image-list entry: its name and PNG bytes.
using ImageListEntry = std::pair<std::string, std::string>;

// Replaces the body of the image list `list_name` (a direct child of the form, indented by two)
// with a Source collection of the entries in order. False, with the text unchanged, when the
// list is missing or not indented by two.
bool SetImageList(std::string& form, std::string_view list_name,
                  const std::vector<ImageListEntry>& entries);

}  // namespace tl::form_pictures
