// tolvane_subs: the playback core's own text subtitle decoder ("subsdec"), loaded inside
// this one, with the cue that a seek lands in shown again. The core reads Matroska again
// from the video key frame before the seek's time, so a cue that began before that key
// frame is not read again and the screen stayed empty until the next cue; this decoder
// hands the inner one the cues it was given lately that cover the new time, as the seek's
// target and serial (player variables of our playback layer) tell it. What the inner
// decoder makes of them waits on a thread of its own until the owner has cleared the old
// subtitles and the clock runs for the new position, and then goes the usual way, so the
// cue looks and ends as the core draws it.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <vlc_common.h>
#include <vlc_block.h>
#include <vlc_codec.h>
#include <vlc_modules.h>
#include <vlc_subpicture.h>

#include "modules/tolvane_vt_avcodec/inner_decoder.h"
#include "modules/tolvane_vt_avcodec/subtitle_carry.h"
#include "modules/tolvane_vt_avcodec/subtitle_carry_decoder.h"

namespace {

constexpr char kSeekSerial[] = "tl-seek-serial";
constexpr char kSeekTime[] = "tl-seek-time";
// Once running, the new position's clock puts the seek's target at about now; the old one
// puts it as far away as the seek went (a seek shorter than this is told apart by neither,
// and could not be wrong by more).
constexpr vlc_tick_t kClockSlack = 1500000;
constexpr std::chrono::milliseconds kClockPoll{10};
constexpr vlc_tick_t kClockPatience = 2000000;

struct Carry {
  decoder_t* inner = nullptr;
  tl::vlc_plugins::SubtitleCarry cues;  // decoder thread
  int64_t seek_serial = 0;              // decoder thread: the last seek seen
  bool capturing = false;               // decoder thread
  std::vector<subpicture_t*> captured;  // decoder thread

  std::mutex mutex;  // guards the fields below, shared with the thread
  std::condition_variable wake;
  bool quit = false;
  uint64_t generation = 0;  // one per flush
  vlc_tick_t target = 0;
  std::vector<subpicture_t*> pending;
  std::thread thread;
};

Carry* CarryOf(decoder_t* dec) { return reinterpret_cast<Carry*>(dec->p_sys); }
decoder_t* Outer(decoder_t* inner) { return reinterpret_cast<decoder_t*>(inner->obj.parent); }

void DeleteAll(std::vector<subpicture_t*>& subpictures) {
  for (subpicture_t* s : subpictures) subpicture_Delete(s);
  subpictures.clear();
}

// The inner decoder's owner is the outer decoder's.
subpicture_t* InnerNewSubpicture(decoder_t* inner, const subpicture_updater_t* updater) {
  return decoder_NewSubpicture(Outer(inner), updater);
}

int InnerQueueSubpicture(decoder_t* inner, subpicture_t* subpicture) {
  Carry* carry = CarryOf(Outer(inner));
  if (carry->capturing) {
    try {
      carry->captured.push_back(subpicture);
    } catch (const std::bad_alloc&) {
      subpicture_Delete(subpicture);
    }
    return 0;
  }
  return decoder_QueueSub(Outer(inner), subpicture);
}

int InnerAttachments(decoder_t* inner, input_attachment_t*** attachments, int* count) {
  return decoder_GetInputAttachments(Outer(inner), attachments, count);
}

vlc_tick_t InnerDisplayDate(decoder_t* inner, vlc_tick_t ts) { return decoder_GetDisplayDate(Outer(inner), ts); }

int InnerDisplayRate(decoder_t* inner) { return decoder_GetDisplayRate(Outer(inner)); }

// True once the cues can be queued: the owner is waiting for the new position's buffering
// (or is paused; the queueing itself then waits for the end of the buffering) or its clock
// runs for the new position. False when it still shows the old position's clock after a
// while (a flush that was no seek of ours).
bool ClockReady(decoder_t* dec, Carry& carry, vlc_tick_t target, uint64_t generation) {
  const vlc_tick_t give_up = mdate() + kClockPatience;
  for (;;) {
    const vlc_tick_t shown = decoder_GetDisplayDate(dec, target);
    if (shown <= VLC_TS_INVALID || std::llabs(shown - mdate()) < kClockSlack) return true;
    if (mdate() > give_up) return false;
    // A flush or the end wakes the wait early; otherwise the owner is asked again.
    std::unique_lock lock(carry.mutex);
    carry.wake.wait_for(lock, kClockPoll, [&] { return carry.quit || carry.generation != generation; });
    if (carry.quit || carry.generation != generation) return false;
  }
}

void QueueLoop(decoder_t* dec) {
  Carry* carry = CarryOf(dec);
  std::unique_lock lock(carry->mutex);
  while (!carry->quit) {
    if (carry->pending.empty()) {
      carry->wake.wait(lock);
      continue;
    }
    std::vector<subpicture_t*> batch = std::move(carry->pending);
    carry->pending.clear();
    const uint64_t generation = carry->generation;
    const vlc_tick_t target = carry->target;
    lock.unlock();
    const bool ready = ClockReady(dec, *carry, target, generation);
    for (subpicture_t*& subpicture : batch) {
      bool current = false;
      {
        std::lock_guard check(carry->mutex);
        current = ready && !carry->quit && carry->generation == generation;
      }
      if (current) {
        decoder_QueueSub(dec, std::exchange(subpicture, nullptr));
      } else {
        subpicture_Delete(std::exchange(subpicture, nullptr));
      }
    }
    lock.lock();
  }
}

int Decode(decoder_t* dec, block_t* block) {
  Carry* carry = CarryOf(dec);
  if (block != nullptr && (block->i_flags & BLOCK_FLAG_CORRUPTED) == 0) {
    const std::string_view bytes(reinterpret_cast<const char*>(block->p_buffer), block->i_buffer);
    const vlc_tick_t start = block->i_pts > VLC_TS_INVALID ? block->i_pts : block->i_dts;
    if (carry->cues.TakeRepeat(start, bytes)) {
      block_Release(block);
      return VLCDEC_SUCCESS;
    }
    try {
      carry->cues.Remember(start, block->i_length, bytes);
    } catch (const std::bad_alloc&) {
      // Not kept: only a later seek into this cue goes without it.
    }
  }
  return carry->inner->pf_decode(carry->inner, block);
}

void Flush(decoder_t* dec) {
  Carry* carry = CarryOf(dec);
  if (carry->inner->pf_flush != nullptr) carry->inner->pf_flush(carry->inner);
  {
    std::lock_guard lock(carry->mutex);
    ++carry->generation;
    DeleteAll(carry->pending);
    carry->wake.notify_all();
  }
  const int64_t serial = var_InheritInteger(dec, kSeekSerial);
  const vlc_tick_t target = VLC_TS_0 + var_InheritInteger(dec, kSeekTime);
  const vlc_tick_t delay = var_InheritInteger(dec, "spu-delay");
  std::vector<tl::vlc_plugins::SubtitleCue> cues;
  try {
    // A flush that is no new seek of ours hands nothing over again.
    cues = carry->cues.LandIn(serial != carry->seek_serial ? target : VLC_TS_INVALID, delay);
  } catch (const std::bad_alloc&) {
    return;
  }
  carry->seek_serial = serial;
  carry->capturing = true;
  for (const auto& cue : cues) {
    block_t* block = block_Alloc(cue.bytes.size());
    if (block == nullptr) continue;
    if (!cue.bytes.empty()) std::memcpy(block->p_buffer, cue.bytes.data(), cue.bytes.size());
    block->i_pts = block->i_dts = cue.start;
    block->i_length = cue.length;
    carry->inner->pf_decode(carry->inner, block);
  }
  carry->capturing = false;
  if (carry->captured.empty()) return;
  std::lock_guard lock(carry->mutex);
  carry->pending = std::move(carry->captured);
  carry->captured.clear();
  carry->target = target;
  carry->wake.notify_all();
}

}  // namespace

int OpenSubtitleCarry(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  if (dec->fmt_in.i_codec != VLC_CODEC_SUBT) return VLC_EGENERIC;
  decoder_t* inner = NewInnerDecoder(dec, SPU_ES);
  if (inner == nullptr) return VLC_ENOMEM;
  inner->pf_spu_buffer_new = InnerNewSubpicture;
  inner->pf_queue_sub = InnerQueueSubpicture;
  inner->pf_get_attachments = InnerAttachments;
  inner->pf_get_display_date = InnerDisplayDate;
  inner->pf_get_display_rate = InnerDisplayRate;
  auto* carry = new (std::nothrow) Carry;
  if (carry == nullptr) {
    ReleaseInnerDecoder(inner);
    return VLC_ENOMEM;
  }
  carry->inner = inner;
  dec->p_sys = reinterpret_cast<decoder_sys_t*>(carry);  // the inner decoder's callbacks find it there
  inner->p_module = module_need(inner, "spu decoder", "subsdec", true);
  if (inner->p_module == nullptr) {
    ReleaseInnerDecoder(inner);
    delete carry;
    dec->p_sys = nullptr;
    return VLC_EGENERIC;
  }
  try {
    carry->thread = std::thread(QueueLoop, dec);
  } catch (const std::system_error&) {
    ReleaseInnerDecoder(inner);
    delete carry;
    dec->p_sys = nullptr;
    return VLC_EGENERIC;
  }
  es_format_Clean(&dec->fmt_out);
  es_format_Copy(&dec->fmt_out, &inner->fmt_out);
  dec->pf_decode = Decode;
  dec->pf_flush = Flush;
  return VLC_SUCCESS;
}

void CloseSubtitleCarry(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  Carry* carry = CarryOf(dec);
  {
    std::lock_guard lock(carry->mutex);
    carry->quit = true;
    carry->wake.notify_all();
  }
  carry->thread.join();  // a queueing in progress ends: the owner stops waiting when it goes
  DeleteAll(carry->pending);
  DeleteAll(carry->captured);
  ReleaseInnerDecoder(carry->inner);
  delete carry;
}
