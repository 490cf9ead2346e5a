// tl::SharedSdlWindowBehavior: the borderless main window's drag and resize hit test, its
// minimum size and aspect lock kept in step with the display scale and the video, and the
// menu's stepwise enlarge and shrink. One instance for the main window, made after the form
// user interface and kept until shutdown. Main thread (SDL calls the hit test there too).
//
// On X11 the draggable video is not handed to the window system: SDL would ask the window
// manager for a move at the press itself, and a release that comes before the manager takes
// the pointer never reaches it, so the window stuck to the pointer after a quick click; and
// the press never reached the program, so neither did a double click. There the hit test
// calls the video ordinary content and the program moves the window itself (followPointer).
#pragma once

#include <SDL_video.h>

#include "host/window_hit_test.h"
#include "host/window_move.h"

union SDL_Event;

namespace player_core {
struct OsdState;
}

namespace tl {

class SharedFmxUi;

class SharedSdlWindowBehavior {
 public:
  // The three are borrowed and outlive this object. Throws std::runtime_error "SDL: brak
  // okna do obsługi przeciągania" for no window, "SDL zwrócił pusty rozmiar okna" for an
  // empty one, what refreshScale throws, and "Hit-test przeciągania okna: " + SDL's error
  // text when SDL cannot install the hit test.
  SharedSdlWindowBehavior(SDL_Window* window, SharedFmxUi& ui, const player_core::OsdState& osd);
  // Removes the hit test. Never throws.
  ~SharedSdlWindowBehavior();
  SharedSdlWindowBehavior(const SharedSdlWindowBehavior&) = delete;
  SharedSdlWindowBehavior& operator=(const SharedSdlWindowBehavior&) = delete;

  // Every pass: follows the display scale with the minimum size and the aspect lock. The
  // lock is looked up in the X server (a round trip) only when `events` says the pass
  // handled events or the window's size or state changed since the last look: SDL rewrites
  // the hints only along with changes of the window, which bring events. Throws "SDL nie
  // udostępnia poprawnej skali okna" and "Niepoprawne parametry rozmiaru okna", and a failed
  // step's name with SDL's error text.
  void refreshScale(bool events);
  // Locks the window to the video's aspect (width ÷ height; portrait videos get 16:9, very
  // wide ones the widest aspect that fits the display, WindowAspectFor) and resizes it,
  // keeping its width where it can and the window inside the display's usable area, unless
  // full screen or maximised. Changes under 0.0001 do nothing. Throws "Niepoprawne
  // proporcje okna" for an aspect that is not positive and finite.
  void setVideoAspect(float videoAspect);
  // One step bigger or smaller around the window's centre inside the display's usable area;
  // false when no step fits.
  bool scaleStep(bool bigger);

  // The hit test SDL calls; data is the behaviour object.
  static SDL_HitTestResult hit(SDL_Window* window, const SDL_Point* point, void* data);
  // Where a point of the window (window coordinates) belongs, as the hit test judges it now.
  WindowHit zoneAt(float x, float y) const;

  // One event of the main window, pointer positions in UI units, after the root's own takers
  // had their turn. Where the program moves the window itself: a left press on the draggable
  // video arms a move, which pointer motion carries on (followMove); the release or a lost
  // focus ends it. A press on an edge that SDL handed to the window manager for a resize is
  // watched until the button is up. Never takes the event from the forms.
  void followPointer(const SDL_Event& event);
  // Every pass and on motion: an armed move puts the window where the pointer has taken it,
  // while the left button is still held; with the button up, full screen or a maximised
  // window it ends. Once the button of a press handed to the window manager is up, the
  // manager is told to end its resize, in case the release came before it took the pointer.
  void followMove();
  bool moving() const { return move_.armed(); }

  SDL_Window* const window;
  SharedFmxUi& ui;
  const player_core::OsdState& osd;
  float aspect = 0;  // width ÷ height the window is locked to
  float scale = 0;   // the window scale; 0 until the first refreshScale

 private:
  void applyAspectLock(const char* step) const;

  bool movesItself_ = false;  // X11: the video's moves are the program's own
  WindowMove move_;
  bool handedOver_ = false;  // a press went to the window manager; its button not yet seen up
  // The window as the aspect lock was last looked up for: its size and state flags.
  int lockedWidth_ = 0, lockedHeight_ = 0;
  uint32_t lockedFlags_ = 0;
};

}  // namespace tl
