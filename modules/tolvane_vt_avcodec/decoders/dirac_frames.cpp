// tolvane_dirac: decodes nothing, but has the core's FFmpeg decoder decode a Dirac stream
// into frames of FFmpeg's own instead of the video output's pictures. FFmpeg's Dirac decoder
// asks for frames 16 pixels larger on every side than the picture, moves the plane pointers
// inward by that border and writes into it (its inverse wavelet transform works on rows and
// columns rounded up); the core's direct rendering hands it output pictures of the stream's
// own size without looking at the size asked for (its checks are assertions, gone in a
// release build), so the decoder writes past them and corrupts the heap: the program died in
// the decoder thread, the library's own player too. FFmpeg's frames have the border; the core
// copies the picture out of them.
#include "modules/tolvane_vt_avcodec/decoders/dirac_frames.h"

#include <vlc_codec.h>
#include <vlc_variables.h>

int OpenDiracFrames(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  if (dec->fmt_in.i_cat != VIDEO_ES || dec->fmt_in.i_codec != VLC_CODEC_DIRAC) return VLC_EGENERIC;
  // Read by the next module of the list from its decoder object, which is this one.
  if (var_Create(dec, "avcodec-dr", VLC_VAR_BOOL) == VLC_SUCCESS) var_SetBool(dec, "avcodec-dr", false);
  return VLC_EGENERIC;
}
