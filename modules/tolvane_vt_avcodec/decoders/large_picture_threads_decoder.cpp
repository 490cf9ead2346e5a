// tolvane_threads: named in the decoder list just before the core's software decoders. It
// decodes nothing, but leaves on the decoder object how they thread a stream of very large
// pictures (their own settings otherwise): one picture at a time, its slices among the threads
// (large_picture_threads.h).
#include "modules/tolvane_vt_avcodec/decoders/large_picture_threads_decoder.h"

#include <algorithm>

#include <vlc_codec.h>
#include <vlc_variables.h>

#include "modules/tolvane_vt_avcodec/decoders/large_picture_threads.h"

int OpenLargePictureThreads(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  if (dec->fmt_in.i_cat != VIDEO_ES) return VLC_EGENERIC;
  const video_format_t& video = dec->fmt_in.video;
  if (!tl::vlc_plugins::DecodesOnePictureAtATime(std::max(video.i_width, video.i_visible_width),
                                                 std::max(video.i_height, video.i_visible_height))) {
    return VLC_EGENERIC;
  }
  if (var_Create(dec, "avcodec-options", VLC_VAR_STRING) == VLC_SUCCESS) {
    var_SetString(dec, "avcodec-options", "{thread_type=slice}");
  }
  if (var_Create(dec, "dav1d-thread-frames", VLC_VAR_INTEGER) == VLC_SUCCESS) {
    var_SetInteger(dec, "dav1d-thread-frames", 1);
  }
  return VLC_EGENERIC;
}
