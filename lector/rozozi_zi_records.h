// The plain records that cross between the voice-over's jobs and the main thread: the job
// description, one change a job wants made on the main thread, and the kind of a message.
// Copyable values; no behaviour beyond the two request checks.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/keyed_text.h"

namespace player_core {

// The voice service's base address, ending in "/ZIDOR/": on the maker's HTTPS host, or on
// the loopback base that TOLVANE_VOICE_SERVICE_BASE names (read once; any other value is
// ignored).
const std::string& lectorServiceBase();

// One voice-over job, built on the main thread and read only by the job that owns a copy.
struct RozoziZIRequest {
  std::wstring language_folder;                // ends in a separator
  std::wstring ui_language;                    // "SelLang", e.g. "Polski"
  std::map<std::string, std::wstring> texts;   // translation by key; Polish defaults when missing
  std::wstring email;
  std::wstring code;
  std::string service_base_url = lectorServiceBase();  // UTF-8, ends with "/ZIDOR/"
  std::wstring voice_language_text;            // e.g. "Polish (pl)"
  std::string voice_language;                  // "pl"; empty when none
  std::wstring voice_sample_path;
  bool use_voice_sample = false;
  bool insert_audio_track = false;
  bool level_matching = false;
  bool rebuild = false;
  std::wstring media_path;
  std::wstring export_root;                    // empty: the new movie goes beside the movie
  std::wstring external_subtitle_path;
  int32_t subtitle_stream = -1;                // container stream index; -1 until looked up
  int32_t subtitle_ordinal = -1;               // among the embedded subtitle tracks; -1 none
  uint32_t subtitle_codec = 0;                 // FourCC
  int32_t audio_track_index = 0;
  int32_t audio_channels = 2;
  int64_t time_ms = 0;
  int64_t length_ms = 0;
  int32_t video_width = 0;
  int32_t video_height = 0;
  double ai_volume_max = 200.0;
  double ai_volume = 80.0;                     // on 0..ai_volume_max
  std::string owned_voice_id;
  int32_t voice_track_index = -1;
  bool local_video = false;
  uint64_t media_generation = 0;

  // Both the e-mail and the code hold a character other than space, tab, CR and LF.
  bool HasEmailAndCode() const;
  // The account hint's translation, else its Polish text; lives as long as the request.
  const wchar_t* AccountSetupHint() const;
};

// The request's translation of the text, else its Polish text; lives as long as the request.
const wchar_t* Text(const RozoziZIRequest& request, const player::platform::KeyedText& text);

// The request as the presenter builds it, plus the id of a selected subtitle track that
// comes from an external file the playback library loaded; the presenter names it Snapshot.
struct RozoziZIPresenterSnapshot : RozoziZIRequest {
  std::string external_track_id;
};

// Kinds of RozoziZIUpdate.
enum RozoziZIUpdateKind : int32_t {
  kRozoziZISetText = 0,
  kRozoziZISetValue = 1,
  kRozoziZISetEnabled = 2,
  kRozoziZISetVisible = 3,
  kRozoziZISetTextColor = 4,
  kRozoziZISetChecked = 5,
  kRozoziZIAddAiVoice = 6,
  kRozoziZIOpenMediaAtTime = 7,
  kRozoziZIOwnedVoiceResult = 8,
  kRozoziZIShowMessage = 9,
  kRozoziZIAccountCheckDone = 10,
};

// One change of the settings tab, or one action on the main player, queued by a job and
// stamped with the media it belongs to. A kind outside 0..10 is taken and ignored.
struct RozoziZIUpdate {
  int32_t kind = 0;
  std::string control;       // settings-form control (kinds 0 to 5)
  std::wstring text;         // text; a file path (6, 7); the owned voice's id (8)
  std::wstring media_path;   // stamped by the controller
  uint64_t media_generation = 0;  // stamped by the controller
  double value = 0;          // kind 1; the volume for kind 6
  bool level_measured = false;
  double level_db = -20.0;
  bool flag = false;         // on/off (2, 3, 5); temporary voice file (6); outcome (8, 9, 10)
  uint32_t color = 0;        // 0xAARRGGBB (kind 4)
  int64_t time_ms = 0;       // kind 7
  int32_t track_index = -1;  // kinds 6 and 8
};

// The kind of a message handed to the host.
enum class RozoziZIMessageKind : int32_t { Hint = 0, Failure = 1 };

}  // namespace player_core
