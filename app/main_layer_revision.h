// The content revision the main window's layer cache keys each form layer on.
//
// STAND-IN: a hash of everything the scene renderer reads from the scene, computed every frame.
// Once scenes keep a paint revision of their own (bumped by every change that shows), this
// function returns that revision and the hash goes.
#pragma once

#include <cstdint>

namespace ui::fmx {
struct Scene;
}

namespace tl::app {

uint64_t MainLayerRevision(const ui::fmx::Scene& scene);

}  // namespace tl::app
