/*
 * Makes, wires and releases a decoder that lives as a child object of another. The parent link
 * leads back: the callbacks here find the outer decoder through it and pass the request to its
 * owner. Callbacks have to be set before LoadInnerModule, since a module may call them while it
 * opens. WrapInnerDecoder comes after the load, when the inner output format is there to copy.
 */
#include "modules/tolvane_vt_avcodec/decoder_wrappers/inner_decoder.h"

#include <utility>

#include <cstdlib>
#include <cstring>
#include <new>

#include <vlc_meta.h>
#include <vlc_modules.h>
#include <vlc_url.h>

decoder_t* NewInnerDecoder(decoder_t* outer, int category) {
  auto* inner = static_cast<decoder_t*>(vlc_object_create(outer, sizeof(decoder_t)));
  if (inner == nullptr) return nullptr;
  // A deep copy: a wrapper may rewrite the inner decoder's extra data while the outer's stays as
  // it was.
  es_format_Copy(&inner->fmt_in, &outer->fmt_in);
  es_format_Init(&inner->fmt_out, category, 0);
  return inner;
}

decoder_t* OuterDecoder(decoder_t* inner) { return reinterpret_cast<decoder_t*>(inner->obj.parent); }

namespace {

subpicture_t* NewSubpicture(decoder_t* inner, const subpicture_updater_t* updater) {
  return decoder_NewSubpicture(OuterDecoder(inner), updater);
}
int QueueSubpicture(decoder_t* inner, subpicture_t* subpicture) {
  return decoder_QueueSub(OuterDecoder(inner), subpicture);
}
int Attachments(decoder_t* inner, input_attachment_t*** attachments, int* count) {
  return decoder_GetInputAttachments(OuterDecoder(inner), attachments, count);
}
vlc_tick_t DisplayDate(decoder_t* inner, vlc_tick_t ts) { return decoder_GetDisplayDate(OuterDecoder(inner), ts); }
int DisplayRate(decoder_t* inner) { return decoder_GetDisplayRate(OuterDecoder(inner)); }

}  // namespace

void ForwardSubpictureOwner(decoder_t* inner) {
  inner->pf_spu_buffer_new = NewSubpicture;
  inner->pf_queue_sub = QueueSubpicture;
  inner->pf_get_attachments = Attachments;
  inner->pf_get_display_date = DisplayDate;
  inner->pf_get_display_rate = DisplayRate;
}

int ForwardAudioFormatUpdate(decoder_t* inner) {
  decoder_t* dec = OuterDecoder(inner);
  // Codec and audio fields alone are taken, so the rest of the outer format stays.
  dec->fmt_out.i_codec = inner->fmt_out.i_codec;
  dec->fmt_out.audio = inner->fmt_out.audio;
  if (inner->p_description != nullptr) {
    if (dec->p_description != nullptr) vlc_meta_Delete(dec->p_description);
    // Ownership moves with the pointer; left in both, the description would be freed twice.
    dec->p_description = std::exchange(inner->p_description, nullptr);
  }
  const int status = decoder_UpdateAudioFormat(dec);
  // Copied back even when the update failed.
  inner->fmt_out.audio = dec->fmt_out.audio;
  return status;
}

void ReleaseInnerDecoder(decoder_t* inner) {
  // The module goes first, as its close function may still use the formats and the object.
  if (inner->p_module != nullptr) module_unneed(inner, inner->p_module);
  if (inner->p_description != nullptr) vlc_meta_Delete(inner->p_description);
  es_format_Clean(&inner->fmt_in);
  es_format_Clean(&inner->fmt_out);
  vlc_object_release(inner);
}

void WrapInnerDecoder(decoder_t* outer, const decoder_t* inner, int (*decode)(decoder_t*, block_t*),
                      void (*flush)(decoder_t*)) {
  // The copy overwrites pointers without freeing them, so the old format is cleaned first.
  es_format_Clean(&outer->fmt_out);
  es_format_Copy(&outer->fmt_out, &inner->fmt_out);
  outer->pf_decode = decode;
  outer->pf_flush = flush;
}

void FlushInner(decoder_t* inner) {
  if (inner->pf_flush != nullptr) inner->pf_flush(inner);
}

bool LoadInnerModule(decoder_t* inner, const InnerModule& module) {
  inner->p_module = module_need(inner, module.capability, module.name, module.strict);
  return inner->p_module != nullptr;
}

input_thread_t* InputOf(decoder_t* dec) {
  vlc_object_t* parent = dec->obj.parent;
  // The type name is checked because the cast below checks nothing.
  if (parent == nullptr || parent->obj.object_type == nullptr || std::strcmp(parent->obj.object_type, "input") != 0) {
    return nullptr;
  }
  return reinterpret_cast<input_thread_t*>(parent);
}

// Null falls through each step: an http address has no local path, so it gives nullopt.
std::optional<std::string> LocalFileOf(input_thread_t* input) {
  input_item_t* item = input != nullptr ? input_GetItem(input) : nullptr;
  char* uri = item != nullptr ? input_item_GetURI(item) : nullptr;
  char* path = uri != nullptr ? vlc_uri2path(uri) : nullptr;
  free(uri);
  if (path == nullptr) return std::nullopt;
  std::optional<std::string> file;
  // Caught here so that `path` is still freed.
  try {
    file = path;
  } catch (const std::bad_alloc&) {
    // None: the caller goes on as for a stream.
  }
  free(path);
  return file;
}
