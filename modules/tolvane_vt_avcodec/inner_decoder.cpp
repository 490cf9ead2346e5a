#include "modules/tolvane_vt_avcodec/inner_decoder.h"

#include <vlc_meta.h>
#include <vlc_modules.h>

// Creates a decoder object under another one, with its own copy of the input format and an empty
// output format, and later takes it apart.
decoder_t* NewInnerDecoder(decoder_t* outer, int category) {
  auto* inner = static_cast<decoder_t*>(vlc_object_create(outer, sizeof(decoder_t)));
  if (inner == nullptr) return nullptr;
  es_format_Copy(&inner->fmt_in, &outer->fmt_in);
  es_format_Init(&inner->fmt_out, category, 0);
  return inner;
}

// The module goes first, while the formats it may still use exist.
void ReleaseInnerDecoder(decoder_t* inner) {
  if (inner->p_module != nullptr) module_unneed(inner, inner->p_module);
  if (inner->p_description != nullptr) vlc_meta_Delete(inner->p_description);
  es_format_Clean(&inner->fmt_in);
  es_format_Clean(&inner->fmt_out);
  vlc_object_release(inner);
}
