// The application's layer over the playback library (libvlc). It presents one set of
// numbers and units to the rest of the program whatever the library speaks underneath:
// player states 0 nothing, 1 opening, 2 playing, 3 paused, 4 stopped, 5 stopping, 6 error;
// string track ids; times in milliseconds (subtitle and audio delays in microseconds).
//
// Conventions for every function here: a null handle does nothing and returns the neutral
// value (false, 0, -1 for an unknown volume, time or length, 1.0 for the rate, an empty
// list or string). Wide strings carry paths and names, UTF-8 strings carry track ids,
// device ids and media options. Handles are the library's; the layer owns nothing behind
// them: who creates releases. Callable from any thread, each player used by one thread
// at a time, unless a line says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "libvlc-additions/tolvane_player_hooks.h"

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_media_t;

class TolvaneFrameTimes;

namespace vlc_lib {

// The player states, as GetState gives them and StateChanged carries them.
constexpr int kStateNothing = 0;
constexpr int kStateOpening = 1;
constexpr int kStatePlaying = 2;
constexpr int kStatePaused = 3;
constexpr int kStateStopped = 4;
constexpr int kStateStopping = 5;
constexpr int kStateError = 6;

// ---- Instances ---------------------------------------------------------------------

// An instance with the application's options and identity; null when the library refuses.
libvlc_instance_t* CreateInstance();
// Releases one reference; a player keeps its instance alive.
void ReleaseInstance(libvlc_instance_t* instance);

// ---- Players -----------------------------------------------------------------------

// A player registered for events and display time (NewPlayer); null for a null instance.
libvlc_media_player_t* CreateMediaPlayer(libvlc_instance_t* instance);
// DeletePlayer.
void ReleaseMediaPlayer(libvlc_media_player_t* player);
void SetKeyInputEnabled(libvlc_media_player_t* player, bool enabled);
void SetMouseInputEnabled(libvlc_media_player_t* player, bool enabled);
// The library here has no output-callback registration for GPU surfaces: always false.
bool RegisterOutputCallbacks(libvlc_media_player_t* player, int engine, void* setup, void* cleanup,
                             void* window, void* update_output, void* swap, void* make_current,
                             void* get_proc_address, void* metadata, void* select_plane,
                             void* opaque);
// Published for the video output; no module calls them. Callback and opaque may be null.
void SetSubtitleRegionCallback(libvlc_media_player_t* player, libvlc_video_subtitle_region_cb callback, void* opaque);
void SetCompositionCallback(libvlc_media_player_t* player, libvlc_video_composition_cb callback, void* opaque);

// ---- Media -------------------------------------------------------------------------

// A scheme of two or more characters followed by ':' (rtsp://x, ab:); C:\x is a path.
bool IsMediaLocationUri(const std::wstring& text);
// Paths are copied unchanged; locations go through the library's URI fix-up. False for a
// null output, empty text or a failed fix-up (the output is then untouched).
bool NormalizeMediaLocation(const std::wstring& text, std::wstring* out);
// What a media for a local file needs read of the file before the library reads it.
struct LocalMediaHeader {
  bool readable = true;   // false: a Matroska file nesting deeper than its reader can take
  size_t textPrefix = 0;  // bytes of text in front of MPEG program-stream data
  bool aviSoundUnseekable = false;  // an AVI file with sound the library's AVI reader cannot seek in
  bool cutShort = false;  // an MP4 or MOV file whose media data runs past its end (iso_media_cut.h)
};
// Reads the header of the local file `pathUtf8` as a media for it needs it, and starts its
// fingerprint beside: the file is opened and its first 64 KiB read once, for every check; what a
// check needs past them (a few hundred element headers, an AVI file's chunk heads and header
// list, an MP4 file's box heads) is read where it lies. Blocks while the disk does: any thread
// but the one that must answer the user.
LocalMediaHeader ReadLocalMediaHeader(const std::string& pathUtf8);
// A media for a path or location (":demux=ps" for a text-headed program stream, FFmpeg's
// reader for an AVI file with sound the library's AVI reader cannot seek in and for an MP4
// file cut short); null
// when empty or refused (a local Matroska file nesting deeper than its reader can take). The caller owns it. This library makes media on an instance:
// pass the one the media's player was made on (a media plays on any player, though).
// `header`, when given, is what ReadLocalMediaHeader found of the path, and the file is not
// read here; else a local file is read here.
libvlc_media_t* CreateMediaForPlayback(libvlc_instance_t* instance, const std::string& path_or_location_utf8,
                                       const LocalMediaHeader* header = nullptr);
// Opens and starts the location; see the algorithm in vlc_lib_media.cpp. Pointers may be
// null; `unused` is not read. `opened` receives the location as given, on success only.
bool OpenMediaPath(libvlc_media_player_t* player, const std::wstring& location, std::string* opened,
                   const std::string* audio_device_id, bool unused, bool passthrough_spdif,
                   bool passthrough_hdmi, const std::vector<std::string>* media_options);

// ---- Events and display time -------------------------------------------------------

enum PlayerEventKind : int32_t {
  StateChanged = 0,
  TimeChanged = 1,
  LengthChanged = 2,
  TracksChanged = 3,
  EndReached = 4,
  Error = 5,
  Buffering = 6,
  Seeked = 7,
};

// Valid only during the callback. Fields a kind does not set are zero or empty.
struct PlayerEvent {
  int32_t kind = 0;
  uint64_t player_id = 0;
  uint64_t generation = 0;
  int32_t state = 0;       // StateChanged: 0..6 as above
  int64_t time_ms = 0;     // TimeChanged, LengthChanged, Seeked; -1 when negative
  float buffering = 0.0f;  // Buffering: 0..1
  std::string text;        // Error
};

// Runs on a library thread with the player's event lock held: it must only store and
// return, never call back into this layer for the same player.
using PlayerEventCallback = void (*)(void* user, const PlayerEvent& event);

struct DisplayTime {
  int64_t time_ms = 0;    // never negative
  double position = 0.0;  // 0..1
};

// A player with event state (ids from 1, never reused); null when the library refuses.
libvlc_media_player_t* NewPlayer(libvlc_instance_t* instance);
// Stops event delivery (waiting for a running callback), stops timers and pending stops,
// then releases the player.
void DeletePlayer(libvlc_media_player_t* player);
// One callback per player; a new call replaces the old one. Callback may be null.
void SetPlayerEventCallback(libvlc_media_player_t* player, PlayerEventCallback callback, void* user);
// Announces the media about to be set on the player: a new generation; events of any
// other media are dropped from now on. Media may be null.
void ExpectPlayerMedia(libvlc_media_player_t* player, libvlc_media_t* media);
bool IsCurrentPlayerEvent(libvlc_media_player_t* player, const PlayerEvent& event);
// kStateOpening: true; kStatePlaying: the last buffering value was below 1; otherwise false.
bool IsWaitingForData(libvlc_media_player_t* player, int state);
// Interpolated between the library's time updates; frozen while paused and after a seek
// until the next update; never goes back while playing, except across a seek or a media
// change. False before the first time update of the current media.
bool TryGetDisplayTime(libvlc_media_player_t* player, DisplayTime* out);
// TryGetDisplayTime, or {0, 0.0}.
DisplayTime GetDisplayTime(libvlc_media_player_t* player);
// True while the display time holds at the last seek's target: no time update has been taken
// as the library's report from after that seek yet.
bool DisplayTimeHeldAtSeek(libvlc_media_player_t* player);
// The media time the library itself last reported since the current media opened or the last
// seek, not run on between reports: -1 before any. A reader that stopped reports nothing more,
// while the display time runs on.
int64_t ReportedTimeMs(libvlc_media_player_t* player);
// What went out of the player so far (sound blocks sent to its output, pictures shown), told
// by the frame loop at each pass: the time runs on with it where the library's clock stands,
// and, with `standing_end` (a local media), a time that stands at the length while the player
// plays and nothing more goes out is the media's end, delivered as the library's end is: some
// readers (sound such as DTS, G.726 or Speex in AVI) give out all they hold and never end.
void NoteOutput(libvlc_media_player_t* player, uint64_t sound_blocks, uint64_t pictures, bool standing_end);
// A resume's seek to `time_ms` was just asked (after its SetTime): until the library reports
// that time, the library may still report the time from before the seek, which is no place to
// keep or show.
void NoteResumeSeek(libvlc_media_player_t* player, int64_t time_ms);
// Where a resume's seek goes while the player has not come there yet; -1: none.
int64_t ResumeLandingMs(libvlc_media_player_t* player);
// The time to show: the display time, or a resume's target while the player has not come
// there yet (the label would step back).
int64_t ShownTimeMs(libvlc_media_player_t* player);

// ---- Tracks and subtitles ----------------------------------------------------------

struct TrackInfo {
  std::string id;         // selection key; "<32 hex digits of the file URI's MD5>/..." for added files
  std::wstring name;      // display name
  std::wstring language;  // the library's language text
  bool selected = false;
  bool forced = false;
  uint32_t codec = 0;     // four-character code
  uint32_t bitrate = 0;
  uint32_t channels = 0;     // audio
  uint32_t sample_rate = 0;  // audio, Hz
  float aspect_ratio = 0.0f; // video, display aspect
  uint32_t width = 0;        // video, pixels
  uint32_t height = 0;
  double frame_rate = 0.0;   // video, frames per second
};

// Each empties the list first (a null list does nothing).
void GetAudioTracks(libvlc_media_player_t* player, std::vector<TrackInfo>* list);
void GetVideoTracks(libvlc_media_player_t* player, std::vector<TrackInfo>* list);
void GetSubtitleTracks(libvlc_media_player_t* player, std::vector<TrackInfo>* list);
// True when a track with this id exists (also when it was already selected).
bool SelectAudioTrack(libvlc_media_player_t* player, const std::string& id);
bool SelectVideoTrack(libvlc_media_player_t* player, const std::string& id);
bool SelectSubtitleTrack(libvlc_media_player_t* player, const std::string& id);
// A picture codec (TrackInfo::codec) of which this library shows nothing although it decodes
// it: QuickTime Graphics (SMC) comes out as a palette picture whose colours its decoder never
// gets.
bool PictureNeverShown(uint32_t codec);
void DisableSubtitles(libvlc_media_player_t* player);
// Adds a file to the current media; true when the library accepts it.
bool AddSubtitleFile(libvlc_media_player_t* player, const std::wstring& path, bool select);
bool AddAudioFile(libvlc_media_player_t* player, const std::wstring& path, bool select);
// The code page ("CP1250", "ISO-8859-2", ...) the text subtitle decoder reads bytes that are no
// UTF-8 in, for every decoder the player starts from now on: a subtitle track decodes with the
// page set when it was last selected (UTF-8 lines stay UTF-8 whatever the page). An empty page
// leaves the library's own (Windows-1252). False without a player or when it refuses.
bool SetSubtitleCodePage(libvlc_media_player_t* player, const std::string& code_page);
// The local file behind a track of an added subtitle file; empty otherwise.
std::wstring GetExternalSubtitleFile(libvlc_media_player_t* player, const std::string& id);
bool SubtitleTrackMatchesFile(const std::string& id, const std::wstring& path);
// Seeks precisely to the display time so the current cue is drawn again.
void RefreshExternalSubtitleCue(libvlc_media_player_t* player);
// "Polish", "pol", "pl" -> "pl"; "pt_BR" -> "pt-br"; unknown -> empty.
std::wstring TrackLanguageCode(const std::wstring& language);
// Microseconds.
int64_t GetSubtitleDelay(libvlc_media_player_t* player);
void SetSubtitleDelay(libvlc_media_player_t* player, int64_t delay_us);
// Raised to 0.1 when smaller.
void SetSubtitleTextScale(libvlc_media_player_t* player, float scale);
// 0xRRGGBB; higher bits are cleared.
void SetSubtitleTextColor(libvlc_media_player_t* player, uint32_t rgb);

// ---- Playback controls -------------------------------------------------------------

// Audio mix modes, numbered as the application stores them.
enum AudioMixMode : int32_t {
  MixUnset = 0,
  MixStereo = 1,
  MixBinaural = 2,
  Mix4_0 = 3,
  Mix5_1 = 4,
  Mix7_1 = 5,
};

// Starts playback; after StopAsync the start follows the stop. True when accepted.
bool Play(libvlc_media_player_t* player);
// Returns at once; the state is kStateStopping until the library has stopped, then kStateStopped.
void StopAsync(libvlc_media_player_t* player);
// A pause asked for before the video output exists holds for that output too (the player
// reports paused from the request on).
void SetPause(libvlc_media_player_t* player, bool pause);
// True while the last SetPause of the current media asked for a pause: a media paused by its
// start options, or left paused by the library after a resume it did not carry out, is not.
bool IsPauseAsked(libvlc_media_player_t* player);
bool IsPlaying(libvlc_media_player_t* player);
// 0..6 as above.
int GetState(libvlc_media_player_t* player);
// Percent; -1 when unknown or without player. On an output that cannot apply a volume (the
// silent output, or none) the volume last set.
int GetAudioVolume(libvlc_media_player_t* player);
// Clamped to 0..200.
void SetAudioVolume(libvlc_media_player_t* player, int percent);
// The narrator's player: clamped to 0..1000.
void SetNormalizedNarratorVolume(libvlc_media_player_t* player, int percent);
void SetAudioMute(libvlc_media_player_t* player, bool mute);
void ToggleAudioMute(libvlc_media_player_t* player);
// True also when the state is unknown (no audio output yet) and nothing was set. On an
// output that cannot mute (the silent output, or none) the mute last set.
bool IsAudioMuted(libvlc_media_player_t* player);
// Microseconds.
int64_t GetAudioDelay(libvlc_media_player_t* player);
void SetAudioDelay(libvlc_media_player_t* player, int64_t delay_us);
// True when the library took the mode.
bool SetAudioMixMode(libvlc_media_player_t* player, int32_t mode);
float GetRate(libvlc_media_player_t* player);
void SetRate(libvlc_media_player_t* player, float rate);
// Milliseconds; -1 when unknown; 0 without player.
int64_t GetTime(libvlc_media_player_t* player);
int64_t GetLength(libvlc_media_player_t* player);
// Seeks (precisely: this library has no per-call fast seek). A paused player with video
// then shows the picture at the new time (this library draws it without a frame step). A
// time at or past the end goes to the last frame.
void SetTime(libvlc_media_player_t* player, int64_t time_ms, bool fast);
float GetPosition(libvlc_media_player_t* player);
void SetPosition(libvlc_media_player_t* player, float position, bool fast);
bool IsSeekable(libvlc_media_player_t* player);
// Loops [a_ms, b_ms) until cleared or the media changes. False unless 0 <= a < b.
bool SetRepeatFragment(libvlc_media_player_t* player, int64_t a_ms, int64_t b_ms);
bool ClearRepeatFragment(libvlc_media_player_t* player);
void NextFrame(libvlc_media_player_t* player);
// "16:9" and the like; null for the source aspect.
void SetVideoAspectRatio(libvlc_media_player_t* player, const char* aspect);
void EnableVideoAdjustments(libvlc_media_player_t* player, bool enabled);
void SetVideoAdjustmentValues(libvlc_media_player_t* player, float brightness, float contrast,
                              float saturation);
// Outputs are set to 0 first; true when both are non-null and the size is known.
bool GetVideoSize(libvlc_media_player_t* player, unsigned* width, unsigned* height);
// "90", "hflip", ... or empty to remove the transform from the video filter chain.
bool SetVideoTransform(libvlc_media_player_t* player, const char* transform);

// ---- Audio output devices ----------------------------------------------------------

struct AudioOutputDeviceInfo {
  std::string id;      // "<output module>:<device>"
  std::wstring name;
  bool selected = false;
};

// Both pointers may be null. Reads the system afresh on every call.
void GetAudioOutputDevices(libvlc_media_player_t* player, std::vector<AudioOutputDeviceInfo>* list,
                           std::string* current_id);
// The empty id (system default) is always true.
bool HasSystemAudioOutputId(const std::string& id);
bool GetSystemDefaultAudioOutputName(std::wstring* out);
// Empty id: the system default. An id that is not listed is false.
bool SetAudioOutputDevice(libvlc_media_player_t* player, const std::string& id);

}  // namespace vlc_lib

namespace vlc_lib::platform {

// An instance with the application's option list (options the library does not know
// are mapped or dropped); null when the library refuses.
libvlc_instance_t* CreateConfiguredInstance();
// An instance from an option list written for the newer library (e.g. "--hw-dec",
// "--videotoolbox-hw-decoder-only"): mapped, or dropped where this library has none.
// The decoding choice ("--hw-dec"/"--no-hw-dec") is kept for the instance's players.
libvlc_instance_t* NewInstance(const std::vector<std::string>& options);
// A media option in this library's terms; empty when it has none (then drop it).
std::string MapMediaOption(const std::string& option);
// Synchronous parse; blocks up to timeout_ms + 500 ms (no limit when timeout_ms <= 0).
bool ParseMedia(libvlc_instance_t* instance, libvlc_media_t* media, int timeout_ms);
// The first output of the platform's list that can play on this machine, the silent one
// last (flags are not read). False when none opens.
bool SelectAudioOutput(libvlc_media_player_t* player, bool unused_a = false, bool unused_b = false);
bool SetAudioOutputDevice(libvlc_media_player_t* player, const std::string& id);
// ":spdif" for exactly one pass-through flag; false for a null media or both flags.
bool ConfigureMediaAudio(libvlc_media_t* media, bool passthrough_spdif, bool passthrough_hdmi,
                         const std::string* unused_device_id);

}  // namespace vlc_lib::platform

namespace vlc_lib {

// ---- Instance log ------------------------------------------------------------------

// What a log line says of a stream no decoder took.
struct LogFinding {
  // The line by which the library names a stream's codec as one it has no decoder for: that
  // four-character code (0 for every other line).
  uint32_t undecodable_codec = 0;
  // The line by which the library says no decoder module took a sound stream, whatever its
  // codec (one it could not even name too).
  bool no_audio_decoder = false;
};

// One line of an instance's log: the module that wrote it and the message's format text
// before its arguments are put in (either null when the library gives none), and what it
// says of a stream no decoder took. Runs on the library's threads: it must only look and
// store, never call into the library.
using LogCallback = void (*)(void* user, const char* module, const char* format, const LogFinding& finding);

// Sends every line the instance logs from now on, whatever its level, to the callback,
// in place of the one set before (a null callback clears). Not from inside a callback.
void SetLogCallback(libvlc_instance_t* instance, LogCallback callback, void* user);
// Stops the lines, waiting for a callback still running; before the instance's last
// release. Not from inside a callback.
void ClearLogCallback(libvlc_instance_t* instance);

// ---- Media references and statistics -----------------------------------------------

// One more reference for the caller.
void RetainMedia(libvlc_media_t* media);
void ReleaseMedia(libvlc_media_t* media);
// An option written for the newer library, added in this library's terms
// (platform::MapMediaOption); dropped where this library has none.
void AddMediaOption(libvlc_media_t* media, const std::string& option);
// Announces the media (ExpectPlayerMedia), sets it on the player and releases the
// caller's reference (the player keeps its own). Either may be null.
void SetPlayerMedia(libvlc_media_player_t* player, libvlc_media_t* media);
// Pictures the decoders decoded for the media so far; 0 without statistics.
uint64_t GetDecodedVideoCount(libvlc_media_t* media);

// ---- Our surface video output --------------------------------------------------------

// Keeps the media times of the player's pictures in `times` (libvlc-additions/
// tolvane_frame_times.h) from its next media on; null: no longer. `times` outlives the player.
void SetFrameTimes(libvlc_media_player_t* player, TolvaneFrameTimes* times);

// Routes the player's next video output to our surface output, which hands each displayed
// picture to `display` on its own thread. A running output keeps what it read when it
// opened. Callback and opaque may be null.
void SetSurfaceDisplayCallback(libvlc_media_player_t* player, libvlc_video_cvpx_display_cb display,
                               void* opaque);
// The surface output's subtitle overlay sets, on its thread; the output choice is
// untouched. Callback and opaque may be null.
void SetSurfaceOverlayCallback(libvlc_media_player_t* player, libvlc_video_cvpx_overlay_cb overlay,
                               void* opaque);

}  // namespace vlc_lib

namespace tl::platform {

// This platform cannot tell headphones and their channel layout apart: always false.
bool SupportsNativeHeadphoneMix(const std::string& id);

}  // namespace tl::platform
