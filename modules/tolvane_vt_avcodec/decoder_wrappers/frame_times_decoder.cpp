// tolvane_frame_times: the decoder the list names after this one, loaded inside it with the
// owner's own callbacks, so that each picture is noted with its stream time on its way to the
// output and each flush is counted.
#include "modules/tolvane_vt_avcodec/decoder_wrappers/frame_times_decoder.h"

#include <memory>
#include <new>
#include <utility>

#include <vlc_common.h>
#include <vlc_block.h>
#include <vlc_codec.h>
#include <vlc_meta.h>
#include <vlc_picture.h>

#include "libvlc-additions/tolvane_frame_times.h"
#include "modules/tolvane_vt_avcodec/decoder_wrappers/inner_decoder.h"

namespace {

constexpr char kFrameTimes[] = "tl-frame-times";

struct Wrapper {
  decoder_t* inner = nullptr;
  TolvaneFrameTimes* times = nullptr;  // the player's, which outlives its decoders
};

Wrapper* WrapperOf(decoder_t* dec) { return WrapperState<Wrapper>(dec); }

// The inner decoder's output format goes to the owner through the outer decoder, with the
// pictures it keeps for itself, which size the output's pool.
int InnerFormatUpdate(decoder_t* inner) {
  decoder_t* dec = OuterDecoder(inner);
  es_format_Clean(&dec->fmt_out);
  es_format_Copy(&dec->fmt_out, &inner->fmt_out);
  dec->i_extra_picture_buffers = inner->i_extra_picture_buffers;
  if (inner->p_description != nullptr) {
    if (dec->p_description != nullptr) vlc_meta_Delete(dec->p_description);
    dec->p_description = std::exchange(inner->p_description, nullptr);
  }
  return decoder_UpdateVideoFormat(dec);
}

picture_t* InnerNewPicture(decoder_t* inner) { return decoder_NewPicture(OuterDecoder(inner)); }

int InnerQueueVideo(decoder_t* inner, picture_t* picture) {
  decoder_t* dec = OuterDecoder(inner);
  // Noted before the owner turns the date into its own clock's.
  WrapperOf(dec)->times->Queued(picture, picture->date);
  return decoder_QueueVideo(dec, picture);
}

int InnerQueueCc(decoder_t* inner, block_t* cc, const decoder_cc_desc_t* desc) {
  return decoder_QueueCc(OuterDecoder(inner), cc, desc);
}

int Decode(decoder_t* dec, block_t* block) {
  Wrapper* wrapper = WrapperOf(dec);
  return wrapper->inner->pf_decode(wrapper->inner, block);
}

void Flush(decoder_t* dec) {
  Wrapper* wrapper = WrapperOf(dec);
  FlushInner(wrapper->inner);
  // Counted once the inner decoder holds nothing from before.
  wrapper->times->Flushed();
}

}  // namespace

int OpenFrameTimes(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  if (dec->fmt_in.i_cat != VIDEO_ES) return VLC_EGENERIC;
  auto* times = static_cast<TolvaneFrameTimes*>(var_InheritAddress(dec, kFrameTimes));
  if (times == nullptr) return VLC_EGENERIC;
  const auto prepare = [dec](decoder_t* inner) {
    // The inner decoder finds no times of its own, so the list's next decoder takes it.
    if (var_Create(inner, kFrameTimes, VLC_VAR_ADDRESS) != VLC_SUCCESS) return false;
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
    return true;
  };
  const int status = OpenWrapper(dec, std::unique_ptr<Wrapper>(new (std::nothrow) Wrapper{nullptr, times}),
                                 {VIDEO_ES, "video decoder", "$codec", false}, prepare);
  if (status != VLC_SUCCESS) return status;
  decoder_t* inner = WrapperOf(dec)->inner;
  WrapInnerDecoder(dec, inner, Decode, Flush);
  dec->i_extra_picture_buffers = inner->i_extra_picture_buffers;
  // A new decoder starts a generation: nothing it hands on was decoded before it.
  times->Flushed();
  return VLC_SUCCESS;
}

void CloseFrameTimes(vlc_object_t* object) { CloseWrapper<Wrapper>(reinterpret_cast<decoder_t*>(object)); }
