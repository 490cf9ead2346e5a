// tolvane_cvpx: a windowless video output that draws nothing. It hands every displayed
// picture, as one of our pixel buffers, to the application's display callback, and the
// subtitle overlays, as RGBA regions, to its overlay callback. Both come from the
// player's variables (libvlc-additions/tolvane_player_hooks.h).
//
// On VLC 3 there are no CoreVideo surfaces: pictures of our own decoder already carry a
// pixel buffer ("CVPN"/"CVPP" pictures) and pass without a copy, and so do 8-bit planar
// pictures of the software decoders, lent as three-plane buffers; every other picture is
// converted by the core to NV12 or P010 and copied into a buffer from a reusable pool.
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <vlc_common.h>
#include <vlc_plugin.h>
#include <vlc_picture_pool.h>
#include <vlc_subpicture.h>
#include <vlc_vout_display.h>

#include "libvlc-additions/tolvane_player_hooks.h"
#include "modules/shared/buffer_picture_context.h"
#include "modules/shared/plugin_pin.h"
#include "modules/shared/vlc_color_attachments.h"
#include "libvlc-additions/tolvane_frame_times.h"
#include "modules/tolvane_cvpx/bounded_picture_pool.h"
#include "modules/tolvane_cvpx/overlay_tracker.h"
#include "modules/tolvane_cvpx/picture_copy.h"
#include "platform/pixel_buffer_pool.h"

namespace {

using tl::platform::PixelBuffer;
using tl::platform::PixelBufferPool;
using tl::platform::PixelBufferRef;
using tl::vlc_plugins::OverlayRegionView;
using tl::vlc_plugins::OverlayTracker;

constexpr char kHardwareOnly[] = "tl-cvpx-hardware-only";
// Released buffers kept for reuse: enough for a pending, a current and a preview frame
// plus the one being filled.
constexpr size_t kIdleBuffers = 4;
const vlc_fourcc_t kSubpictureChromas[] = {VLC_CODEC_RGBA, 0};
// Pictures the screen holds beyond the core's own count, which already has the one shown
// last (the output's `shown`, the application's pending frame): the application's current
// frame while the next one waits, and the one arriving while both are held. The pool has
// that many more, so the decoder never waits for a picture the screen holds; each one more
// is a whole picture resident, as the decoder runs ahead into every picture it gets.
constexpr unsigned kLentPictures = 2;
// The pool's pictures available at once stay within this many bytes besides the ones the core
// sets aside (an 8K picture is 50 MB; all of a 1080p pool fits); more come in only for a
// decoder that cannot go on without them.
constexpr size_t kPoolBoundBytes = size_t{256} << 20;
constexpr std::chrono::milliseconds kPoolCheckPeriod{250};

}  // namespace

struct vout_display_sys_t {
  void* display_opaque = nullptr;
  libvlc_video_cvpx_display_cb display = nullptr;
  void* overlay_opaque = nullptr;
  libvlc_video_cvpx_overlay_cb overlay = nullptr;
  OverlayTracker overlays;
  // Pictures carry our buffers (from our decoder); otherwise they are CPU pictures that
  // are copied.
  bool opaque_surfaces = false;
  // Its pictures come into memory as the decoder first writes them: the core sizes the pool
  // for the deepest stream, and a picture no frame ever reaches costs no memory.
  std::unique_ptr<tl::vlc_plugins::BoundedPicturePool> pool;
  std::unique_ptr<PixelBufferPool> buffers;
  // The last picture handed on, held so that the pool cannot hand the same picture out again
  // for a new frame: a picture that comes again is then the core's redisplay of it.
  picture_t* shown = nullptr;
  // The player's record of its pictures' times, where it keeps one; looked up as each picture
  // is handed on, so the receiver can judge it by its own time.
  TolvaneFrameTimes* frame_times = nullptr;
};

namespace {

bool IsOurSurfaceChroma(vlc_fourcc_t chroma) {
  return chroma == VLC_CODEC_CVPX_NV12 || chroma == VLC_CODEC_CVPX_P010;
}

// The source as the application sees it: upright, with its visible area and aspect.
video_format_t UprightSource(const vout_display_t* vd) {
  video_format_t upright;
  video_format_ApplyRotation(&upright, &vd->source);
  return upright;
}

picture_pool_t* Pool(vout_display_t* vd, unsigned count) {
  vout_display_sys_t* sys = vd->sys;
  if (sys->pool == nullptr) {
    sys->pool = tl::vlc_plugins::BoundedPicturePool::Create(vd->fmt, count + kLentPictures, kPoolBoundBytes,
                                                            kLentPictures, kPoolCheckPeriod);
  }
  return sys->pool ? sys->pool->pool() : nullptr;
}

void Prepare(vout_display_t* vd, picture_t*, subpicture_t* subpicture) {
  vout_display_sys_t* sys = vd->sys;
  if (sys->overlay == nullptr) return;

  std::vector<OverlayRegionView> views;
  std::vector<const subpicture_region_t*> sources;
  unsigned render_width = 0;
  unsigned render_height = 0;
  try {
    for (const subpicture_t* s = subpicture; s != nullptr; s = s->p_next) {
      if (render_width == 0) {
        render_width = static_cast<unsigned>(s->i_original_picture_width);
        render_height = static_cast<unsigned>(s->i_original_picture_height);
      }
      for (const subpicture_region_t* r = s->p_region; r != nullptr; r = r->p_next) {
        OverlayRegionView view;
        view.x = r->i_x;
        view.y = r->i_y;
        view.width = r->fmt.i_visible_width;
        view.height = r->fmt.i_visible_height;
        view.alpha = static_cast<uint8_t>(r->i_alpha);
        if (r->fmt.i_chroma == VLC_CODEC_RGBA && r->p_picture != nullptr &&
            r->p_picture->i_planes > 0 && r->p_picture->p[0].i_pixel_pitch == 4) {
          const plane_t& plane = r->p_picture->p[0];
          view.pixels = plane.p_pixels + size_t{r->fmt.i_y_offset} * plane.i_pitch +
                        size_t{r->fmt.i_x_offset} * 4;
          view.pitch = static_cast<uint32_t>(plane.i_pitch);
          view.pixel_width = r->fmt.i_visible_width;
          view.pixel_height = r->fmt.i_visible_height;
        }
        views.push_back(view);
        sources.push_back(r);
      }
    }
  } catch (const std::bad_alloc&) {
    return;  // tried again at the next picture: nothing was recorded
  }

  const uint64_t hash = tl::vlc_plugins::OverlayHash(render_width, render_height, views);
  switch (sys->overlays.Next(!views.empty(), hash)) {
    case OverlayTracker::Step::Nothing:
      return;
    case OverlayTracker::Step::Clear:
      sys->overlay(sys->overlay_opaque, 1, 1, nullptr, 0);
      sys->overlays.Cleared();
      return;
    case OverlayTracker::Step::Deliver:
      break;
  }
  std::vector<libvlc_cvpx_overlay_region> regions;
  try {
    regions.reserve(views.size());
  } catch (const std::bad_alloc&) {
    return;
  }
  for (const auto& v : views) {
    if (v.pixels == nullptr) continue;  // only RGBA regions are passed on
    regions.push_back({v.pixels, v.pixel_width, v.pixel_height, v.pitch, v.x, v.y, v.width,
                       v.height, v.alpha});
  }
  // VLC 3 renders the regions at their final size in the rendering picture's space, so
  // that space is the display the placements refer to.
  sys->overlay(sys->overlay_opaque, render_width, render_height, regions.data(), regions.size());
  sys->overlays.Delivered(hash);
}

PixelBufferRef CopyPicture(vout_display_t* vd, const picture_t& picture,
                           const video_format_t& upright) {
  vout_display_sys_t* sys = vd->sys;
  const vlc_fourcc_t chroma = vd->fmt.i_chroma;
  const bool ten_bit = chroma == VLC_CODEC_P010 || chroma == VLC_CODEC_I420_10L;
  const uint32_t format = tl::platform::BiPlanar420Format(
      ten_bit ? 10 : 8, vd->source.b_color_range_full || chroma == VLC_CODEC_J420);
  const unsigned width = upright.i_visible_width;
  const unsigned height = upright.i_visible_height;
  if (!sys->buffers || sys->buffers->format() != format || sys->buffers->width() != width ||
      sys->buffers->height() != height) {
    sys->buffers = std::make_unique<PixelBufferPool>(format, width, height, kIdleBuffers);
  }
  PixelBufferRef buffer = sys->buffers->Get();
  if (!buffer) return {};
  const tl::vlc_plugins::VisibleArea area{upright.i_x_offset, upright.i_y_offset, width, height};
  if (!tl::vlc_plugins::CopyVisibleArea(picture, chroma, area, *buffer)) return {};
  tl::vlc_plugins::AttachColor(vd->source, *buffer);
  return buffer;
}

PixelBufferRef LendPicture(vout_display_t* vd, picture_t& picture, const video_format_t& upright) {
  const vlc_fourcc_t chroma = vd->fmt.i_chroma;
  const tl::vlc_plugins::VisibleArea area{upright.i_x_offset, upright.i_y_offset, upright.i_visible_width,
                                          upright.i_visible_height};
  PixelBufferRef buffer = tl::vlc_plugins::LendVisibleArea(
      picture, chroma, area, vd->source.b_color_range_full || chroma == VLC_CODEC_J420);
  if (!buffer) return {};
  tl::vlc_plugins::AttachColor(vd->source, *buffer);
  return buffer;
}

void Display(vout_display_t* vd, picture_t* picture, subpicture_t* subpicture) {
  vout_display_sys_t* sys = vd->sys;
  // The core shows the last picture again every 80 ms while paused, for the on-screen texts
  // it would blend in (ours come apart, through Prepare): handing it on again would have
  // the application redraw an unchanged window a dozen times a second. Neither the date nor
  // the address alone tells a new picture: the core dates the first pictures of the seeks made
  // during one pause from that pause, and a picture released to the pool comes back for a new
  // frame.
  if (picture == sys->shown) {
    picture_Release(picture);
    if (subpicture != nullptr) subpicture_Delete(subpicture);
    return;
  }
  if (sys->shown != nullptr) picture_Release(sys->shown);
  sys->shown = picture_Hold(picture);
  const video_format_t upright = UprightSource(vd);
  PixelBufferRef buffer;
  if (sys->opaque_surfaces) {
    buffer = PixelBufferRef::Share(tl::vlc_plugins::PictureBuffer(picture));
  } else {
    try {
      buffer = tl::vlc_plugins::IsLendableChroma(vd->fmt.i_chroma) ? LendPicture(vd, *picture, upright)
                                                                     : CopyPicture(vd, *picture, upright);
    } catch (const std::bad_alloc&) {
      buffer = {};  // this picture is not shown; the next one tries again
    }
  }
  if (buffer && buffer->has_surface()) {
    tl::vlc_plugins::AttachHdrMetadata(picture->format, *buffer);
    tl::vlc_plugins::AttachHdrMetadata(vd->source, *buffer);
    const unsigned width = sys->opaque_surfaces ? buffer->width() : upright.i_visible_width;
    const unsigned height = sys->opaque_surfaces ? buffer->height() : upright.i_visible_height;
    if (sys->frame_times != nullptr) sys->frame_times->Showing(picture);
    sys->display(sys->display_opaque, buffer.get(), width, height, upright.i_sar_num,
                 upright.i_sar_den);
  }
  picture_Release(picture);
  if (subpicture != nullptr) subpicture_Delete(subpicture);
}

int Control(vout_display_t*, int query, va_list) {
  switch (query) {
    case VOUT_DISPLAY_CHANGE_DISPLAY_SIZE:
    case VOUT_DISPLAY_CHANGE_DISPLAY_FILLED:
    case VOUT_DISPLAY_CHANGE_ZOOM:
    case VOUT_DISPLAY_CHANGE_SOURCE_ASPECT:
    case VOUT_DISPLAY_CHANGE_SOURCE_CROP:  // the copy follows the source's visible area
      return VLC_SUCCESS;
    default:
      return VLC_EGENERIC;
  }
}

int Open(vlc_object_t* object) {
  auto* vd = reinterpret_cast<vout_display_t*>(object);
  const vlc_fourcc_t chroma = vd->source.i_chroma;
  const bool opaque = IsOurSurfaceChroma(chroma);
  const vlc_chroma_description_t* description = vlc_fourcc_GetChromaDescription(chroma);
  // Other opaque surfaces (VA-API, VDPAU) are refused at once, so the core falls back to
  // CPU pictures without probing converters it does not have.
  if (!opaque && (description == nullptr || description->plane_count == 0)) return VLC_EGENERIC;
  // On Linux only our decoder's pictures stand for hardware surfaces.
  if (var_InheritBool(vd, kHardwareOnly) && !opaque) return VLC_EGENERIC;
  tl::modules::PinThisPlugin();

  auto* sys = new (std::nothrow) vout_display_sys_t();
  if (sys == nullptr) return VLC_ENOMEM;
  sys->display_opaque = var_InheritAddress(vd, "tl-cvpx-data");
  sys->frame_times = static_cast<TolvaneFrameTimes*>(var_InheritAddress(vd, "tl-frame-times"));
  sys->display = reinterpret_cast<libvlc_video_cvpx_display_cb>(
      var_InheritAddress(vd, "tl-cvpx-display"));
  if (sys->display == nullptr) {
    delete sys;
    return VLC_EGENERIC;
  }
  sys->overlay = reinterpret_cast<libvlc_video_cvpx_overlay_cb>(
      var_InheritAddress(vd, "tl-cvpx-overlay"));
  sys->overlay_opaque = var_InheritAddress(vd, "tl-cvpx-overlay-data");
  sys->opaque_surfaces = opaque;

  if (!opaque) {
    // A rotated or cropped source is still shown: the core turns the pictures upright
    // (its converter chain inserts the transform) and the copy takes the visible area.
    // Declining would leave the player without any video output. 4:2:0 chromas we copy
    // ourselves are taken as they come, so the decoder's own pictures (and the HDR
    // metadata on them) reach us; the core converts any other to NV12 or P010.
    video_format_t upright;
    video_format_ApplyRotation(&upright, &vd->source);
    if (!tl::vlc_plugins::IsCopyableChroma(chroma)) {
      upright.i_chroma = description->pixel_bits > 8 ? VLC_CODEC_P010 : VLC_CODEC_NV12;
    }
    upright.i_sar_num = 0;
    upright.i_sar_den = 0;
    upright.p_palette = nullptr;  // NV12 and P010 have none; the source keeps its own
    video_format_Clean(&vd->fmt);
    vd->fmt = upright;
  }

  vd->sys = sys;
  vd->info.subpicture_chromas = kSubpictureChromas;
  vd->pool = Pool;
  vd->prepare = Prepare;
  vd->display = Display;
  vd->control = Control;
  msg_Info(vd, opaque ? "Tolvane CVPX output: opaque GPU surfaces"
                      : "Tolvane CVPX output: software decode upload via VLC cvpx converter");
  return VLC_SUCCESS;
}

void Close(vlc_object_t* object) {
  auto* vd = reinterpret_cast<vout_display_t*>(object);
  if (vd->sys->shown != nullptr) picture_Release(vd->sys->shown);
  delete vd->sys;
}

}  // namespace

vlc_module_begin()
  set_shortname("Tolvane CVPX")
  set_description("Tolvane CoreVideo Metal surface output")
  set_category(CAT_VIDEO)
  set_subcategory(SUBCAT_VIDEO_VOUT)
  set_capability("vout display", 0)
  set_callbacks(Open, Close)
  add_shortcut("tolvane_cvpx")
  add_bool(kHardwareOnly, false, "Require hardware video decoding", nullptr, false)
vlc_module_end()
