// Sizes and places of the main window: the start-up size, and step and pinch resizing
// around the window's centre inside the usable display area. Pure; any thread. A result
// record is written only when the function returns true; integers are signed 32-bit
// and a result that would leave that range is refused.
#pragma once

#include <cstdint>

namespace player_core {

struct PresentationSize {
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const PresentationSize&) const = default;
};

// Right and bottom are exclusive: width = right - left.
struct WindowRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool operator==(const WindowRect&) const = default;
};

// Double the default size only when the usable height exceeds 4.5 times the default
// height with borders and twice the width with borders fits; else the default, shrunk with
// its aspect kept where it would not fit the usable area with its borders (a high display
// scale on a small screen).
PresentationSize PlanStartupWindowSize(PresentationSize default_size, PresentationSize usable,
                                       PresentationSize border);
// The largest size of that aspect (the size's own) that fits `room`; the size itself when
// it fits or either is empty.
PresentationSize FitSizeInside(PresentationSize size, PresentationSize room);
// The window scale of a form of fixed design size: `scale`, or less where the form drawn at
// it would not fit the usable area with the window's borders. Never above `scale`; `scale`
// for an empty design or an area with no room left.
double PlanFormWindowScale(PresentationSize design, double scale, PresentationSize usable, PresentationSize border);
// One grow (+25 %, at least 60) or shrink (-20 %, at least 50) step of a content height,
// with its width from the aspect and both held at the minimums. Aspect: positive finite.
bool AdjustWindowScaleStep(int width, int height, double aspect, int min_width, bool grow, PresentationSize* out,
                           int min_height);
// The same step applied to a window with its decoration, kept centred and inside
// `usable`; false when the new window would not fit.
bool PlanWindowScaleStep(const WindowRect& window, PresentationSize content, PresentationSize min_content,
                         double aspect, bool grow, const WindowRect& usable, WindowRect* out);
// The content height times the square root of `scale`, within the minimums and the
// usable area, kept centred.
bool PlanWindowPinch(const WindowRect& window, PresentationSize content, PresentationSize min_content, double aspect,
                     double scale, const WindowRect& usable, WindowRect* out);

}  // namespace player_core
