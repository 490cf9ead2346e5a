// tolvane_frame_times: the decoder the list names after this one, loaded inside it with the
// owner's own callbacks, so that each picture is noted with its stream time on its way to the
// output and each flush is counted.
#include "modules/tolvane_vt_avcodec/decoder_wrappers/frame_times_decoder.h"

#include <new>
#include <utility>

#include <vlc_common.h>
#include <vlc_block.h>
#include <vlc_codec.h>
#include <vlc_meta.h>
#include <vlc_modules.h>
#include <vlc_picture.h>

#include "libvlc-additions/tolvane_frame_times.h"
#include "modules/tolvane_vt_avcodec/decoder_wrappers/inner_decoder.h"

namespace {

constexpr char kFrameTimes[] = "tl-frame-times";

struct Wrapper {
  decoder_t* inner = nullptr;
  TolvaneFrameTimes* times = nullptr;  // the player's, which outlives its decoders
};

Wrapper* WrapperOf(decoder_t* dec) { return reinterpret_cast<Wrapper*>(dec->p_sys); }
decoder_t* Outer(decoder_t* inner) { return reinterpret_cast<decoder_t*>(inner->obj.parent); }

// The inner decoder's output format goes to the owner through the outer decoder, with the
// pictures it keeps for itself, which size the output's pool.
int InnerFormatUpdate(decoder_t* inner) {
  decoder_t* dec = Outer(inner);
  es_format_Clean(&dec->fmt_out);
  es_format_Copy(&dec->fmt_out, &inner->fmt_out);
  dec->i_extra_picture_buffers = inner->i_extra_picture_buffers;
  if (inner->p_description != nullptr) {
    if (dec->p_description != nullptr) vlc_meta_Delete(dec->p_description);
    dec->p_description = std::exchange(inner->p_description, nullptr);
  }
  return decoder_UpdateVideoFormat(dec);
}

picture_t* InnerNewPicture(decoder_t* inner) { return decoder_NewPicture(Outer(inner)); }

int InnerQueueVideo(decoder_t* inner, picture_t* picture) {
  decoder_t* dec = Outer(inner);
  // Noted before the owner turns the date into its own clock's.
  WrapperOf(dec)->times->Queued(picture, picture->date);
  return decoder_QueueVideo(dec, picture);
}

int InnerQueueCc(decoder_t* inner, block_t* cc, const decoder_cc_desc_t* desc) {
  return decoder_QueueCc(Outer(inner), cc, desc);
}

int Decode(decoder_t* dec, block_t* block) {
  Wrapper* wrapper = WrapperOf(dec);
  return wrapper->inner->pf_decode(wrapper->inner, block);
}

void Flush(decoder_t* dec) {
  Wrapper* wrapper = WrapperOf(dec);
  if (wrapper->inner->pf_flush != nullptr) wrapper->inner->pf_flush(wrapper->inner);
  // Counted once the inner decoder holds nothing from before.
  wrapper->times->Flushed();
}

}  // namespace

int OpenFrameTimes(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  if (dec->fmt_in.i_cat != VIDEO_ES) return VLC_EGENERIC;
  auto* times = static_cast<TolvaneFrameTimes*>(var_InheritAddress(dec, kFrameTimes));
  if (times == nullptr) return VLC_EGENERIC;
  decoder_t* inner = NewInnerDecoder(dec, VIDEO_ES);
  if (inner == nullptr) return VLC_ENOMEM;
  // The inner decoder finds no times of its own, so the list's next decoder takes it.
  if (var_Create(inner, kFrameTimes, VLC_VAR_ADDRESS) != VLC_SUCCESS) {
    ReleaseInnerDecoder(inner);
    return VLC_ENOMEM;
  }
  var_SetAddress(inner, kFrameTimes, nullptr);
  ForwardSubpictureOwner(inner);  // attachments, display date and rate
  inner->pf_vout_format_update = InnerFormatUpdate;
  inner->pf_vout_buffer_new = InnerNewPicture;
  inner->pf_queue_video = InnerQueueVideo;
  inner->pf_queue_cc = InnerQueueCc;
  // What the core does on the owner's behalf for a decoder (holding its pictures back while
  // it flushes) it finds through the decoder object: the inner one has the outer's owner.
  inner->p_owner = dec->p_owner;
  inner->b_frame_drop_allowed = dec->b_frame_drop_allowed;
  auto* wrapper = new (std::nothrow) Wrapper{inner, times};
  if (wrapper == nullptr) {
    ReleaseInnerDecoder(inner);
    return VLC_ENOMEM;
  }
  dec->p_sys = reinterpret_cast<decoder_sys_t*>(wrapper);  // the inner decoder's callbacks find it there
  inner->p_module = module_need(inner, "video decoder", "$codec", false);
  if (inner->p_module == nullptr) {
    ReleaseInnerDecoder(inner);
    delete wrapper;
    dec->p_sys = nullptr;
    return VLC_EGENERIC;
  }
  WrapInnerDecoder(dec, inner, Decode, Flush);
  dec->i_extra_picture_buffers = inner->i_extra_picture_buffers;
  // A new decoder starts a generation: nothing it hands on was decoded before it.
  times->Flushed();
  return VLC_SUCCESS;
}

void CloseFrameTimes(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  Wrapper* wrapper = WrapperOf(dec);
  ReleaseInnerDecoder(wrapper->inner);
  delete wrapper;
}
