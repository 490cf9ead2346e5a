// tolvane_viz_tap: a pass-through audio filter that hands every block's interleaved PCM to
// the player's visualization context (libvlc-additions/tolvane_visualization_context.h).
// The filter holds its own reference to the context while it is open, so a block that
// arrives while the player is being released never reaches freed memory.
#include <vlc_common.h>
#include <vlc_aout.h>
#include <vlc_filter.h>
#include <vlc_plugin.h>

#include "libvlc-additions/tolvane_visualization_context.h"
#include "modules/tolvane_viz_tap/sample_format.h"

// Allocated only when a context was inherited, and then it owns one hold on it; a null p_sys marks
// a filter that just passes audio through.
struct filter_sys_t {
  vlc_tolvane_audio_visualization_context* context;
};

namespace {

// Every path returns the block it was given, so playback goes on whether or not the tap could use
// the audio.
block_t* Process(filter_t* filter, block_t* block) {
  vlc_tolvane_audio_visualization_context* context =
      filter->p_sys != nullptr ? filter->p_sys->context : nullptr;
  if (block == nullptr || context == nullptr || block->i_buffer == 0) return block;
  const auto format = tl::vlc_plugins::TapFormatOf(filter->fmt_in.audio.i_format);
  if (!format) {
    msg_Warn(filter, "unsupported sample format for Tolvane GPU visualization tap");
    return block;
  }
  const unsigned channels = filter->fmt_in.audio.i_channels;
  // The count covers all channels, not frames: 4096 bytes of 16-bit stereo give 2048 samples,
  // dispatched beside a channel count of 2.
  const auto samples = tl::vlc_plugins::WholeFrameSamples(block->i_buffer, channels, *format);
  if (!samples) return block;
  vlc_tolvane_audio_visualization_context_dispatch(context, block->p_buffer, *samples, channels,
                                                   filter->fmt_in.audio.i_rate,
                                                   format->format_code);
  return block;
}

int Open(vlc_object_t* object) {
  auto* filter = reinterpret_cast<filter_t*>(object);
  auto* context = static_cast<vlc_tolvane_audio_visualization_context*>(
      var_InheritAddress(filter, "tolvane-audio-visualization-context"));
  // Set before the lookup is acted on, since Process and Close both test it; without a context the
  // filter still opens.
  filter->p_sys = nullptr;
  if (context != nullptr) {
    auto* sys = static_cast<filter_sys_t*>(malloc(sizeof(filter_sys_t)));
    if (sys == nullptr) return VLC_ENOMEM;
    // Taken only once the allocation has succeeded, so the failure return above has no hold to
    // give back. Close releases it.
    vlc_tolvane_audio_visualization_context_hold(context);
    sys->context = context;
    filter->p_sys = sys;
  }
  // Blocks leave unconverted, so the output format has to equal the input.
  filter->fmt_out.audio = filter->fmt_in.audio;
  filter->pf_audio_filter = Process;
  return VLC_SUCCESS;
}

void Close(vlc_object_t* object) {
  auto* filter = reinterpret_cast<filter_t*>(object);
  if (filter->p_sys == nullptr) return;
  // The context is read out of p_sys, so the release must come before the free.
  vlc_tolvane_audio_visualization_context_release(filter->p_sys->context);
  free(filter->p_sys);
}

}  // namespace

// With score 0, VLC does not pick the filter by itself; it loads when asked for by name.
vlc_module_begin()
  set_shortname("Tolvane GPU visualization tap")
  set_description("Pass-through PCM tap for Tolvane GPU visualizations")
  set_category(CAT_AUDIO)
  set_subcategory(SUBCAT_AUDIO_AFILTER)
  set_capability("audio filter", 0)
  set_callbacks(Open, Close)
  add_shortcut("tolvane_viz_tap")
vlc_module_end()
