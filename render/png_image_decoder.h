// PNG pictures through libpng's simplified reading interface, which reports every error as a
// result instead of jumping out of the caller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "form/bitmap.h"

namespace tl::skia::detail {

bool looksLikePng(const uint8_t* data, size_t size);
// Fills size, stride and premultiplied pixels, not the identity; false on any failure, with
// `out` possibly partly filled.
bool decodePng(const uint8_t* data, size_t size, ui::fmx::detail::Bitmap& out);

}  // namespace tl::skia::detail
