/*
 * Resolves the scaler's functions by name at run time, with Load filling the table that
 * LoadSwscaleLibrary hands out.
 */
#include "playback/video/swscale_library.h"

#include "platform/loaded_library.h"

namespace tl::skia {
namespace {

bool Load(SwscaleLibrary& swscale) {
  // The major version comes from the headers, as do the table's function types.
  const player::platform::LoadedLibrary library("libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR));
  return library.Resolve("sws_getContext", swscale.get_context) && library.Resolve("sws_scale", swscale.scale) &&
         library.Resolve("sws_freeContext", swscale.free_context);
}

}  // namespace

const SwscaleLibrary* LoadSwscaleLibrary() { return player::platform::LoadOnce<SwscaleLibrary, Load>(); }

}  // namespace tl::skia
