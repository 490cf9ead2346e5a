// tolvane_ass: libass draws whatever a script asks for, and holds all it draws for one moment
// in memory: a hostile script beside a film (a glyph many pictures tall, scales of 10000 %,
// a drawing a hundred pictures wide) took gigabytes and went on climbing. Every ASS/SSA
// track reaches the core's libass decoder through this one, whether from a file beside the
// media, a file added later or a track inside the media: the header the inner decoder is
// made with and every event it is given are held to bounds that a script made for watching
// stays well within (ass_limits.h), so such a script is drawn exactly as before.
#include "modules/tolvane_vt_avcodec/decoder_wrappers/ass_bounds_decoder.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include <vlc_common.h>
#include <vlc_block.h>
#include <vlc_codec.h>

#include "modules/tolvane_vt_avcodec/ass_bounds/ass_bounds.h"
#include "modules/tolvane_vt_avcodec/decoder_wrappers/inner_decoder.h"

namespace {

struct Bounded {
  decoder_t* inner = nullptr;
  tl::vlc_plugins::ass::Bounds bounds;  // decoder thread
  explicit Bounded(std::string_view header) : bounds(header) {}
};

Bounded* BoundedOf(decoder_t* dec) { return WrapperState<Bounded>(dec); }

// The text as the playback core hands it over: NUL-terminated, as its readers make it.
bool SetText(void** data, int* size, std::string_view text) {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) return false;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  std::free(*data);
  *data = copy;
  *size = static_cast<int>(text.size() + 1);
  return true;
}

int Decode(decoder_t* dec, block_t* block) {
  Bounded* bounded = BoundedOf(dec);
  if (block == nullptr || (block->i_flags & BLOCK_FLAG_CORRUPTED) != 0 || block->i_buffer == 0) {
    return bounded->inner->pf_decode(bounded->inner, block);
  }
  const std::string_view chunk(reinterpret_cast<const char*>(block->p_buffer), block->i_buffer);
  std::optional<std::string> event;
  try {
    // As the core's libass decoder times an event: milliseconds of the block's time and length.
    event = bounded->bounds.Event(chunk, block->i_pts / 1000, block->i_length / 1000);
  } catch (const std::bad_alloc&) {
    event.reset();  // not handed over: the memory it needed is what the bounds keep
  }
  if (!event) {
    block_Release(block);
    return VLCDEC_SUCCESS;
  }
  if (*event != chunk.substr(0, chunk.find('\0'))) {
    block_t* replaced = block_Alloc(event->size() + 1);
    if (replaced == nullptr) {
      block_Release(block);
      return VLCDEC_SUCCESS;
    }
    std::memcpy(replaced->p_buffer, event->data(), event->size());
    replaced->p_buffer[event->size()] = '\0';
    block_CopyProperties(replaced, block);
    block_Release(block);
    block = replaced;
  }
  return bounded->inner->pf_decode(bounded->inner, block);
}

void Flush(decoder_t* dec) { FlushInner(BoundedOf(dec)->inner); }

}  // namespace

int OpenAssBounds(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  if (dec->fmt_in.i_codec != VLC_CODEC_SSA) return VLC_EGENERIC;
  const std::string_view header(static_cast<const char*>(dec->fmt_in.p_extra),
                                dec->fmt_in.p_extra != nullptr && dec->fmt_in.i_extra > 0
                                    ? static_cast<size_t>(dec->fmt_in.i_extra)
                                    : 0);
  std::unique_ptr<Bounded> bounded;
  try {
    bounded = std::make_unique<Bounded>(header);
  } catch (const std::bad_alloc&) {
    return VLC_ENOMEM;
  }
  const tl::vlc_plugins::ass::Bounds& bounds = bounded->bounds;
  const auto prepare = [&](decoder_t* inner) {
    // The inner decoder reads the bounded header in place of the file's.
    if (header.size() > 0 && !SetText(&inner->fmt_in.p_extra, &inner->fmt_in.i_extra, bounds.header())) return false;
    ForwardSubpictureOwner(inner);
    return true;
  };
  const int status = OpenWrapper(dec, std::move(bounded), {SPU_ES, "spu decoder", "libass", true}, prepare);
  if (status != VLC_SUCCESS) return status;
  WrapInnerDecoder(dec, BoundedOf(dec)->inner, Decode, Flush);
  return VLC_SUCCESS;
}

void CloseAssBounds(vlc_object_t* object) { CloseWrapper<Bounded>(reinterpret_cast<decoder_t*>(object)); }
