// The key a window of its own (a form window, a popup menu level) gives its FrameGate: the
// scene it shows, the scene's paint revision, and the scale and pixel size it is drawn at.
// What a window draws over the scene adds to it. Main thread.
#pragma once

#include "form/fingerprint.h"

struct SDL_Window;

namespace ui::fmx {
struct Scene;
}

namespace tl {

ui::fmx::Fingerprint WindowFrameKey(SDL_Window* window, const ui::fmx::Scene* scene, float scale);

}  // namespace tl
