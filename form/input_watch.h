// The runtime's own input (hover, armed and pressed controls, caret, selection, scroll,
// a dragged value) writes node fields directly, in many small steps. An InputWatch looks at
// those fields when made and again when it ends, and moves the scene's paint revision when
// any differs, so that one input call marks one change or none.
#pragma once

#include <cstdint>

#include "form/scene.h"

namespace ui::fmx::detail {

class InputWatch {
 public:
  explicit InputWatch(Scene* scene);  // null: watches nothing
  ~InputWatch();
  InputWatch(const InputWatch&) = delete;
  InputWatch& operator=(const InputWatch&) = delete;

 private:
  Scene* scene_;
  uint64_t before_ = 0;
};

// The fields the runtime's input writes, of every node of the scene, hashed.
uint64_t input_state_print(const Scene& scene);

}  // namespace ui::fmx::detail
