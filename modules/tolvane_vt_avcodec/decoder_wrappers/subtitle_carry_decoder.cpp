// tolvane_subs: the playback core's own text subtitle decoder ("subsdec"), loaded inside
// this one, with the cue that a seek lands in shown again. The core reads Matroska again
// from the video key frame before the seek's time, so a cue that began before that key
// frame is not read again and the screen stayed empty until the next cue; this decoder
// hands the inner one the cues it was given lately that cover the new time, as the seek's
// target and serial (player variables of our playback layer) tell it. What the inner
// decoder makes of them waits on a thread of its own until the owner has cleared the old
// subtitles and the clock runs for the new position, and then goes the usual way, so the
// cue looks and ends as the core draws it. A decoder made while the media plays on (its
// track switched on) is given no block of a cue already running either: that thread reads
// the running cue from the file and hands it over the same way, once the core has finished
// making the decoder (its owner is not ready while the module opens).
//
// Every cue, given or read, is held to the bounds of cue_text_bounds.h before the inner
// decoder sees it: the core's renderer would otherwise take gigabytes for a cue of thousands
// of style marks.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <vlc_common.h>
#include <vlc_block.h>
#include <vlc_codec.h>
#include <vlc_input.h>
#include <vlc_subpicture.h>
#include <vlc_url.h>

#include "modules/tolvane_vt_avcodec/decoder_wrappers/inner_decoder.h"
#include "modules/tolvane_vt_avcodec/subtitle_text/cue_text_bounds.h"
#include "modules/tolvane_vt_avcodec/subtitle_text/running_cue_reader.h"
#include "modules/tolvane_vt_avcodec/subtitle_text/subtitle_carry.h"
#include "modules/tolvane_vt_avcodec/decoder_wrappers/subtitle_carry_decoder.h"

namespace {

constexpr char kSeekSerial[] = "tl-seek-serial";
constexpr char kSeekTime[] = "tl-seek-time";
// Once running, the new position's clock puts the seek's target at about now; the old one
// puts it as far away as the seek went (a seek shorter than this is told apart by neither,
// and could not be wrong by more).
constexpr vlc_tick_t kClockSlack = 1500000;
constexpr std::chrono::milliseconds kClockPoll{10};
constexpr vlc_tick_t kClockPatience = 2000000;
// The core announces a track's selection right after it made the track's decoder.
constexpr std::chrono::seconds kOwnerPatience{5};

// The file and time a decoder made during playback reads its running cue at.
struct RunningCueRead {
  std::string path;
  int stream_index = -1;
  std::string language;  // as the demuxer named the track's
  vlc_tick_t time = 0;   // the input's time when the decoder was made
  vlc_tick_t delay = 0;  // the subtitle delay then
};

struct Carry {
  decoder_t* inner = nullptr;
  // Guards the inner decoder and the fields below, used by the decoder thread and, once,
  // by the thread reading the running cue.
  std::mutex decoding;
  tl::vlc_plugins::SubtitleCarry cues;
  int64_t seek_serial = 0;  // the last seek seen
  bool capturing = false;
  std::vector<subpicture_t*> captured;

  std::mutex mutex;  // guards the fields below, shared with the thread
  std::condition_variable wake;
  bool quit = false;
  uint64_t generation = 0;  // one per flush
  vlc_tick_t target = 0;
  std::vector<subpicture_t*> pending;
  std::optional<RunningCueRead> read;
  bool owner_ready = false;
  vlc_object_t* input = nullptr;  // while it tells this decoder its events
  std::thread thread;
};

Carry* CarryOf(decoder_t* dec) { return WrapperState<Carry>(dec); }

// The cue's text held to its bounds, in place: the bounded text is never longer.
void BoundCue(decoder_t* dec, char* text, size_t& size) {
  std::optional<std::string> bounded;
  try {
    bounded = tl::vlc_plugins::CueTextWithinBounds(std::string_view(text, size));
  } catch (const std::bad_alloc&) {
    // Without room to bound it, the cue is not shown at all.
    size = 0;
    return;
  }
  if (!bounded) return;
  msg_Dbg(dec, "subtitle cue of %zu bytes held to %zu", size, bounded->size());
  std::memcpy(text, bounded->data(), bounded->size());
  size = bounded->size();
}

void DeleteAll(std::vector<subpicture_t*>& subpictures) {
  for (subpicture_t* s : subpictures) subpicture_Delete(s);
  subpictures.clear();
}

// The inner decoder's subpictures go to the outer decoder's owner, or are kept while cues are
// handed over again.
int InnerQueueSubpicture(decoder_t* inner, subpicture_t* subpicture) {
  Carry* carry = CarryOf(OuterDecoder(inner));
  if (carry->capturing) {
    try {
      carry->captured.push_back(subpicture);
    } catch (const std::bad_alloc&) {
      subpicture_Delete(subpicture);
    }
    return 0;
  }
  return decoder_QueueSub(OuterDecoder(inner), subpicture);
}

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

// Queues the subpictures once the clock is ready for `target` (when given: the clock may
// still be the old position's), unless a flush came first.
void Deliver(decoder_t* dec, std::vector<subpicture_t*> batch, std::optional<vlc_tick_t> target,
             uint64_t generation) {
  Carry* carry = CarryOf(dec);
  const bool ready = !target || ClockReady(dec, *carry, *target, generation);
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
}

// Feeds the inner decoder these cues with what it makes captured; `decoding` held.
std::vector<subpicture_t*> DecodeAgain(Carry& carry, const std::vector<tl::vlc_plugins::SubtitleCue>& cues) {
  carry.capturing = true;
  for (const auto& cue : cues) {
    block_t* block = block_Alloc(cue.bytes.size());
    if (block == nullptr) continue;
    if (!cue.bytes.empty()) std::memcpy(block->p_buffer, cue.bytes.data(), cue.bytes.size());
    block->i_pts = block->i_dts = cue.start;
    block->i_length = cue.length;
    carry.inner->pf_decode(carry.inner, block);
  }
  carry.capturing = false;
  return std::exchange(carry.captured, {});
}

// The input thread announces the track selected once the core has made its decoder: from
// then on the owner's services may be used.
int OnInputEvent(vlc_object_t*, const char*, vlc_value_t, vlc_value_t event, void* data) {
  if (event.i_int != INPUT_EVENT_ES) return VLC_SUCCESS;
  Carry* carry = CarryOf(static_cast<decoder_t*>(data));
  std::lock_guard lock(carry->mutex);
  carry->owner_ready = true;
  carry->wake.notify_all();
  return VLC_SUCCESS;
}

bool OwnerReady(Carry& carry) {
  std::unique_lock lock(carry.mutex);
  return carry.wake.wait_for(lock, kOwnerPatience, [&] { return carry.quit || carry.owner_ready; }) && !carry.quit;
}

// The cue running when the decoder was made, read from the file and handed over as one a
// seek lands in; the demuxer's own block of it, should a seek read it, is then dropped.
std::vector<subpicture_t*> DecodeRunningCue(Carry& carry, const RunningCueRead& read) {
  std::vector<tl::vlc_plugins::SubtitleCue> found;
  try {
    found = tl::vlc_plugins::ReadRunningCues(read.path, read.stream_index, read.language, read.time - read.delay);
  } catch (const std::bad_alloc&) {
    return {};
  }
  if (found.empty() || !OwnerReady(carry)) return {};
  std::lock_guard lock(carry.decoding);
  for (auto& cue : found) {
    size_t size = cue.bytes.size();
    BoundCue(OuterDecoder(carry.inner), cue.bytes.data(), size);
    cue.bytes.resize(size);
  }
  try {
    for (const auto& cue : found) carry.cues.Remember(VLC_TS_0 + cue.start, cue.length, cue.bytes);
    return DecodeAgain(carry, carry.cues.LandIn(VLC_TS_0 + read.time, read.delay));
  } catch (const std::bad_alloc&) {
    return {};
  }
}

void QueueLoop(decoder_t* dec) {
  Carry* carry = CarryOf(dec);
  std::unique_lock lock(carry->mutex);
  while (!carry->quit) {
    if (carry->read) {
      const RunningCueRead read = std::move(*carry->read);
      carry->read.reset();
      const uint64_t generation = carry->generation;
      lock.unlock();
      // No seek came between: the clock is the one the cue is timed by.
      Deliver(dec, DecodeRunningCue(*carry, read), std::nullopt, generation);
      lock.lock();
      continue;
    }
    if (carry->pending.empty()) {
      carry->wake.wait(lock);
      continue;
    }
    std::vector<subpicture_t*> batch = std::move(carry->pending);
    carry->pending.clear();
    const uint64_t generation = carry->generation;
    const vlc_tick_t target = carry->target;
    lock.unlock();
    Deliver(dec, std::move(batch), target, generation);
    lock.lock();
  }
}

int Decode(decoder_t* dec, block_t* block) {
  Carry* carry = CarryOf(dec);
  std::lock_guard lock(carry->decoding);
  if (block != nullptr && (block->i_flags & BLOCK_FLAG_CORRUPTED) == 0) {
    BoundCue(dec, reinterpret_cast<char*>(block->p_buffer), block->i_buffer);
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
  std::unique_lock decoding(carry->decoding);
  FlushInner(carry->inner);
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
  std::vector<subpicture_t*> again = DecodeAgain(*carry, cues);
  decoding.unlock();
  if (again.empty()) return;
  std::lock_guard lock(carry->mutex);
  carry->pending = std::move(again);
  carry->target = target;
  carry->wake.notify_all();
}

// Where a decoder made for a track of a local file while it plays on reads its running cue:
// the track is the file's stream of the same number, as the core numbers Matroska's tracks.
// None at the start (the demuxer hands over every cue from there) or for another owner.
std::optional<RunningCueRead> RunningCueReadFor(decoder_t* dec) {
  input_thread_t* input = InputOf(dec);
  if (input == nullptr) return std::nullopt;
  const vlc_tick_t time = var_GetInteger(input, "time");
  if (time <= 0 || dec->fmt_in.i_id < 0) return std::nullopt;
  std::optional<std::string> path = LocalFileOf(input);
  if (!path) return std::nullopt;
  std::optional<RunningCueRead> read;
  try {
    const char* language = dec->fmt_in.psz_language;
    read = RunningCueRead{std::move(*path), dec->fmt_in.i_id, language != nullptr ? language : "", time,
                          var_InheritInteger(dec, "spu-delay")};
  } catch (const std::bad_alloc&) {
    // Not read: the screen waits for the next cue, as the core alone would have it.
  }
  return read;
}

}  // namespace

int OpenSubtitleCarry(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  if (dec->fmt_in.i_codec != VLC_CODEC_SUBT) return VLC_EGENERIC;
  std::unique_ptr<Carry> made(new (std::nothrow) Carry);
  if (made != nullptr) made->read = RunningCueReadFor(dec);
  const auto prepare = [](decoder_t* inner) {
    ForwardSubpictureOwner(inner);
    inner->pf_queue_sub = InnerQueueSubpicture;
    return true;
  };
  const int status = OpenWrapper(dec, std::move(made), {SPU_ES, "spu decoder", "subsdec", true}, prepare);
  if (status != VLC_SUCCESS) return status;
  Carry* carry = CarryOf(dec);
  // Listened to before the thread starts: the thread takes the read over as soon as it runs,
  // and without the owner's word it would wait in vain.
  if (carry->read) {
    carry->input = dec->obj.parent;
    var_AddCallback(carry->input, "intf-event", OnInputEvent, dec);
  }
  try {
    carry->thread = std::thread(QueueLoop, dec);
  } catch (const std::system_error&) {
    if (carry->input != nullptr) var_DelCallback(carry->input, "intf-event", OnInputEvent, dec);
    CloseWrapper<Carry>(dec);
    dec->p_sys = nullptr;
    return VLC_EGENERIC;
  }
  WrapInnerDecoder(dec, carry->inner, Decode, Flush);
  return VLC_SUCCESS;
}

void CloseSubtitleCarry(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  Carry* carry = CarryOf(dec);
  if (carry->input != nullptr) var_DelCallback(carry->input, "intf-event", OnInputEvent, dec);
  {
    std::lock_guard lock(carry->mutex);
    carry->quit = true;
    carry->wake.notify_all();
  }
  carry->thread.join();  // a queueing in progress ends: the owner stops waiting when it goes
  DeleteAll(carry->pending);
  DeleteAll(carry->captured);
  CloseWrapper<Carry>(dec);
}
