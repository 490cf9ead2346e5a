// JPEG pictures through libjpeg-turbo, decoded straight into blue-green-red-alpha rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "form/bitmap.h"

namespace tl::skia::detail {

bool looksLikeJpeg(const uint8_t* data, size_t size);
// Fills size, stride and pixels, not the identity; false on any failure (a truncated picture
// included), with `out` possibly partly filled.
bool decodeJpeg(const uint8_t* data, size_t size, ui::fmx::detail::Bitmap& out);

}  // namespace tl::skia::detail
