/*
 * Folds what a window's picture depends on into one fingerprint; without a scene the paint
 * revision counts as 0.
 */
#include "host/window_frame_key.h"

#include <SDL.h>

#include "form/scene.h"

namespace tl {

ui::fmx::Fingerprint WindowFrameKey(SDL_Window* window, const ui::fmx::Scene* scene, float scale) {
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window, &width, &height);
  ui::fmx::Fingerprint key;
  key.add(scene);
  key.add(scene != nullptr ? scene->paint_revision : 0);
  key.add(scale);
  key.add(width);
  key.add(height);
  return key;
}

}  // namespace tl
