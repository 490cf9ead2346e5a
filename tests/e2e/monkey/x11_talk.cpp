/*
 * Speaks Xlib directly for questions about a window, the pointer and the screen, and plays the
 * source side of a file drop. Except for the pure text helper FileUri, the functions each open
 * their own Connection and let it close on return, so leftover events never reach the next call.
 * The ping and the drop send client messages and then read events through WaitFor until the wanted
 * one comes or time runs out. Without a display the results are false, nullopt, a zero point or an
 * empty shot.
 */
#include "tests/e2e/monkey/x11_talk.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/select.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace monkey {
namespace {

using Clock = std::chrono::steady_clock;

// Owns one display connection; copying is deleted because two owners would close it twice. The
// constructor may leave null, so callers test get() before using the other methods, which don't
// check.
class Connection {
 public:
  Connection() : display_(XOpenDisplay(nullptr)) {}
  ~Connection() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* get() const { return display_; }
  Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

  // Hands every event to `take` until it answers true or the bound passes.
  bool WaitFor(const std::function<bool(const XEvent&)>& take, std::chrono::milliseconds bound) const {
    const auto deadline = Clock::now() + bound;
    for (;;) {
      // Drains the queue before sleeping: events Xlib has already read no longer make the socket
      // readable, so select alone would miss them. Even a zero bound gets this one look.
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (take(event)) return true;
      }
      // Recomputed on every round, so unrelated events can't stretch the bound; 1500000
      // microseconds left become 1 s and 500000 us.
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(ConnectionNumber(display_), &readable);
      timeval wait{static_cast<time_t>(left.count() / 1000000), static_cast<suseconds_t>(left.count() % 1000000)};
      // The result doesn't matter: data, a timeout or an interruption all lead back to the queue
      // and the deadline.
      select(ConnectionNumber(display_) + 1, &readable, nullptr, nullptr, &wait);
    }
  }

  void Send(Window to, Atom type, long a, long b, long c, long d, long e) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = to;
    event.xclient.message_type = type;
    // Format 32 makes Xlib take the payload as five longs, though each travels as 32 bits.
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    event.xclient.data.l[3] = d;
    event.xclient.data.l[4] = e;
    // With an empty mask the event goes to the client that created the window.
    XSendEvent(display_, to, False, NoEventMask, &event);
    XFlush(display_);
  }

 private:
  Display* display_;
};

Window WindowOf(const std::string& id) { return static_cast<Window>(std::strtoul(id.c_str(), nullptr, 10)); }

}  // namespace

bool AnswersPing(const std::string& id, std::chrono::milliseconds bound) {
  Connection x;
  if (x.get() == nullptr) return false;
  const Window window = WindowOf(id), root = DefaultRootWindow(x.get());
  const Atom protocols = x.atom("WM_PROTOCOLS"), ping = x.atom("_NET_WM_PING");
  // The answer goes to the root window; a stamp of our own tells it from the window manager's.
  XSelectInput(x.get(), root, SubstructureNotifyMask);
  // Thirty bits keep the stamp positive and whole in a 32-bit field; a wider value would come back
  // cut and never equal `mine`.
  const long mine = static_cast<long>(Clock::now().time_since_epoch().count() & 0x3FFFFFFF);
  x.Send(window, protocols, static_cast<long>(ping), mine, static_cast<long>(window), 0, 0);
  return x.WaitFor(
      [&](const XEvent& e) {
        return e.type == ClientMessage && e.xclient.message_type == protocols &&
               static_cast<Atom>(e.xclient.data.l[0]) == ping && e.xclient.data.l[1] == mine;
      },
      bound);
}

std::optional<WindowState> StateOf(const std::string& id) {
  Connection x;
  if (x.get() == nullptr) return std::nullopt;
  // A window that is gone answers with an error, which must not end the test program.
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XWindowAttributes attributes;
  Window child = 0;
  WindowState state;
  // Translating the window's own (0, 0) to the root gives its inside on the screen; the
  // attributes' x and y are relative to the parent, which may be a window manager's frame.
  const bool known = XGetWindowAttributes(x.get(), WindowOf(id), &attributes) != 0 &&
                     XTranslateCoordinates(x.get(), WindowOf(id), DefaultRootWindow(x.get()), 0, 0, &state.area.x,
                                           &state.area.y, &child) != 0;
  // The handler is process-wide, so any outstanding error must arrive before the previous one is
  // put back.
  XSync(x.get(), False);
  XSetErrorHandler(previous);
  if (!known) return std::nullopt;
  state.area.width = attributes.width;
  state.area.height = attributes.height;
  // IsViewable also needs every ancestor mapped, so a window inside a hidden frame counts as not
  // shown.
  state.viewable = attributes.map_state == IsViewable;
  return state;
}

ScreenPoint PointerNow() {
  Connection x;
  ScreenPoint p;
  if (x.get() == nullptr) return p;
  Window root = 0, child = 0;
  int wx = 0, wy = 0;
  unsigned int mask = 0;
  XQueryPointer(x.get(), DefaultRootWindow(x.get()), &root, &child, &p.x, &p.y, &wx, &wy, &mask);
  return p;
}

test::Screenshot ShootScreen() {
  Connection x;
  test::Screenshot shot;
  if (x.get() == nullptr) return shot;
  const Window root = DefaultRootWindow(x.get());
  XWindowAttributes attributes;
  XGetWindowAttributes(x.get(), root, &attributes);
  XImage* image = XGetImage(x.get(), root, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return shot;
  shot.width = attributes.width;
  shot.height = attributes.height;
  // Three bytes a pixel, rows from the top: 1280 by 720 takes 2764800 bytes.
  shot.rgb.reserve(static_cast<size_t>(shot.width) * shot.height * 3);
  for (int y = 0; y < shot.height; ++y) {
    for (int x_at = 0; x_at < shot.width; ++x_at) {
      const unsigned long pixel = XGetPixel(image, x_at, y);
      // Expects red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8000 gives FF, 80,
      // 00.
      shot.rgb += static_cast<char>((pixel >> 16) & 0xFF);
      shot.rgb += static_cast<char>((pixel >> 8) & 0xFF);
      shot.rgb += static_cast<char>(pixel & 0xFF);
    }
  }
  XDestroyImage(image);
  return shot;
}

std::string FileUri(const std::string& path) {
  std::string uri = "file://";
  for (const char c : path) {
    // A signed char above 0x7F would widen to a negative int and print as more than two hex
    // digits.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       byte == '/' || byte == '-' || byte == '_' || byte == '.' || byte == '~';
    if (plain) {
      uri += c;
    } else {
      // Room for the percent sign, two digits and the closing zero: a space becomes %20.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      uri += escaped;
    }
  }
  return uri;
}

bool DropFiles(const std::string& id, const std::vector<std::string>& paths, int x_at, int y_at,
               std::chrono::milliseconds bound) {
  Connection x;
  if (x.get() == nullptr) return false;
  Display* d = x.get();
  const Window target = WindowOf(id);
  // Never mapped; it names the drag's source and owns the selection, so the target's replies and
  // requests come to this connection.
  const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom aware = x.atom("XdndAware"), selection = x.atom("XdndSelection"), enter = x.atom("XdndEnter"),
             position = x.atom("XdndPosition"), status = x.atom("XdndStatus"), drop = x.atom("XdndDrop"),
             leave = x.atom("XdndLeave"), finished = x.atom("XdndFinished"), copy = x.atom("XdndActionCopy"),
             uri_list = x.atom("text/uri-list");
  std::string list;
  for (const auto& path : paths) list += FileUri(path) + "\r\n";

  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long version = 0;
  if (XGetWindowProperty(d, target, aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && count == 1) {
    // Xlib hands back format 32 data as longs, hence the Atom-sized read. Without the property the
    // version stays 0 and no drag begins.
    version = static_cast<long>(*reinterpret_cast<Atom*>(data));
  }
  if (data != nullptr) XFree(data);
  bool dropped = false;
  if (version > 0) {
    if (version > 5) version = 5;
    // Owned before the target hears of the drag, so it can ask for the list at any point.
    XSetSelectionOwner(d, selection, source, CurrentTime);
    // The version sits in the top byte, 5 giving 0x05000000; the clear lowest bit says that the
    // types all fit in this message.
    x.Send(target, enter, static_cast<long>(source), version << 24, static_cast<long>(uri_list), 0, 0);
    // The point is packed as x high, y low: (300, 200) becomes 300 * 65536 + 200 = 19661000.
    x.Send(target, position, static_cast<long>(source), 0, (static_cast<long>(x_at) << 16) | (y_at & 0xFFFF),
           CurrentTime, static_cast<long>(copy));
    bool accepted = false;
    const bool answered = x.WaitFor(
        [&](const XEvent& e) {
          if (e.type != ClientMessage || e.xclient.message_type != status) return false;
          // Bit 0 is the target's consent; a refusal also ends the wait, so it needn't run out the
          // bound.
          accepted = (e.xclient.data.l[1] & 1) != 0;
          return true;
        },
        bound);
    if (answered && accepted) {
      x.Send(target, drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
      // The program asks for the list through the selection, then says it has finished.
      dropped = x.WaitFor(
          [&](const XEvent& e) {
            if (e.type == SelectionRequest) {
              const XSelectionRequestEvent& request = e.xselectionrequest;
              XEvent reply{};
              reply.xselection.type = SelectionNotify;
              reply.xselection.requestor = request.requestor;
              reply.xselection.selection = request.selection;
              reply.xselection.target = request.target;
              reply.xselection.time = request.time;
              // None tells the requestor that the conversion was refused; it stands for every
              // target but the URI list.
              reply.xselection.property = None;
              if (request.target == uri_list) {
                XChangeProperty(d, request.requestor, request.property, uri_list, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
                reply.xselection.property = request.property;
              }
              XSendEvent(d, request.requestor, False, NoEventMask, &reply);
              XFlush(d);
              // Serving the data isn't the end: the wait goes on for XdndFinished, and further
              // requests are answered too.
              return false;
            }
            return e.type == ClientMessage && e.xclient.message_type == finished;
          },
          bound);
    } else {
      // Sent after a refusal or silence, so the target can forget the drag.
      x.Send(target, leave, static_cast<long>(source), 0, 0, 0, 0);
    }
  }
  XDestroyWindow(d, source);
  XFlush(d);
  return dropped;
}

}  // namespace monkey
