// Which part of the borderless main window a point belongs to: the content, the draggable
// area, or one of the eight resize edges. Pure; results numbered as SDL's hit-test results.
#pragma once

#include <array>
#include <cstdint>

#include "core/window_geometry.h"

namespace tl {

// SDL's numbering: normal 0, draggable 1, top-left 2, top 3, top-right 4, right 5,
// bottom-right 6, bottom 7, bottom-left 8, left 9.
enum class WindowHit : int32_t {
  Normal = 0,
  Draggable = 1,
  ResizeTopLeft = 2,
  ResizeTop = 3,
  ResizeTopRight = 4,
  ResizeRight = 5,
  ResizeBottomRight = 6,
  ResizeBottom = 7,
  ResizeBottomLeft = 8,
  ResizeLeft = 9,
};

// The resize border along the main window's edges, in UI units.
inline constexpr float kResizeBorder = 6;

// The edge zones in the order left, right, top, bottom, top-left, top-right, bottom-left,
// bottom-right.
inline constexpr std::array<WindowHit, 8> kEdgeHits = {
    WindowHit::ResizeLeft,    WindowHit::ResizeRight,   WindowHit::ResizeTop,        WindowHit::ResizeBottom,
    WindowHit::ResizeTopLeft, WindowHit::ResizeTopRight, WindowHit::ResizeBottomLeft, WindowHit::ResizeBottomRight};

struct WindowHitQuery {
  float width = 0;   // the window, window coordinates
  float height = 0;
  float border = 0;  // resize border, window coordinates
  float x = 0;
  float y = 0;
  bool blocked = false;             // full screen, maximised, a modal or a capture
  bool overControl = false;         // a form control lies under the point
  bool dismissiblePanels = false;   // a click on the video would close panels
};

WindowHit HitWindow(const WindowHitQuery& query);

// The smallest window for an aspect (width ÷ height) at a window scale: 450 × 330 design
// units with the aspect kept.
player_core::PresentationSize MinimumWindowSize(double aspect, double scale);
// How much smaller than its scale (`scale`, window coordinates per design unit) a window
// `width` wide draws its forms (DisplayScale::FitWindow): a window that a display too small
// for the minimum size keeps narrower than the minimum width lays them out at that width, so
// that a bar's controls keep their room; 1 for a window at least that wide.
float NarrowWindowFit(int32_t width, double scale);
// The size a window `currentWidth` wide takes for a new aspect: its width where it can.
player_core::PresentationSize FittedWindowSize(int32_t currentWidth, double aspect, double scale);
// The same inside the usable area of its display (width × height), the aspect kept: a
// window wider or taller than the area shrinks to it, never below the minimum size, which
// itself gives way to an area too small for it.
player_core::PresentationSize FittedWindowSize(int32_t currentWidth, double aspect, double scale,
                                               player_core::PresentationSize usable);

// The widest aspect the window takes: wider than any film format (the widest, Ultra
// Panavision, is 2.76) and than 32:9 screens; a wider picture is shown letterboxed.
inline constexpr double kWidestWindowAspect = 4;
// The aspect the window is locked to for a video's aspect (a positive finite number):
// portrait videos get 16:9; a wider one at most kWidestWindowAspect, and at most what a
// window of the minimum height shows across the usable width, so that the window fits the
// display. Never below 1.
double WindowAspectFor(double videoAspect, double scale, int32_t usableWidth);

}  // namespace tl
