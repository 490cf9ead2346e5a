// A decoder of the playback core loaded inside one of ours, which wraps it: made as a child of
// the outer decoder with the same input format, and released with all it holds.
#pragma once

#include <vlc_common.h>
#include <vlc_codec.h>

// A new, module-less decoder object with the outer decoder's input format and an empty output
// format of `category` (AUDIO_ES, SPU_ES...); null when out of memory.
decoder_t* NewInnerDecoder(decoder_t* outer, int category);
// Unloads its module, if any, and frees it with its formats and description.
void ReleaseInnerDecoder(decoder_t* inner);
// A subtitle decoder's subpictures, its queue, the input's attachments (the fonts a Matroska
// file carries) and the clock: the outer decoder's owner's.
void ForwardSubpictureOwner(decoder_t* inner);
// The outer decoder, once its inner one is loaded: it gives out the inner one's output format
// and takes blocks and flushes through `decode` and `flush`.
void WrapInnerDecoder(decoder_t* outer, const decoder_t* inner, int (*decode)(decoder_t*, block_t*),
                      void (*flush)(decoder_t*));
