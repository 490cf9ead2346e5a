// The window host on SDL2: the "Metal layer" is frame memory (a streaming renderer texture
// locked for the frame and wrapped as a Cairo surface), the "command buffer" one texture
// upload, copy and present, completed as soon as SDL returns. With SDL's software renderer
// the frame memory is the window surface itself, put on the screen without a copy.
#include <SDL.h>
#include <cairo.h>
#include <pthread.h>

#include <climits>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/sdl_compat.h"
#include "playback/window/metal_host.h"
#include "playback/window/metal_host_testing.h"
#include "playback/window/player_window_controls.h"
#include "render/gpu_backend.h"
#include "render/metal_backend.h"

// Last: it brings Xlib's macros (None, Bool, Status), which nothing above should see.
#include <X11/Xlib.h>

namespace tl::platform {
namespace {

// Cairo makes no image wider or taller than this; a window beyond it is not drawn until it
// is smaller again (as a Metal texture beyond the device's limit is not).
constexpr int kMaxDrawableSide = 32767;
constexpr char kWrongThread[] = "Operacje MetalHost muszą działać na wątku tworzącym okno";
constexpr char kEmptyShare[] = "Nie można współdzielić kontekstu z pustym MetalHost";

struct CommandCompletionState {
  std::mutex mutex;  // guards the two fields below
  std::condition_variable completed;
  uint64_t pending = 0;
  std::string firstError;
};

struct SharedMetalContext {
  // Stand-ins for the GPU device and queue: tokens whose addresses identify the family.
  char device = 0;
  char queue = 0;
  std::unique_ptr<tl::skia::MetalBackend> backend;
  std::shared_ptr<CommandCompletionState> completion;
  pthread_t thread{};
  bool frameOpen = false;
  std::string failNextPresentation;  // tests: the failure the next presentation reports
};

void RequireSdl(bool ok, const char* name) {
  if (ok) return;
  const char* error = SDL_GetError();
  throw std::runtime_error(std::string(name) + ": " +
                           (error != nullptr && *error != '\0' ? error : "nieznany błąd SDL"));
}

// A submitted unit of presentation work is pending until it completes.
void ObserveCompletion(CommandCompletionState& state) {
  std::lock_guard lock(state.mutex);
  ++state.pending;
}

void Complete(const std::shared_ptr<CommandCompletionState>& state, const std::string& failure) {
  {
    std::lock_guard lock(state->mutex);
    if (!failure.empty() && state->firstError.empty()) state->firstError = failure;
    if (state->pending > 0) --state->pending;
  }
  state->completed.notify_all();
}

// True when the renderer draws through OpenGL done by the CPU (Mesa's llvmpipe or softpipe,
// as on machines without a GPU and under Xvfb).
bool RendersWithSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
  const std::string name = info.name;
  if (name.rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* text = getString(kGlRenderer);
  if (text == nullptr) return false;
  const std::string gl = reinterpret_cast<const char*>(text);
  return gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos ||
         gl.find("Software Rasterizer") != std::string::npos;
}

SDL_Renderer* UseSoftwareRenderer(SDL_Window* window) {
  // Process-wide: every later window (ours or made elsewhere) goes straight to the software
  // renderer instead of trying OpenGL again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// True for an X server that offers no direct rendering (no DRI2, DRI3 or NVIDIA's GLX), as
// Xvfb or a remote display: OpenGL there can only run on the CPU, which is known without
// loading it (that alone costs a fifth of a second).
bool X11WithoutDirectRendering(SDL_Window* window) {
  Display* display = tl::sdlcompat::X11DisplayOf(window);
  if (display == nullptr) return false;
  int opcode = 0, event = 0, error = 0;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    if (XQueryExtension(display, extension, &opcode, &event, &error)) return false;
  }
  return true;
}

// The window's renderer. OpenGL done by the CPU costs more than SDL's own software renderer
// presenting straight through the window system (each frame is one upload either way), so
// the software renderer replaces it there unless SDL_RENDER_DRIVER chose a driver.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  if (!chosen && X11WithoutDirectRendering(window)) return UseSoftwareRenderer(window);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr || chosen || !RendersWithSoftwareGl(renderer)) return renderer;
  SDL_DestroyRenderer(renderer);
  return UseSoftwareRenderer(window);
}

struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfaceRef = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

// The frame memory's format: the window's own where the software renderer copies it into
// a window surface without alpha, so the copy moves whole rows instead of converting every
// pixel (Cairo's opaque ARGB32 pixels read the same); ARGB8888 otherwise.
uint32_t FrameMemoryFormat(SDL_Renderer* renderer, SDL_Window* window) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
      SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888) {
    return SDL_PIXELFORMAT_RGB888;
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

struct MetalHost::Impl {
  Impl(const Options& options, std::shared_ptr<SharedMetalContext> shared, SDL_Window* given);
  ~Impl();

  // The creating thread, found to be the main thread when the host was made: asking the
  // system again costs two system calls at each of the many calls of every frame.
  void requireMainThread() const {
    if (!pthread_equal(pthread_self(), thread)) throw std::runtime_error(kWrongThread);
  }
  void destroyWindowSide();
  bool drawFrame(const DrawFunction& draw, uint32_t clearColor, const DrawFunction& overlay);
  void drawWindowControls(cairo_t* canvas, int width, int height) const;
  // The window surface to draw the frame into directly, or null for the texture.
  SDL_Surface* directSurface(int width, int height) const;
  // Uploads the locked frame memory, copies it to the window and presents; with `direct`,
  // puts that surface on the screen.
  void present(SDL_Surface* direct);

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool ownsRenderer = false;
  bool softwareRenderer = false;  // ours, SDL's software one on X11: frames go into the window surface
  SDL_Texture* texture = nullptr;  // the main layer's frame memory, streaming
  int textureWidth = 0;
  int textureHeight = 0;
  std::unique_ptr<TLPlayerWindowControls> windowControls;
  bool edr = false;
  tl::skia::VideoDisplayMetadata appliedMetadata;
  bool metadataApplied = false;
  uint64_t metadataApplications = 0;
  std::shared_ptr<SharedMetalContext> context;
  pthread_t thread{};
  bool ownsWindow = true;
  int skippedWidth = 0;  // the last window size too large to draw, once reported
  int skippedHeight = 0;
};

MetalHost::Impl::Impl(const Options& options, std::shared_ptr<SharedMetalContext> shared,
                      SDL_Window* given)
    : edr(options.edr), context(std::move(shared)), thread(pthread_self()) {
  if (!tl::sdlcompat::IsMainThread()) throw std::runtime_error(kWrongThread);
  if (context && !pthread_equal(context->thread, thread)) {
    throw std::runtime_error("Wszystkie okna współdzielące Metal muszą powstać na tym samym wątku");
  }
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    throw std::runtime_error("MetalHost wymaga wcześniej zainicjalizowanego SDL video");
  }
  if (options.width <= 0 || options.height <= 0) {
    throw std::invalid_argument("MetalHost wymaga dodatniego rozmiaru początkowego okna");
  }
  try {
    ownsWindow = given == nullptr;
    if (given != nullptr) {
      window = given;
    } else {
      uint32_t flags = SDL_WINDOW_ALLOW_HIGHDPI;
      if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
      if (options.borderless) flags |= SDL_WINDOW_BORDERLESS;
      if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
      if (options.tool) flags |= tl::sdlcompat::UtilityWindowFlags();
      window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                SDL_WINDOWPOS_UNDEFINED, options.width, options.height, flags);
      RequireSdl(window != nullptr, "SDL_CreateWindow");
      // SDL2 gives the window manager the title in a form that garbles letters beyond ASCII.
      tl::sdlcompat::SetWindowTitle(window, options.title);
    }
    // The renderer stands where the Metal view and its layer stood. A window made elsewhere
    // may already have one.
    renderer = SDL_GetRenderer(window);
    if (renderer == nullptr) {
      renderer = CreateRenderer(window);
      RequireSdl(renderer != nullptr, "SDL_CreateRenderer");
      ownsRenderer = true;
      // On X11 the window surface reaches the screen only when put there, so a frame drawn
      // into it that fails is never seen.
      SDL_RendererInfo info{};
      const char* driver = SDL_GetCurrentVideoDriver();
      softwareRenderer = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
                         driver != nullptr && std::string(driver) == "x11";
    }
    if (!context) {
      auto made = std::make_shared<SharedMetalContext>();
      made->completion = std::make_shared<CommandCompletionState>();
      made->thread = thread;
      made->backend = tl::skia::makeMetalBackend();
      if (!made->backend) throw std::runtime_error("Nie udało się utworzyć backendu Skia Metal");
      context = std::move(made);
    }
  } catch (...) {
    destroyWindowSide();
    throw;
  }
}

MetalHost::Impl::~Impl() {
  if (context && context->backend && !context->frameOpen) {
    try {
      context->backend->releaseCurrentTarget();
    } catch (const std::runtime_error&) {
      // Nothing was held; the backend only says so.
    }
  }
  destroyWindowSide();
}

void MetalHost::Impl::destroyWindowSide() {
  windowControls.reset();
  if (texture != nullptr) SDL_DestroyTexture(texture);
  texture = nullptr;
  if (renderer != nullptr && ownsRenderer) SDL_DestroyRenderer(renderer);
  renderer = nullptr;
  if (window != nullptr && ownsWindow) SDL_DestroyWindow(window);
  window = nullptr;
}

void MetalHost::Impl::drawWindowControls(cairo_t* canvas, int width, int height) const {
  if (!windowControls || !windowControls->visible()) return;
  int points = 0, pointsHigh = 0;
  SDL_GetWindowSize(window, &points, &pointsHigh);
  if (points <= 0 || pointsHigh <= 0) return;
  windowControls->draw(canvas, static_cast<double>(width) / points,
                       static_cast<double>(height) / pointsHigh);
}

bool MetalHost::Impl::drawFrame(const DrawFunction& draw, uint32_t clearColor,
                                const DrawFunction& overlay) {
  if (!context || !context->backend) throw std::runtime_error("MetalHost nie ma aktywnego backendu Skia");
  requireMainThread();
  if (!draw) throw std::invalid_argument("MetalHost wymaga funkcji rysującej klatkę");
  if (context->frameOpen) throw std::runtime_error("Współdzielony backend Metal ma już rozpoczętą klatkę");

  if ((SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0) return false;
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window, &width, &height);
  if (width < 1 || height < 1) return false;
  if (width > kMaxDrawableSide || height > kMaxDrawableSide) {
    // Said once per size: the frame loop asks again every few milliseconds.
    if (width != skippedWidth || height != skippedHeight) {
      SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "window of %d x %d pixels is too large to draw; frame skipped", width, height);
    }
    skippedWidth = width;
    skippedHeight = height;
    return false;
  }

  // The layer's drawable follows the window's pixel size.
  SDL_Surface* direct = directSurface(width, height);
  if (direct != nullptr && SDL_MUSTLOCK(direct) && SDL_LockSurface(direct) != 0) return false;
  if (direct == nullptr && (texture == nullptr || textureWidth != width || textureHeight != height)) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    textureWidth = textureHeight = 0;
    texture = SDL_CreateTexture(renderer, FrameMemoryFormat(renderer, window),
                                SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture == nullptr) return false;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    textureWidth = width;
    textureHeight = height;
  }

  // An EDR host's frame memory is 8-bit sRGB like any other on this platform, so its
  // interface layer is drawn straight over the video there: a layer of its own would cost
  // a clear and a blend of the whole window at every frame and look the same.
  void* pixels = nullptr;
  int pitch = 0;
  const auto unlock = [&] {
    if (direct == nullptr) {
      SDL_UnlockTexture(texture);
    } else if (SDL_MUSTLOCK(direct)) {
      SDL_UnlockSurface(direct);
    }
  };
  if (direct != nullptr) {
    pixels = direct->pixels;
    pitch = direct->pitch;
  } else if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
    return false;
  }
  if (pixels == nullptr) {
    unlock();
    return false;
  }
  SurfaceRef drawable(cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels),
                                                          CAIRO_FORMAT_ARGB32, width, height, pitch));
  if (cairo_surface_status(drawable.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_image_surface_get_width(drawable.get()) != width ||
      cairo_image_surface_get_height(drawable.get()) != height) {
    unlock();
    throw std::runtime_error("Metal drawable nie spełnia kontraktu formatu render-target");
  }

  tl::skia::MetalBackend& backend = *context->backend;
  try {
    backend.setDrawableTexture({drawable.get()}, edr);
    backend.beginFrame(width, height);
    context->frameOpen = true;
    cairo_t* canvas = backend.target();
    if (canvas == nullptr) throw std::runtime_error("Skia Metal nie udostępnił canvas dla drawable");
    backend.clearFrame(clearColor);
    draw(backend, width, height);
    if (overlay) overlay(backend, width, height);
    drawWindowControls(backend.target(), width, height);
    backend.submitFrame();
    context->frameOpen = false;
  } catch (...) {
    // Settle the shared backend so the next frame of any window can begin; nothing is
    // presented.
    try {
      if (context->frameOpen) {
        context->frameOpen = false;
        backend.submitFrame();
      } else {
        backend.releaseCurrentTarget();
      }
    } catch (const std::runtime_error&) {
      // The backend is idle either way; the first failure is the one to report.
    }
    drawable.reset();
    unlock();
    throw;
  }

  drawable.reset();
  present(direct);
  return true;
}

SDL_Surface* MetalHost::Impl::directSurface(int width, int height) const {
  // SDL's software renderer keeps the window surface for its own drawing and presents it
  // whole; nobody else draws with a renderer this host made, so the frame may be drawn
  // there when the surface is the frame memory's format and size.
  if (!softwareRenderer || FrameMemoryFormat(renderer, window) != SDL_PIXELFORMAT_RGB888) return nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || surface->w != width || surface->h != height || surface->format == nullptr ||
      surface->format->format != SDL_PIXELFORMAT_RGB888) {
    return nullptr;
  }
  return surface;
}

void MetalHost::Impl::present(SDL_Surface* direct) {
  std::string failure;
  ObserveCompletion(*context->completion);
  if (direct != nullptr) {
    if (SDL_MUSTLOCK(direct)) SDL_UnlockSurface(direct);
    if (SDL_UpdateWindowSurface(window) != 0) failure = std::string("SDL_UpdateWindowSurface: ") + SDL_GetError();
  } else {
    SDL_UnlockTexture(texture);
    if (SDL_RenderCopy(renderer, texture, nullptr, nullptr) != 0) {
      failure = std::string("SDL_RenderCopy: ") + SDL_GetError();
    }
    SDL_RenderPresent(renderer);
  }
  if (!context->failNextPresentation.empty()) failure = std::exchange(context->failNextPresentation, {});
  Complete(context->completion, failure);
}

MetalHost::MetalHost(const Options& options)
    : impl_(std::make_unique<Impl>(options, nullptr, nullptr)) {}

MetalHost::MetalHost(const Options& options, MetalHost& share) {
  if (!share.impl_ || !share.impl_->context) throw std::invalid_argument(kEmptyShare);
  share.impl_->requireMainThread();
  impl_ = std::make_unique<Impl>(options, share.impl_->context, nullptr);
}

MetalHost::MetalHost(SDL_Window* window, MetalHost& share) {
  if (window == nullptr) throw std::invalid_argument("MetalHost requires an SDL Metal window");
  if (!share.impl_ || !share.impl_->context) throw std::invalid_argument(kEmptyShare);
  share.impl_->requireMainThread();
  Options fixed;
  fixed.title = "TolvaneX";
  fixed.width = 1280;
  fixed.height = 720;
  fixed.resizable = true;
  fixed.edr = false;
  impl_ = std::make_unique<Impl>(fixed, share.impl_->context, window);
}

MetalHost::~MetalHost() = default;
MetalHost::MetalHost(MetalHost&& other) noexcept = default;
MetalHost& MetalHost::operator=(MetalHost&& other) noexcept = default;

SDL_Window* MetalHost::window() const { return impl_ ? impl_->window : nullptr; }

tl::skia::GpuBackend& MetalHost::backend() {
  if (!impl_ || !impl_->context || !impl_->context->backend) {
    throw std::runtime_error("MetalHost nie ma aktywnego backendu Skia");
  }
  impl_->requireMainThread();
  return *impl_->context->backend;
}

void* MetalHost::metalDevice() const {
  return impl_ && impl_->context ? &impl_->context->device : nullptr;
}

bool MetalHost::drawFrame(const DrawFunction& draw, uint32_t clearColor, const DrawFunction& overlay) {
  if (!impl_) throw std::runtime_error("MetalHost nie ma aktywnego backendu Skia");
  return impl_->drawFrame(draw, clearColor, overlay);
}

void MetalHost::waitForIdle() {
  if (!impl_ || !impl_->context || !impl_->context->completion) {
    throw std::runtime_error("MetalHost nie ma aktywnej kolejki GPU");
  }
  impl_->requireMainThread();
  SharedMetalContext& context = *impl_->context;
  if (context.frameOpen) throw std::runtime_error("Nie można czekać na Metal podczas otwartej klatki");
  // The synchronisation unit: submitted behind every presentation, complete at once.
  ObserveCompletion(*context.completion);
  Complete(context.completion, {});
  std::string failure;
  {
    std::unique_lock lock(context.completion->mutex);
    context.completion->completed.wait(lock, [&] { return context.completion->pending == 0; });
    failure = context.completion->firstError;
  }
  if (!failure.empty()) throw std::runtime_error("Kolejka Metal zgłosiła błąd GPU: " + failure);
}

void MetalHost::setVideoDisplayMetadata(const tl::skia::VideoDisplayMetadata& metadata) {
  if (!impl_) return;
  impl_->requireMainThread();
  if (!impl_->edr) return;
  if (impl_->metadataApplied && impl_->appliedMetadata == metadata) return;
  impl_->appliedMetadata = metadata;
  impl_->metadataApplied = true;
  ++impl_->metadataApplications;
}

double MetalHost::edrHeadroom() {
  if (impl_) impl_->requireMainThread();
  return 1.0;
}

double MetalHost::potentialEdrHeadroom() {
  if (impl_) impl_->requireMainThread();
  return 1.0;
}

void MetalHost::setWindowControls(bool visible, ContentPoint closeCenter, ContentPoint minimizeCenter) {
  if (!impl_ || impl_->window == nullptr) return;
  if (!impl_->windowControls) {
    if (!visible) return;
    impl_->windowControls = std::make_unique<TLPlayerWindowControls>(impl_->window);
  }
  // As big as the rest of the interface: the window's points per interface unit.
  const float display = sdlcompat::WindowDisplayScale(impl_->window);
  const float density = sdlcompat::WindowPixelDensity(impl_->window);
  const float scale = display > 0 && density > 0 ? display / density : 1.0f;
  impl_->windowControls->setVisible(visible, closeCenter, minimizeCenter, scale);
}

void MetalHostInspector::FailNextPresentation(MetalHost& host, const std::string& text) {
  host.impl_->context->failNextPresentation = text;
}

uint64_t MetalHostInspector::MetadataApplications(const MetalHost& host) {
  return host.impl_->metadataApplications;
}

TLPlayerWindowControls* MetalHostInspector::WindowControls(const MetalHost& host) {
  return host.impl_->windowControls.get();
}

}  // namespace tl::platform
