// Pieces shared by the files of the vlc_lib layer, and its pure rules (tested on their
// own). Not for use outside playback/vlc_lib_*.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "playback/vlc_lib/vlc_lib.h"

namespace vlc_lib {

// ---- Locations and URIs (pure) ----

bool IsMediaLocationUtf8(std::string_view text);
// Letters, digits and "-./:_~" stay; every other byte becomes %XX (upper-case).
std::string PercentEncodeUriPath(std::string_view text);
// "file://" + the encoded absolute path; empty for an empty or unconvertible path.
std::string FileUriFromPath(const std::wstring& path);

// An audio-CD location "cdda://...@N": the location before '@' and the track text.
struct CddaLocation {
  std::string location;
  std::string track;  // empty without '@'
};
// nullopt for an invalid track suffix ("@", "@0", "@x3"); other locations pass unchanged.
std::optional<CddaLocation> SplitCddaTrack(const std::string& location);

// ---- Options of the newer library (pure) ----

struct MappedInstanceOptions {
  std::vector<std::string> args;  // for libvlc_new
  bool hardware_decoding = false; // the "hw-dec" choice for the players
};
MappedInstanceOptions MapInstanceOptions(const std::vector<std::string>& options);
// Threads for VLC's AV1 decoder on a machine of `cores` processors: a quarter of them, at
// least two where there are two. Left to itself the decoder takes one per core, and at
// 1080p they spend more waking one another than decoding. 0 (the decoder's own choice)
// when the count is unknown.
unsigned Av1DecoderThreads(unsigned cores);

// The decoding choice an instance was made with (false for instances made elsewhere).
bool InstanceHardwareDecoding(libvlc_instance_t* instance);
// The instance a player of this layer was made on; null for other players.
libvlc_instance_t* PlayerInstance(libvlc_media_player_t* player);

// The application's instance option list, in its order.
const std::vector<std::string>& ConfiguredInstanceOptions();

// ---- States (pure) ----

// libvlc 3 state (0..7) to the layer's kState*.
int StateFromVlc3(int vlc3_state);

// ---- Time points (pure) ----

constexpr int64_t kFrozenDate = INT64_MAX;

// The library reports the time a few times a second while its input runs; a point runs on
// no further than a report's gap past its report, so a reader that stopped (a disk that no
// longer answers) stops the time too.
constexpr int64_t kReportGapUs = 750000;
// A report a little behind the running time is jitter of the library's clock, not a jump.
constexpr int64_t kJitterUs = 1000000;
// A gap of no bound: the point runs on to the length.
constexpr int64_t kNoGap = INT64_MAX;

struct TimePoint {
  double position = 0.0;
  double rate = 1.0;
  int64_t time_us = 0;
  int64_t length_us = 0;       // 0 or negative: unknown
  int64_t system_date_us = 0;  // kFrozenDate: frozen
  // How long the point runs on past its date without another report.
  int64_t gap_us = kReportGapUs;
  // The library's last report, which time_us may have run ahead of: -1 when time_us is it.
  int64_t reported_us = -1;
};

// The input of a media reads at its own pace: one whose slowest stream has a packet every
// `frame_us` (a picture every 2 s, no sound) reports no more often. The gap past which its
// time stops is a report's gap or, for such a media, half as much again as that pace.
int64_t ReportGapUs(int64_t frame_us);

// The point's media time and position at `now_us`: capped at a known length, at its gap of
// running and at its lead over the library's last report (the jitter, or the gap's running,
// whichever is longer); a frozen point gives them unchanged.
bool InterpolateTimePoint(const TimePoint& point, int64_t now_us, int64_t* time_us, double* position);

// The point after a library time update `reported_us` arriving at `now_us`, keeping the
// display time from stepping back over a report within its lead behind it (a clock's jitter,
// or a report that stands while the pictures read play out); `gap_us` as in TimePoint.
TimePoint AdvanceTimePoint(const TimePoint& previous, bool previous_valid, int64_t reported_us,
                           int64_t length_us, double rate, int64_t now_us, int64_t gap_us = kReportGapUs);

// ---- Seeks (pure) ----

// The time a seek to `target_ms` is given to this library. A seek at or past the end of a
// media `length_ms` long (0 or less: unknown) fails there after the decoders were flushed,
// and the picture goes on from wherever the demuxer stood, broken until the next key
// frame; so such a target becomes the start of the last frame, with `frame_rate` frames per
// second (0 or less: unknown, taken as 25). Half a frame more is kept off the end, so that
// a length rounded up still lands on that frame.
int64_t SeekTargetBeforeEnd(int64_t target_ms, int64_t length_ms, double frame_rate);

// ---- Video filter chain (pure) ----

std::string BuildVideoFilterChain(std::string_view current, std::string_view transform);

// ---- Tracks (pure) ----

// What the library tells of one track, in the newer library's terms.
struct RawTrack {
  bool has_id = true;
  std::string id;
  std::wstring name;
  std::wstring language;
  std::wstring description;
  bool selected = false;
  uint32_t codec = 0;
  uint32_t bitrate = 0;
  uint32_t channels = 0;
  uint32_t rate = 0;
  bool has_video = false;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t sar_num = 0;
  uint32_t sar_den = 0;
  uint32_t frame_rate_num = 0;
  uint32_t frame_rate_den = 0;
};

// Track type 0 audio, 1 video, 2 subtitle; `index` counts every entry from 0.
TrackInfo MakeTrackInfo(const RawTrack& raw, int type, size_t index);

// "<32 hex digits>/...": the track of an added file.
bool IsExternalTrackId(std::string_view id);
std::string Md5Hex(std::string_view bytes);
bool SubtitleTrackMatchesUri(const std::string& id, const std::string& uri);

// The ISO 639 row for a code or English name: the two-letter code, else the three-letter.
std::string Iso639ShortCode(std::string_view code_or_name);

// ---- Event state, shared by the controls and tracks ----

// The library announces a seek it was asked for (the library has no seek event).
void NotifySeek(libvlc_media_player_t* player, int64_t target_us, double position);
// Registers a subtitle file URI about to be added as a slave while the input runs.
void ExpectSubtitleSlave(libvlc_media_player_t* player, const std::string& uri);
void ForgetSubtitleSlave(libvlc_media_player_t* player, const std::string& uri);
// Records a subtitle URI added to a media that has not started yet.
void NoteQueuedSubtitleSlave(libvlc_media_player_t* player, const std::string& uri);
// Subtitle file URIs added through this layer to the current media, in order.
std::vector<std::string> AddedSubtitleUris(libvlc_media_player_t* player);
// The synthesised id of the library's track `es_id` of `type`.
std::string TrackIdFor(libvlc_media_player_t* player, int type, int es_id);
// The library's track id behind a synthesised id; nullopt when it is not one of ours.
std::optional<int> EsIdFromTrackId(std::string_view id, int type);
// The A-B loop and the pending stop live with the event state.
bool StartRepeatWatch(libvlc_media_player_t* player, int64_t a_ms, int64_t b_ms);
bool StopRepeatWatch(libvlc_media_player_t* player);
// True when a stop was started and has not ended yet; then Play is deferred.
bool BeginAsyncStop(libvlc_media_player_t* player);
bool DeferPlayWhileStopping(libvlc_media_player_t* player);
bool IsStopping(libvlc_media_player_t* player);
// While an end the library reported waits for the time to come to the length, or the media is
// opened again after such an end for a seek: the state the player stands in (kStatePlaying
// or kStatePaused); -1 otherwise.
int HeldEndState(libvlc_media_player_t* player);
// The library no longer hears a pause once it has ended the media: during a held end the
// pause and play are the clock's, which keeps the end till play. False when no end is held.
bool PauseHeldEnd(libvlc_media_player_t* player, bool pause);
// True after an error of the current media (the library then reports plain end).
bool HasCurrentError(libvlc_media_player_t* player);
// This library pauses only the video output that exists when the pause comes: one made
// later plays on, and after a seek drops every picture as too late. And the output is made
// for the first picture decoded, which after a seek is one the decoder goes past on its way
// to the seek's own: a pause then stops the decoder short of that picture, which never comes.
// So a pause of a player whose video track has shown no picture yet is held back until our
// surface output shows one (any other output: until it exists), and then carried out (on a
// thread of the layer's own, never inside a library callback). True when the pause was held
// back; the caller pauses at once otherwise.
bool DeferPauseUntilVideoOutput(libvlc_media_player_t* player);
// Hands each picture our surface output shows on to `display`, through the layer, which
// watches for the first of each media. Null `display`: no callback.
void RouteShownPictures(libvlc_media_player_t* player, libvlc_video_cvpx_display_cb display, void* opaque);
// The caller's record of the times of the pictures the player's decoders hand on, in place of
// the layer's own.
void RouteFrameTimes(libvlc_media_player_t* player, TolvaneFrameTimes* times);
// A resume drops a held-back pause.
void CancelDeferredPause(libvlc_media_player_t* player);
// A held-back pause counts as paused.
bool IsPauseDeferred(libvlc_media_player_t* player);
// What the last SetPause of the current media asked for.
void NotePauseAsked(libvlc_media_player_t* player, bool pause);
// Whether the player's input is running (a slave then goes to the running input).
bool HasRunningInput(libvlc_media_player_t* player);

// ---- The platform's audio output module ----

// The module list set on players: production "pulse,alsa,adummy"; test programs link their own
// definition (e.g. "adummy") in place of the library's, since there is no sound hardware.
const char* AudioOutputModules();

}  // namespace vlc_lib
