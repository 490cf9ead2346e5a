// A decoder of the playback core loaded inside one of ours, which wraps it: made as a child of
// the outer decoder with the same input format, and released with all it holds. Every wrapper
// opens the same way (OpenWrapper): its state, which holds the inner decoder, at the outer
// decoder's p_sys, where the inner decoder's callbacks find it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <vlc_common.h>
#include <vlc_codec.h>
#include <vlc_input.h>

// A new, module-less decoder object with the outer decoder's input format and an empty output
// format of `category` (AUDIO_ES, SPU_ES...); null when out of memory.
decoder_t* NewInnerDecoder(decoder_t* outer, int category);
// Unloads its module, if any, and frees it with its formats and description.
void ReleaseInnerDecoder(decoder_t* inner);
// The decoder that wraps `inner`.
decoder_t* OuterDecoder(decoder_t* inner);
// A subtitle decoder's subpictures, its queue, the input's attachments (the fonts a Matroska
// file carries) and the clock: the outer decoder's owner's.
void ForwardSubpictureOwner(decoder_t* inner);
// An audio decoder's output format, as the inner one sets it, goes to the owner through the
// outer decoder, with its description; what the owner settles (the audio output's frame size)
// comes back. For the inner decoder's pf_aout_format_update.
int ForwardAudioFormatUpdate(decoder_t* inner);
// The outer decoder, once its inner one is loaded: it gives out the inner one's output format
// and takes blocks and flushes through `decode` and `flush`.
void WrapInnerDecoder(decoder_t* outer, const decoder_t* inner, int (*decode)(decoder_t*, block_t*),
                      void (*flush)(decoder_t*));
// The input a decoder was made for, when its parent is one (a decoder made otherwise has
// another owner), and the local file it plays, when it plays one.
input_thread_t* InputOf(decoder_t* dec);
std::optional<std::string> LocalFileOf(input_thread_t* input);
// Flushes the inner decoder, unless it has no flush.
void FlushInner(decoder_t* inner);

// The module a wrapper loads inside itself.
struct InnerModule {
  int category;            // of its output: AUDIO_ES, VIDEO_ES, SPU_ES
  const char* capability;  // "spu decoder", "audio decoder", "packetizer"...
  const char* name;        // the module, or "$codec" for the list's next one
  bool strict;             // that module or none
};

// Loads the module into `inner`; false when none loads.
bool LoadInnerModule(decoder_t* inner, const InnerModule& module);

// Opens `outer` as a wrapper: makes its inner decoder, has `prepare(inner)` set it up (its
// callbacks; false when out of memory), puts `state` at outer->p_sys with the inner decoder
// at state->inner, and loads the module. VLC_SUCCESS, the state then the outer decoder's
// (CloseWrapper deletes it); else VLC_ENOMEM when out of memory (a null `state` too) or
// VLC_EGENERIC when no module loads, with nothing kept and outer->p_sys null.
template <typename State, typename Prepare>
int OpenWrapper(decoder_t* outer, std::unique_ptr<State> state, const InnerModule& module, Prepare&& prepare) {
  if (state == nullptr) return VLC_ENOMEM;
  decoder_t* inner = NewInnerDecoder(outer, module.category);
  if (inner == nullptr) return VLC_ENOMEM;
  if (!prepare(inner)) {
    ReleaseInnerDecoder(inner);
    return VLC_ENOMEM;
  }
  state->inner = inner;
  outer->p_sys = reinterpret_cast<decoder_sys_t*>(state.get());
  if (!LoadInnerModule(inner, module)) {
    ReleaseInnerDecoder(inner);
    outer->p_sys = nullptr;
    return VLC_EGENERIC;
  }
  state.release();
  return VLC_SUCCESS;
}

// The state OpenWrapper left at outer->p_sys.
template <typename State>
State* WrapperState(decoder_t* outer) {
  return reinterpret_cast<State*>(outer->p_sys);
}

// Releases the inner decoder and deletes the state OpenWrapper left.
template <typename State>
void CloseWrapper(decoder_t* outer) {
  State* state = WrapperState<State>(outer);
  ReleaseInnerDecoder(state->inner);
  delete state;
}
