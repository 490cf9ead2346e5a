// The playback core's visualization context of one player: it hands the PCM that the
// visualization tap sees to the callback the application registered.
//
// Debian's playback core cannot be changed, so the context lives in this header, shared by
// our playback-library additions (which create it with the player) and the tap plug-in
// (which finds it through the player's address variable). It has no link dependency
// either way. It is reference-counted: the player holds one reference and every open tap
// holds its own, so a block that reaches a tap late never touches freed memory.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>

// void (opaque, interleaved samples, samples over all channels, channels, rate in Hz,
// format: 1 float32, 2 int16, 3 int32, little-endian).
typedef void (*libvlc_audio_visualization_cb)(void* opaque, const void* samples,
                                              size_t sampleCount, unsigned channels,
                                              unsigned rate, int format);

struct vlc_tolvane_audio_visualization_context {
  std::atomic<unsigned> refs{1};
  // Held while the callback runs and while it is replaced, so once set_callback returns
  // the old pair is never called again.
  std::mutex mutex;
  libvlc_audio_visualization_cb callback = nullptr;  // guarded by mutex
  void* opaque = nullptr;                            // guarded by mutex
};

// A new context without callback, or null when memory runs out. The caller holds one
// reference.
inline vlc_tolvane_audio_visualization_context* vlc_tolvane_audio_visualization_context_create() {
  return new (std::nothrow) vlc_tolvane_audio_visualization_context();
}

// One more reference, for a tap that keeps the context while it is open. Null is ignored.
inline void vlc_tolvane_audio_visualization_context_hold(
    vlc_tolvane_audio_visualization_context* context) {
  if (context != nullptr) context->refs.fetch_add(1, std::memory_order_relaxed);
}

// Drops one reference; the last one frees the context. Null is ignored.
inline void vlc_tolvane_audio_visualization_context_release(
    vlc_tolvane_audio_visualization_context* context) {
  if (context != nullptr && context->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete context;
  }
}

// The player's release of its context, called once after the player is gone.
inline void vlc_tolvane_audio_visualization_context_destroy(
    vlc_tolvane_audio_visualization_context* context) {
  vlc_tolvane_audio_visualization_context_release(context);
}

// Replaces the callback; a null callback detaches. Waits for a dispatch in progress.
inline void vlc_tolvane_audio_visualization_context_set_callback(
    vlc_tolvane_audio_visualization_context* context, libvlc_audio_visualization_cb callback,
    void* opaque) {
  if (context == nullptr) return;
  std::lock_guard lock(context->mutex);
  context->callback = callback;
  context->opaque = opaque;
}

// Calls the registered callback with one block; nothing when none is registered. Audio
// thread.
inline void vlc_tolvane_audio_visualization_context_dispatch(
    vlc_tolvane_audio_visualization_context* context, const void* samples, size_t sampleCount,
    unsigned channels, unsigned rate, int format) {
  if (context == nullptr) return;
  std::lock_guard lock(context->mutex);
  if (context->callback != nullptr) {
    context->callback(context->opaque, samples, sampleCount, channels, rate, format);
  }
}
