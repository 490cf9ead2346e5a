// Player event state: one uniform event record per library event, delivered only for the
// media the application waits for; the display time between the library's time reports;
// and what libvlc 3 lacks and the layer emulates per player: the seek event, the
// "stopping" state of an asynchronous stop, the A-B loop, a pause that holds for the first
// picture of a video output made after it, and the ids of tracks that come from subtitle files.
#include <vlc/vlc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "libvlc-additions/tolvane_frame_times.h"
#include "libvlc-additions/tolvane_player_hooks.h"
#include "playback/vlc_lib/media_clock.h"
#include "playback/vlc_lib/vlc3_core_objects.h"
#include "playback/vlc_lib/vlc_lib_private.h"

namespace vlc_lib {
namespace {

// How many time reports may look for the frame rate of a video track that has none yet.
constexpr int kFrameRateLooks = 20;

constexpr libvlc_event_type_t kEvents[] = {
    libvlc_MediaPlayerMediaChanged, libvlc_MediaPlayerOpening,       libvlc_MediaPlayerBuffering,
    libvlc_MediaPlayerPlaying,      libvlc_MediaPlayerPaused,        libvlc_MediaPlayerStopped,
    libvlc_MediaPlayerEndReached,   libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerTimeChanged,
    libvlc_MediaPlayerLengthChanged, libvlc_MediaPlayerESAdded,      libvlc_MediaPlayerESDeleted,
    libvlc_MediaPlayerESSelected,   libvlc_MediaPlayerVout,
};

std::atomic<uint64_t> g_next_player_id{1};

struct State {
  libvlc_media_player_t* player = nullptr;
  libvlc_instance_t* instance = nullptr;

  std::mutex mutex;  // guards every field below; library callbacks take it first
  uint64_t player_id = 0;
  uint64_t generation = 0;
  libvlc_media_t* expected_media = nullptr;  // holds one library reference
  libvlc_media_t* current_media = nullptr;   // compared only
  PlayerEventCallback callback = nullptr;
  void* user_data = nullptr;
  MediaClock clock;  // the media's time, its seeks and its end
  int frame_rate_looks = 0;
  uint64_t end_hold_id = 0;
  bool waiting_for_data = false;
  // Emulation of the newer library, per media.
  // The library let the media go while its end was held, and a seek asks it back there: it is
  // opened again at that time; till it plays, the states of its stop and open are not told.
  bool reopening = false;
  bool reopened = false;  // it plays again, and has not reported its time yet
  // The reopen's library calls run (a stop waits for them); once they are done the library has
  // the media again, till it ends it: a pause then is the library's, unless the end is held.
  bool reopen_running = false;
  bool reopen_played = false;
  std::condition_variable reopen_done;  // with `mutex`: the reopen's library calls are done
  int last_state = -1;  // last StateChanged delivered, to drop repeats
  bool error = false;   // the current media failed; the library then reports a plain end
  bool opening = false; // between Opening and Playing: track additions of the start
  bool pause_deferred = false;  // a pause waits for the video output's first picture
  bool picture_shown = false;   // our surface output showed a picture of the media
  // The caller's callback for each picture our surface output shows, which the layer's own
  // callback passes the pictures on to; null while the player has none (any other output).
  libvlc_video_cvpx_display_cb display = nullptr;
  void* display_opaque = nullptr;
  bool pause_asked = false;     // the last SetPause of this media asked for a pause
  bool video_es_seen = false;   // the media has a video track
  bool started = false;         // the input went to playing (its tracks are known)
  std::vector<int> opening_subtitle_es;
  std::vector<std::string> added_subtitle_uris;  // by AddSubtitleFile, for the current media
  std::deque<std::string> live_subtitle_uris;  // added to the running input, not yet seen
  std::map<int, std::string> external_prefix;  // subtitle track id -> MD5 of its file URI
  // Asynchronous stop.
  bool stopping = false;
  bool play_after_stop = false;
  std::thread stop_thread;  // joined by the next stop and by DeletePlayer, never under the mutex
  // A-B loop: its own mutex, so the watcher's waits never block events.
  std::mutex repeat_mutex;  // guards the repeat fields below
  std::condition_variable repeat_cv;
  bool repeat_active = false;
  bool repeat_quit = false;
  int64_t repeat_a_ms = 0;
  int64_t repeat_b_ms = 0;
  std::thread repeat_thread;
  // Library calls asked for from library callbacks, which must not make them: its own
  // mutex, as the A-B loop's.
  std::mutex control_mutex;  // guards the control fields below
  std::condition_variable control_cv;
  bool control_quit = false;
  bool pause_due = false;
  int64_t reopen_due_ms = -1;  // open the media again there (-1: no)
  bool play_due = false;       // a pause the player was not asked for is undone
  uint64_t end_due_id = 0;     // the held end the thread waits for (0: none); the clock says when
  // A seek made while paused: when its picture is looked for (none: no such seek).
  std::optional<std::chrono::steady_clock::time_point> seek_picture_due;
  std::thread control_thread;
  // The times of the pictures this player's decoders hand on: the caller's (SetFrameTimes),
  // else the layer's own once pictures are routed through it.
  TolvaneFrameTimes own_times;
  TolvaneFrameTimes* frame_times = nullptr;  // with `mutex`
};

void ControlLoop(State* s);

std::mutex g_registry_mutex;  // guards g_registry; never held together with a state mutex
// Never destroyed: when the process ends by exit() on a thread of its own (Xlib does so when
// the display is lost), the players' threads still run, and destroying them aborts.
auto& g_registry = *new std::map<libvlc_media_player_t*, std::shared_ptr<State>>();

std::shared_ptr<State> Find(libvlc_media_player_t* player) {
  if (player == nullptr) return nullptr;
  std::lock_guard lock(g_registry_mutex);
  const auto it = g_registry.find(player);
  return it == g_registry.end() ? nullptr : it->second;
}

bool Deliverable(const State& s) { return s.expected_media != nullptr && s.expected_media == s.current_media; }

int64_t MsFromUs(int64_t us) { return us < 0 ? -1 : us / 1000; }
int64_t MsFromLibraryMs(int64_t ms) { return ms < 0 ? -1 : ms; }

// With the state mutex held.
void Deliver(State& s, PlayerEvent event) {
  if (s.callback == nullptr) return;
  event.player_id = s.player_id;
  event.generation = s.generation;
  s.callback(s.user_data, event);
}

void DeliverState(State& s, int state) {
  if (state == s.last_state) return;
  s.last_state = state;
  PlayerEvent event;
  event.kind = StateChanged;
  event.state = state;
  Deliver(s, event);
}

void ResetMediaEmulation(State& s) {
  s.clock = MediaClock();
  s.frame_rate_looks = 0;
  s.waiting_for_data = false;
  s.reopening = false;
  s.reopened = false;
  s.reopen_played = false;
  s.last_state = -1;
  s.error = false;
  s.opening = false;
  s.pause_deferred = false;
  s.picture_shown = false;
  s.pause_asked = false;
  s.video_es_seen = false;
  s.started = false;
  s.opening_subtitle_es.clear();
  s.live_subtitle_uris.clear();
  s.external_prefix.clear();
}

// The subtitle files of a media are opened after its own tracks, in the order of its
// slave list sorted by priority (user-added first), one track each: so the last tracks
// added while opening belong to them. Once opened, the list holds every file that was
// loaded: those added through this layer and those the library found beside the media
// by itself; each gets the file-URI id, as the newer library gives them.
void AttributeStartSubtitles(State& s) {
  if (s.current_media == nullptr) return;
  libvlc_media_slave_t** slaves = nullptr;
  const unsigned count = libvlc_media_slaves_get(s.current_media, &slaves);
  std::vector<std::pair<unsigned, std::string>> subtitle_slaves;
  for (unsigned i = 0; i < count; ++i) {
    if (slaves[i]->i_type == libvlc_media_slave_type_subtitle && slaves[i]->psz_uri != nullptr) {
      subtitle_slaves.emplace_back(slaves[i]->i_priority, slaves[i]->psz_uri);
    }
  }
  libvlc_media_slaves_release(slaves, count);
  std::stable_sort(subtitle_slaves.begin(), subtitle_slaves.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  const auto& ids = s.opening_subtitle_es;
  if (subtitle_slaves.empty() || subtitle_slaves.size() > ids.size()) return;
  const size_t first = ids.size() - subtitle_slaves.size();
  for (size_t k = 0; k < subtitle_slaves.size(); ++k) {
    s.external_prefix[ids[first + k]] = Md5Hex(subtitle_slaves[k].second);
  }
}

// The video track's frame duration, looked for while unknown. With the state mutex held, in
// a time report: the media's track list has its own lock, which the library does not hold
// while it reports the time.
void LookForFrameRate(State& s) {
  if (s.clock.frame_us() > 0 || !s.video_es_seen || s.current_media == nullptr || s.frame_rate_looks >= kFrameRateLooks) return;
  ++s.frame_rate_looks;
  libvlc_media_track_t** tracks = nullptr;
  const unsigned count = libvlc_media_tracks_get(s.current_media, &tracks);
  for (unsigned i = 0; i < count; ++i) {
    const libvlc_media_track_t* track = tracks[i];
    if (track->i_type != libvlc_track_video || track->video == nullptr) continue;
    const unsigned num = track->video->i_frame_rate_num;
    const unsigned den = track->video->i_frame_rate_den;
    if (num == 0 || den == 0) continue;
    s.clock.Pace(static_cast<int64_t>(den) * 1000000 / num);  // the slowest track sets the pace
  }
  if (count > 0) libvlc_media_tracks_release(tracks, count);
}

void UpdateTime(State& s, int64_t reported_ms, double rate) {
  LookForFrameRate(s);
  s.clock.Report(reported_ms * 1000, rate, libvlc_clock());
}

// Hands the clock's held end, when one is due, to the layer's thread: the library ends a
// media once its decoders have taken the last of it, which may be before what is heard and
// shown came to the length. With the state mutex held; false when there is no thread to
// spare for it.
bool ScheduleHeldEnd(State& s) {
  std::lock_guard control(s.control_mutex);
  if (s.control_quit) return false;
  if (!s.control_thread.joinable()) {
    try {
      s.control_thread = std::thread(ControlLoop, &s);
    } catch (const std::system_error&) {
      return false;
    }
  }
  s.end_due_id = ++s.end_hold_id;
  s.control_cv.notify_all();
  return true;
}

// Once a play of the media: a second end (the library's after the clock's standing end) is none.
void DeliverEnd(State& s) {
  if (!s.clock.End(libvlc_clock())) return;
  PlayerEvent event;
  event.kind = EndReached;
  Deliver(s, event);
  DeliverState(s, kStateStopped);
}

// The library let the media go, and opens it again at `time_ms` (a seek, or the last picture
// of a held end): on the layer's thread. With the state mutex held.
void ScheduleReopen(State& s, int64_t time_ms) {
  s.reopening = true;
  s.reopen_played = false;
  std::lock_guard control(s.control_mutex);
  s.reopen_due_ms = std::max<int64_t>(0, time_ms);
  s.control_cv.notify_all();
}

// What the layer's thread does next for the held end `id`, as the clock says under the state
// mutex: wait, open the media again where its last picture shows (its end held on), or end it.
// Without the state mutex.
HeldEndStep StepHeldEnd(State& s, uint64_t id) {
  std::lock_guard lock(s.mutex);
  if (s.end_hold_id != id) return {};
  const int64_t now_us = libvlc_clock();
  const HeldEndStep step = s.clock.Next(now_us, Deliverable(s));
  if (step.reopen_at_us >= 0) {
    ScheduleReopen(s, MsFromUs(step.reopen_at_us));
  } else if (step.due) {
    if (Deliverable(s)) {
      DeliverEnd(s);
    } else {
      s.clock.Ended(now_us);
    }
  }
  return step;
}

// The media is opened again at `time_ms`, on the layer's thread. A stop asked since it was
// decided wins; a pause or play asked since is carried out once the library has it again.
void Reopen(State& s, int64_t time_ms) {
  {
    std::lock_guard lock(s.mutex);
    if (!s.reopening || s.stopping) return;
    s.reopen_running = true;
  }
  libvlc_media_player_stop(s.player);
  libvlc_media_player_play(s.player);
  libvlc_media_player_set_time(s.player, time_ms);
  // Till the library was told the pause last asked, the pauses asked are the clock's.
  for (bool paused = false;;) {
    {
      std::lock_guard lock(s.mutex);
      if (s.clock.Paused() == paused) {
        s.reopen_running = false;
        s.reopen_played = true;
        break;
      }
      paused = s.clock.Paused();
    }
    if (!paused) {
      CancelDeferredPause(s.player);
      libvlc_media_player_set_pause(s.player, 0);
    } else if (!DeferPauseUntilVideoOutput(s.player)) {
      libvlc_media_player_set_pause(s.player, 1);
    }
  }
  s.reopen_done.notify_all();
}

// Hands a held-back pause to the layer's thread. With the state mutex held.
void CarryOutDeferredPause(State& s) {
  if (!std::exchange(s.pause_deferred, false)) return;
  std::lock_guard control(s.control_mutex);
  s.pause_due = true;
  s.control_cv.notify_all();
}

void OnLibraryEvent(const libvlc_event_t* raw, void* opaque) {
  auto& s = *static_cast<State*>(opaque);
  // Read before the state mutex: the rate lives in the player's own variables.
  const double rate = raw->type == libvlc_MediaPlayerTimeChanged
                          ? static_cast<double>(libvlc_media_player_get_rate(s.player))
                          : 1.0;
  std::lock_guard lock(s.mutex);
  if (raw->type == libvlc_MediaPlayerMediaChanged) {
    s.current_media = raw->u.media_player_media_changed.new_media;
    ResetMediaEmulation(s);
    return;
  }
  if (!Deliverable(s)) return;
  PlayerEvent event;
  switch (raw->type) {
    case libvlc_MediaPlayerOpening:
      s.opening = true;
      s.error = false;
      s.opening_subtitle_es.clear();
      s.live_subtitle_uris.clear();
      if (!s.reopening) {
        s.clock.Opened();
        DeliverState(s, kStateOpening);
      }
      break;
    case libvlc_MediaPlayerBuffering:
      event.kind = Buffering;
      event.buffering = raw->u.media_player_buffering.new_cache / 100.0f;  // this library: 0..100
      s.waiting_for_data = event.buffering < 1.0f;
      Deliver(s, event);
      break;
    case libvlc_MediaPlayerPlaying:
      if (s.opening) AttributeStartSubtitles(s);
      s.opening = false;
      s.started = true;
      // The tracks are known now: without video no output will come to wait for.
      if (!s.video_es_seen) CarryOutDeferredPause(s);
      if (std::exchange(s.reopening, false)) {
        if (s.clock.Paused() || s.stopping) break;  // paused again, or stopped, as it opens
        s.reopened = true;
      }
      s.clock.Play(libvlc_clock());
      DeliverState(s, kStatePlaying);
      break;
    case libvlc_MediaPlayerPaused:
      // A media opened paused ahead of its window is opened so again: a pause nobody asked for.
      if (std::exchange(s.reopened, false) && !s.pause_asked) {
        std::lock_guard control(s.control_mutex);
        s.play_due = true;
        s.control_cv.notify_all();
        break;
      }
      s.clock.Pause(libvlc_clock());
      DeliverState(s, kStatePaused);
      break;
    case libvlc_MediaPlayerStopped:
      // The input's end follows its end of stream: a held end stays held, and a media opened
      // again is on its way. A stop asked for ends it here.
      if ((s.clock.EndHeld() || s.reopening) && !s.stopping) break;
      s.opening = false;
      s.pause_deferred = false;
      s.reopening = false;
      s.clock.Ended(libvlc_clock());
      if (!s.error || s.stopping) DeliverState(s, kStateStopped);
      break;
    case libvlc_MediaPlayerEndReached:
      // The end of stream; after an error this library reports the end too, which the
      // newer library does not.
      s.opening = false;
      s.pause_deferred = false;
      s.reopen_played = false;  // the library let the media go again
      if (s.error) {
        s.clock.Ended(libvlc_clock());
        break;
      }
      if (s.clock.LibraryEnd(libvlc_clock()) == LibraryEndTaken::kHeld && ScheduleHeldEnd(s)) break;
      DeliverEnd(s);
      break;
    case libvlc_MediaPlayerEncounteredError:
      s.error = true;
      s.pause_deferred = false;
      event.kind = Error;  // this library keeps no error text
      Deliver(s, event);
      DeliverState(s, kStateError);
      break;
    case libvlc_MediaPlayerTimeChanged:
      s.reopened = false;
      UpdateTime(s, raw->u.media_player_time_changed.new_time, rate);
      event.kind = TimeChanged;
      event.time_ms = MsFromLibraryMs(raw->u.media_player_time_changed.new_time);
      Deliver(s, event);
      break;
    case libvlc_MediaPlayerLengthChanged: {
      const int64_t length_ms = raw->u.media_player_length_changed.new_length;
      s.clock.Length(length_ms < 0 ? -1 : length_ms * 1000);
      event.kind = LengthChanged;
      event.time_ms = MsFromLibraryMs(length_ms);
      Deliver(s, event);
      break;
    }
    case libvlc_MediaPlayerESAdded:
      if (raw->u.media_player_es_changed.i_type == libvlc_track_video) s.video_es_seen = true;
      if (raw->u.media_player_es_changed.i_type == libvlc_track_text) {
        const int id = raw->u.media_player_es_changed.i_id;
        if (!s.live_subtitle_uris.empty()) {
          s.external_prefix[id] = Md5Hex(s.live_subtitle_uris.front());
          s.live_subtitle_uris.pop_front();
        } else if (s.opening) {
          s.opening_subtitle_es.push_back(id);
        }
      }
      event.kind = TracksChanged;
      Deliver(s, event);
      break;
    case libvlc_MediaPlayerESDeleted:
    case libvlc_MediaPlayerESSelected:
      event.kind = TracksChanged;
      Deliver(s, event);
      break;
    case libvlc_MediaPlayerVout:
      // The decoder has handed the new output over before it announces it, so a pause
      // from now on reaches it. Our surface output tells its first picture instead.
      if (raw->u.media_player_vout.new_count > 0 && s.display == nullptr) CarryOutDeferredPause(s);
      break;
    default:
      break;
  }
}

void AttachEvents(State& s, bool attach) {
  libvlc_event_manager_t* manager = libvlc_media_player_event_manager(s.player);
  for (const auto type : kEvents) {
    if (attach) {
      libvlc_event_attach(manager, type, OnLibraryEvent, &s);
    } else {
      libvlc_event_detach(manager, type, OnLibraryEvent, &s);
    }
  }
}

void RepeatLoop(State* s) {
  std::unique_lock lock(s->repeat_mutex);
  while (!s->repeat_quit) {
    if (!s->repeat_active) {
      s->repeat_cv.wait(lock);
      continue;
    }
    const int64_t a_ms = s->repeat_a_ms;
    const int64_t b_ms = s->repeat_b_ms;
    lock.unlock();
    DisplayTime now;
    auto wait = std::chrono::milliseconds(50);
    if (TryGetDisplayTime(s->player, &now)) {
      if (now.time_ms >= b_ms) {
        SetTime(s->player, a_ms, false);
      } else {
        const double rate = std::max(0.1, static_cast<double>(libvlc_media_player_get_rate(s->player)));
        const auto until_b = static_cast<int64_t>(static_cast<double>(b_ms - now.time_ms) / rate);
        wait = std::chrono::milliseconds(std::clamp<int64_t>(until_b, 2, 50));
      }
    }
    lock.lock();
    if (!s->repeat_quit) s->repeat_cv.wait_for(lock, wait);
  }
}

// Each picture our surface output shows, on its thread: the first of the media carries out a
// pause held back for it, then the picture goes on to the caller's callback.
void ShowPicture(void* opaque, tl::platform::PixelBuffer* buffer, unsigned visibleWidth, unsigned visibleHeight,
                 unsigned sarNum, unsigned sarDen) {
  auto& s = *static_cast<State*>(opaque);
  libvlc_video_cvpx_display_cb display = nullptr;
  void* user = nullptr;
  {
    std::lock_guard lock(s.mutex);
    if (!std::exchange(s.picture_shown, true)) CarryOutDeferredPause(s);
    display = s.display;
    user = s.display_opaque;
  }
  if (display != nullptr) display(user, buffer, visibleWidth, visibleHeight, sarNum, sarDen);
}

// VLC 3 decodes nothing while paused unless its input waits for the first picture after a
// seek; a pause that reached the library late (after its decoder ran ahead) can leave that
// wait over before the picture was decoded, and the picture then never comes. One frame step
// lets exactly that picture through; it is taken only when nothing was handed on since the
// seek's flush, so a picture that came is never stepped past.
void StepToAMissingSeekPicture(State& s) {
  // A caller that keeps its own times (the timeline preview) judges its pictures itself.
  TolvaneFrameTimes* times = nullptr;
  {
    std::lock_guard lock(s.mutex);
    if (s.frame_times == &s.own_times) times = s.frame_times;
  }
  if (times == nullptr || libvlc_media_player_get_state(s.player) != libvlc_Paused) return;
  if (times->generation() == 0 || times->queued_since_flush()) return;
  libvlc_media_player_next_frame(s.player);
}

void ControlLoop(State* s) {
  std::unique_lock lock(s->control_mutex);
  while (!s->control_quit) {
    if (std::exchange(s->pause_due, false)) {
      lock.unlock();
      libvlc_media_player_set_pause(s->player, 1);
      lock.lock();
      continue;
    }
    if (std::exchange(s->play_due, false)) {
      lock.unlock();
      libvlc_media_player_set_pause(s->player, 0);
      lock.lock();
      continue;
    }
    if (s->reopen_due_ms >= 0) {
      const int64_t time_ms = std::exchange(s->reopen_due_ms, -1);
      lock.unlock();
      Reopen(*s, time_ms);
      lock.lock();
      continue;
    }
    if (s->seek_picture_due && std::chrono::steady_clock::now() >= *s->seek_picture_due) {
      s->seek_picture_due.reset();
      lock.unlock();
      StepToAMissingSeekPicture(*s);
      lock.lock();
      continue;
    }
    if (s->end_due_id == 0) {
      if (s->seek_picture_due) {
        s->control_cv.wait_until(lock, *s->seek_picture_due);
      } else {
        s->control_cv.wait(lock);
      }
      continue;
    }
    // The clock says when the end or its last picture is due; it is asked under the state
    // mutex, never held with this one.
    const uint64_t id = s->end_due_id;
    lock.unlock();
    const HeldEndStep step = StepHeldEnd(*s, id);
    lock.lock();
    if (s->end_due_id != id || step.reopen_at_us >= 0) continue;  // another hold came meanwhile, or the reopen
    if (step.wait_us == 0) {
      s->end_due_id = 0;
      continue;
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(step.wait_us);
    if (s->seek_picture_due) until = std::min(until, *s->seek_picture_due);
    s->control_cv.wait_until(lock, until);
  }
}

}  // namespace

libvlc_media_player_t* NewPlayer(libvlc_instance_t* instance) {
  if (instance == nullptr) return nullptr;
  auto state = std::make_shared<State>();
  state->player_id = g_next_player_id.fetch_add(1);
  state->instance = instance;
  // Our additions carry what the newer library's player creation does (the
  // visualization context and the output variables).
  libvlc_media_player_t* player = libvlc_tolvane_media_player_new(instance);
  if (player == nullptr) return nullptr;
  state->player = player;
  // The decoder module reads "hw-dec" by inheritance; this library has no such option,
  // so the player carries the instance's choice.
  core::SetPlayerBool(player, "hw-dec", InstanceHardwareDecoding(instance));
  AttachEvents(*state, true);
  std::lock_guard lock(g_registry_mutex);
  g_registry.insert_or_assign(player, std::move(state));
  return player;
}

void DeletePlayer(libvlc_media_player_t* player) {
  if (player == nullptr) return;
  const auto s = Find(player);
  if (s) {
    {
      std::lock_guard lock(s->mutex);
      s->callback = nullptr;
    }
    {
      std::lock_guard lock(s->repeat_mutex);
      s->repeat_quit = true;
      s->repeat_cv.notify_all();
    }
    if (s->repeat_thread.joinable()) s->repeat_thread.join();
    {
      std::lock_guard lock(s->control_mutex);
      s->control_quit = true;
      s->control_cv.notify_all();
    }
    if (s->control_thread.joinable()) s->control_thread.join();
    if (s->stop_thread.joinable()) s->stop_thread.join();
    AttachEvents(*s, false);  // waits for a callback that is running
  }
  // Out of the registry before the library frees it: a player made on another thread (the
  // timeline preview's) may be given the same address at once.
  {
    std::lock_guard lock(g_registry_mutex);
    g_registry.erase(player);
  }
  libvlc_tolvane_media_player_release(player);
  libvlc_media_t* expected = nullptr;
  if (s) {
    std::lock_guard lock(s->mutex);
    expected = s->expected_media;
    s->expected_media = nullptr;
  }
  if (expected != nullptr) libvlc_media_release(expected);
}

libvlc_instance_t* PlayerInstance(libvlc_media_player_t* player) {
  const auto s = Find(player);
  return s ? s->instance : nullptr;
}

void SetPlayerEventCallback(libvlc_media_player_t* player, PlayerEventCallback callback, void* user) {
  const auto s = Find(player);
  if (!s) return;
  std::lock_guard lock(s->mutex);
  s->callback = callback;
  s->user_data = user;
}

void ExpectPlayerMedia(libvlc_media_player_t* player, libvlc_media_t* media) {
  const auto s = Find(player);
  if (!s) return;
  if (media != nullptr) libvlc_media_retain(media);
  libvlc_media_t* previous = nullptr;
  {
    std::lock_guard lock(s->mutex);
    previous = s->expected_media;
    s->expected_media = media;
    ++s->generation;
    ResetMediaEmulation(*s);
    s->added_subtitle_uris.clear();
  }
  {
    std::lock_guard lock(s->repeat_mutex);
    s->repeat_active = false;  // a loop belongs to its media
  }
  if (previous != nullptr) libvlc_media_release(previous);
}

bool IsCurrentPlayerEvent(libvlc_media_player_t* player, const PlayerEvent& event) {
  const auto s = Find(player);
  if (!s) return false;
  std::lock_guard lock(s->mutex);
  return event.player_id == s->player_id && event.generation == s->generation;
}

bool IsWaitingForData(libvlc_media_player_t* player, int state) {
  if (state == kStateOpening) return true;
  if (state != kStatePlaying) return false;
  const auto s = Find(player);
  if (!s) return false;
  std::lock_guard lock(s->mutex);
  return s->waiting_for_data;
}

bool TryGetDisplayTime(libvlc_media_player_t* player, DisplayTime* out) {
  if (out == nullptr) return false;
  const auto s = Find(player);
  if (!s) return false;
  int64_t time_us = 0;
  double position = 0.0;
  {
    std::lock_guard lock(s->mutex);
    if (!s->clock.Now(libvlc_clock(), &time_us, &position)) return false;
  }
  out->time_ms = time_us < 0 ? 0 : time_us / 1000;
  out->position = std::clamp(position, 0.0, 1.0);
  return true;
}

DisplayTime GetDisplayTime(libvlc_media_player_t* player) {
  DisplayTime time;
  if (!TryGetDisplayTime(player, &time)) return DisplayTime{};
  return time;
}

bool DisplayTimeHeldAtSeek(libvlc_media_player_t* player) {
  const auto s = Find(player);
  if (!s) return false;
  std::lock_guard lock(s->mutex);
  return s->clock.HeldAtSeek();
}

int64_t ReportedTimeMs(libvlc_media_player_t* player) {
  const auto s = Find(player);
  if (!s) return -1;
  std::lock_guard lock(s->mutex);
  return MsFromUs(s->clock.ReportedUs());
}

void NoteOutput(libvlc_media_player_t* player, uint64_t sound_blocks, uint64_t pictures, bool standing_end) {
  const auto s = Find(player);
  if (!s) return;
  std::lock_guard lock(s->mutex);
  if (!Deliverable(*s)) return;
  if (s->clock.Output(sound_blocks, pictures, standing_end, libvlc_clock())) DeliverEnd(*s);
}

void NoteResumeSeek(libvlc_media_player_t* player, int64_t time_ms) {
  const auto s = Find(player);
  if (!s || time_ms < 0) return;
  std::lock_guard lock(s->mutex);
  s->clock.ResumeSeek(time_ms * 1000);
}

int64_t ResumeLandingMs(libvlc_media_player_t* player) {
  const auto s = Find(player);
  if (!s) return -1;
  std::lock_guard lock(s->mutex);
  return MsFromUs(s->clock.LandingUs());
}

int64_t ShownTimeMs(libvlc_media_player_t* player) {
  const auto s = Find(player);
  if (!s) return 0;
  std::lock_guard lock(s->mutex);
  return s->clock.ShownUs(libvlc_clock()) / 1000;
}

void NotifySeek(libvlc_media_player_t* player, int64_t target_us, double position) {
  const auto s = Find(player);
  if (!s) return;
  std::lock_guard lock(s->mutex);
  if (!Deliverable(*s)) return;
  if (s->clock.Seek(target_us, position, static_cast<double>(libvlc_media_player_get_rate(player)), libvlc_clock()) ==
      SeekTaken::kReopen) {
    // The library has ended the media already and takes no seek: it is opened there again.
    ScheduleReopen(*s, MsFromUs(target_us));
    std::lock_guard control(s->control_mutex);
    s->end_due_id = 0;
  } else if (s->video_es_seen && libvlc_media_player_get_state(player) == libvlc_Paused) {
    // Its picture is looked for a while after, as it comes within a few pictures' time.
    constexpr auto kSeekPictureWait = std::chrono::milliseconds(1500);
    std::lock_guard control(s->control_mutex);
    s->seek_picture_due = std::chrono::steady_clock::now() + kSeekPictureWait;
    s->control_cv.notify_all();
  }
  PlayerEvent event;
  event.kind = Seeked;
  event.time_ms = MsFromUs(target_us);
  Deliver(*s, event);
}

void ExpectSubtitleSlave(libvlc_media_player_t* player, const std::string& uri) {
  const auto s = Find(player);
  if (!s) return;
  std::lock_guard lock(s->mutex);
  s->added_subtitle_uris.push_back(uri);
  s->live_subtitle_uris.push_back(uri);
}

void ForgetSubtitleSlave(libvlc_media_player_t* player, const std::string& uri) {
  const auto s = Find(player);
  if (!s) return;
  std::lock_guard lock(s->mutex);
  const auto it = std::find(s->live_subtitle_uris.begin(), s->live_subtitle_uris.end(), uri);
  if (it != s->live_subtitle_uris.end()) s->live_subtitle_uris.erase(it);
}

void NoteQueuedSubtitleSlave(libvlc_media_player_t* player, const std::string& uri) {
  const auto s = Find(player);
  if (!s) return;
  std::lock_guard lock(s->mutex);
  s->added_subtitle_uris.push_back(uri);
}

std::vector<std::string> AddedSubtitleUris(libvlc_media_player_t* player) {
  const auto s = Find(player);
  if (!s) return {};
  std::lock_guard lock(s->mutex);
  return s->added_subtitle_uris;
}

std::string TrackIdFor(libvlc_media_player_t* player, int type, int es_id) {
  static constexpr const char* kKinds[] = {"audio/", "video/", "spu/"};
  if (type < 0 || type > 2) return {};
  std::string id = kKinds[type] + std::to_string(es_id);
  if (type != 2) return id;
  const auto s = Find(player);
  if (!s) return id;
  std::lock_guard lock(s->mutex);
  const auto it = s->external_prefix.find(es_id);
  return it == s->external_prefix.end() ? id : it->second + "/" + id;
}

std::optional<int> EsIdFromTrackId(std::string_view id, int type) {
  static constexpr std::string_view kKinds[] = {"audio/", "video/", "spu/"};
  if (type < 0 || type > 2) return std::nullopt;
  if (IsExternalTrackId(id)) id.remove_prefix(33);
  if (id.substr(0, kKinds[type].size()) != kKinds[type]) return std::nullopt;
  id.remove_prefix(kKinds[type].size());
  if (id.empty() || id.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : id) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool StartRepeatWatch(libvlc_media_player_t* player, int64_t a_ms, int64_t b_ms) {
  const auto s = Find(player);
  if (!s) return false;
  std::lock_guard lock(s->repeat_mutex);
  if (s->repeat_quit) return false;
  s->repeat_a_ms = a_ms;
  s->repeat_b_ms = b_ms;
  s->repeat_active = true;
  if (!s->repeat_thread.joinable()) s->repeat_thread = std::thread(RepeatLoop, s.get());
  s->repeat_cv.notify_all();
  return true;
}

bool StopRepeatWatch(libvlc_media_player_t* player) {
  const auto s = Find(player);
  if (!s) return false;
  std::lock_guard lock(s->repeat_mutex);
  s->repeat_active = false;
  s->repeat_cv.notify_all();
  return true;
}

bool BeginAsyncStop(libvlc_media_player_t* player) {
  const auto s = Find(player);
  if (!s) return false;
  {
    std::lock_guard lock(s->mutex);
    if (s->stopping) return true;
  }
  // The previous stop has finished (stopping is clear): collect its thread.
  if (s->stop_thread.joinable()) s->stop_thread.join();
  {
    std::lock_guard lock(s->mutex);
    s->stopping = true;
    s->play_after_stop = false;
    // A stop before a held end was due: the media was stopped, not played to its end.
    if (s->clock.EndHeld()) s->clock.Ended(libvlc_clock());
    {
      std::lock_guard control(s->control_mutex);
      s->reopen_due_ms = -1;  // nor is it opened again
      s->end_due_id = 0;
    }
    if (Deliverable(*s)) DeliverState(*s, kStateStopping);
  }
  s->stop_thread = std::thread([state = s.get(), player] {
    {
      // A reopen whose library calls run is let finish, and stopped with the rest.
      std::unique_lock lock(state->mutex);
      state->reopen_done.wait(lock, [state] { return !state->reopen_running; });
    }
    libvlc_media_player_stop(player);  // synchronous in this library
    bool play = false;
    {
      std::lock_guard lock(state->mutex);
      state->stopping = false;
      play = state->play_after_stop;
      state->play_after_stop = false;
    }
    if (play) libvlc_media_player_play(player);
  });
  return true;
}

bool DeferPlayWhileStopping(libvlc_media_player_t* player) {
  const auto s = Find(player);
  if (!s) return false;
  std::lock_guard lock(s->mutex);
  if (!s->stopping) return false;
  s->play_after_stop = true;
  return true;
}

bool IsStopping(libvlc_media_player_t* player) {
  const auto s = Find(player);
  if (!s) return false;
  std::lock_guard lock(s->mutex);
  return s->stopping;
}

bool DeferPauseUntilVideoOutput(libvlc_media_player_t* player) {
  const auto s = Find(player);
  if (!s || !libvlc_media_player_will_play(player)) return false;
  {
    std::lock_guard lock(s->control_mutex);
    if (s->control_quit) return false;
    if (!s->control_thread.joinable()) s->control_thread = std::thread(ControlLoop, s.get());
  }
  {
    std::lock_guard lock(s->mutex);
    if (!Deliverable(*s) || (s->started && !s->video_es_seen)) return false;
    // Our surface output: its first picture, which takes the pause held back, is told under
    // this lock.
    if (s->display != nullptr) {
      s->pause_deferred = !s->picture_shown;
      return s->pause_deferred;
    }
  }
  if (libvlc_media_player_has_vout(player) > 0) return false;
  {
    std::lock_guard lock(s->mutex);
    s->pause_deferred = true;
  }
  // An output made meanwhile was announced before the pause was held back: take the pause
  // back unless that announcement took it.
  if (libvlc_media_player_has_vout(player) == 0) return true;
  std::lock_guard lock(s->mutex);
  return !std::exchange(s->pause_deferred, false);
}

void RouteFrameTimes(libvlc_media_player_t* player, TolvaneFrameTimes* times) {
  if (const auto s = Find(player)) {
    std::lock_guard lock(s->mutex);
    s->frame_times = times;
  }
  libvlc_video_set_frame_times(player, times);
}

void RouteShownPictures(libvlc_media_player_t* player, libvlc_video_cvpx_display_cb display, void* opaque) {
  const auto s = Find(player);
  if (!s) {
    libvlc_video_set_cvpx_callbacks(player, display, opaque);
    return;
  }
  bool ownTimes = false;
  {
    std::lock_guard lock(s->mutex);
    s->display = display;
    s->display_opaque = opaque;
    if (s->frame_times == nullptr) {
      s->frame_times = &s->own_times;
      ownTimes = true;
    }
  }
  if (ownTimes) libvlc_video_set_frame_times(player, &s->own_times);
  // The state outlives the player's outputs: DeletePlayer holds it while it frees the player.
  libvlc_video_set_cvpx_callbacks(player, display != nullptr ? ShowPicture : nullptr, display != nullptr ? s.get() : nullptr);
}

void CancelDeferredPause(libvlc_media_player_t* player) {
  const auto s = Find(player);
  if (!s) return;
  {
    std::lock_guard lock(s->mutex);
    s->pause_deferred = false;
  }
  std::lock_guard control(s->control_mutex);
  s->pause_due = false;
}

void NotePauseAsked(libvlc_media_player_t* player, bool pause) {
  const auto s = Find(player);
  if (!s) return;
  std::lock_guard lock(s->mutex);
  s->pause_asked = pause;
}

bool IsPauseAsked(libvlc_media_player_t* player) {
  const auto s = Find(player);
  if (!s) return false;
  std::lock_guard lock(s->mutex);
  return s->pause_asked;
}

bool IsPauseDeferred(libvlc_media_player_t* player) {
  const auto s = Find(player);
  if (!s) return false;
  std::lock_guard lock(s->mutex);
  return s->pause_deferred;
}

int HeldEndState(libvlc_media_player_t* player) {
  const auto s = Find(player);
  if (!s) return -1;
  std::lock_guard lock(s->mutex);
  if (!s->clock.EndHeld() && !s->reopening) return -1;
  return s->clock.Paused() ? kStatePaused : kStatePlaying;
}

bool PauseHeldEnd(libvlc_media_player_t* player, bool pause) {
  const auto s = Find(player);
  if (!s) return false;
  std::lock_guard lock(s->mutex);
  // The library has let the media go: its end is held (also while the library has it again for
  // its last picture, whose end the clock then holds while paused), or it is to be opened again
  // for a seek and the library has not been asked to play it yet.
  const bool let_go = s->clock.EndHeld() || (s->reopening && !s->reopen_played);
  if (!let_go || !Deliverable(*s)) return false;
  if (pause) {
    s->clock.Pause(libvlc_clock());
    std::lock_guard control(s->control_mutex);
    s->end_due_id = 0;  // a play schedules it again
  } else {
    s->clock.Play(libvlc_clock());
    if (s->clock.EndHeld() && !ScheduleHeldEnd(*s)) {
      DeliverEnd(*s);
      return true;
    }
  }
  DeliverState(*s, pause ? kStatePaused : kStatePlaying);
  return true;
}

bool HasCurrentError(libvlc_media_player_t* player) {
  const auto s = Find(player);
  if (!s) return false;
  std::lock_guard lock(s->mutex);
  return s->error;
}

}  // namespace vlc_lib
