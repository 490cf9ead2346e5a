// Track lists, selection and added files. libvlc 3 numbers tracks with integers; the
// layer names them "audio/N", "video/N", "spu/N", and tracks of added subtitle files
// "<MD5 of the file URI>/spu/N", as the newer library does.
#include <vlc/vlc.h>

#include <array>
#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

#include "platform/md5.h"
#include "platform/strict_utf8.h"
#include "platform/utf8_codec.h"
#include "playback/vlc_lib/vlc3_core_objects.h"
#include "playback/vlc_lib/vlc_lib_private.h"

namespace vlc_lib {
namespace {

// A null text from the library becomes an empty string, so the empty checks in MakeTrackInfo also
// cover tracks without a title or language.
std::wstring Wide(const char* utf8) { return utf8 != nullptr ? platform::Utf8ToWide(utf8) : std::wstring(); }

// Unicode lower-casing whatever locale the process runs in.
std::wstring Lower(std::wstring text) {
  // Created once, on the first call, and kept for the life of the process. If the system has no
  // such locale the handle is 0, and the loop falls back to the process locale.
  static const locale_t kUtf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  for (auto& c : text) {
    const auto unit = static_cast<wint_t>(c);
    c = static_cast<wchar_t>(kUtf8 != static_cast<locale_t>(0) ? towlower_l(unit, kUtf8) : std::towlower(unit));
  }
  return text;
}

// The result is compared with i_id of the media's tracks. The library answers -1 when no track of
// the type is on, and then no entry is marked selected.
int SelectedEsId(libvlc_media_player_t* player, int type) {
  switch (type) {
    case libvlc_track_audio: return libvlc_audio_get_track(player);
    case libvlc_track_video: return libvlc_video_get_track(player);
    default: return libvlc_video_get_spu(player);
  }
}

// Rebuilds the list from the current media's track descriptions. The list is emptied before the
// player is looked at, so a null player or one without a media leaves an empty list, never the
// previous one.
void GetTrackListByType(libvlc_media_player_t* player, int type, std::vector<TrackInfo>* list) {
  if (list == nullptr) return;
  list->clear();
  if (player == nullptr) return;
  libvlc_media_t* media = libvlc_media_player_get_media(player);
  if (media == nullptr) return;
  libvlc_media_track_t** tracks = nullptr;
  const unsigned count = libvlc_media_tracks_get(media, &tracks);
  // The track array is an allocation of its own, so the reference taken on the media can go here.
  // The array itself must live until the loop has copied what it needs.
  libvlc_media_release(media);
  const int selected = SelectedEsId(player, type);
  size_t index = 0;
  for (unsigned i = 0; i < count; ++i) {
    const libvlc_media_track_t* t = tracks[i];
    // Skipped tracks do not advance index, so the number in a made-up name counts within one type:
    // the first audio track after a video track is still number 1.
    if (t->i_type != type) continue;
    RawTrack raw;
    raw.id = TrackIdFor(player, type, t->i_id);
    // This library has one text per track, the title the container gives it.
    raw.name = Wide(t->psz_description);
    raw.language = Wide(t->psz_language);
    raw.selected = t->i_id == selected;
    raw.codec = t->i_codec;
    raw.bitrate = t->i_bitrate;
    // The audio and video pointers share one union in the library's struct. The type has to be
    // tested first, as a non-null pointer alone does not tell which of them it is.
    if (type == libvlc_track_audio && t->audio != nullptr) {
      raw.channels = t->audio->i_channels;
      raw.rate = t->audio->i_rate;
    }
    if (type == libvlc_track_video && t->video != nullptr) {
      raw.has_video = true;
      raw.width = t->video->i_width;
      raw.height = t->video->i_height;
      raw.sar_num = t->video->i_sar_num;
      raw.sar_den = t->video->i_sar_den;
      raw.frame_rate_num = t->video->i_frame_rate_num;
      raw.frame_rate_den = t->video->i_frame_rate_den;
    }
    list->push_back(MakeTrackInfo(raw, type, index));
    ++index;
  }
  libvlc_media_tracks_release(tracks, count);
}

// Looks the id up in a freshly read list, so an id kept from an earlier media fails unless a
// present track carries it. True means that the track was found and its id parsed, including when
// it was already selected.
bool SelectTrackByType(libvlc_media_player_t* player, int type, const std::string& id) {
  if (player == nullptr || id.empty()) return false;
  std::vector<TrackInfo> list;
  GetTrackListByType(player, type, &list);
  if (list.empty()) return false;
  // Should several external subtitle tracks carry the same id, the one listed last wins; with
  // three tracks the search visits indexes 2, 1, 0. Other ids take the first match.
  const bool backwards = type == libvlc_track_text && IsExternalTrackId(id);
  const TrackInfo* found = nullptr;
  for (size_t k = 0; k < list.size(); ++k) {
    const TrackInfo& t = list[backwards ? list.size() - 1 - k : k];
    if (!t.id.empty() && t.id == id) {
      found = &t;
      break;
    }
  }
  if (found == nullptr) return false;
  const auto es_id = EsIdFromTrackId(found->id, type);
  if (!es_id) return false;
  // A subtitle choice is passed on even if the track is marked selected, while audio and video
  // tracks are switched only when they are not the current one.
  if (type == libvlc_track_text) {
    libvlc_video_set_spu(player, *es_id);
  } else if (!found->selected) {
    if (type == libvlc_track_audio) {
      libvlc_audio_set_track(player, *es_id);
    } else {
      libvlc_video_set_track(player, *es_id);
    }
  }
  return true;
}

// The subtitle URI is noted before the library is asked, so the note is already there when the new
// track turns up. With a running input, a refused file has its note taken back. Audio files need
// no such note.
bool AddSlave(libvlc_media_player_t* player, const std::wstring& path, bool select, libvlc_media_slave_type_t type) {
  if (player == nullptr || path.empty()) return false;
  const std::string uri = FileUriFromPath(path);
  if (uri.empty()) return false;
  const bool live = HasRunningInput(player);
  if (type == libvlc_media_slave_type_subtitle) {
    if (live) {
      ExpectSubtitleSlave(player, uri);
    } else {
      NoteQueuedSubtitleSlave(player, uri);
    }
  }
  const bool added = libvlc_media_player_add_slave(player, type, uri.c_str(), select) == 0;
  if (!added && live && type == libvlc_media_slave_type_subtitle) ForgetSubtitleSlave(player, uri);
  return added;
}

}  // namespace

// Builds the shown name and flags of one track; types 0, 1 and 2 are the library's audio, video
// and text. For audio and text, "Commentary" with language "en" gives "Commentary (en)", "English"
// with "english" stays "English", a language alone becomes the name, and with neither the first
// audio track is "Audio #1".
TrackInfo MakeTrackInfo(const RawTrack& raw, int type, size_t index) {
  TrackInfo info;
  info.id = raw.id;
  info.language = raw.language;
  std::wstring name = raw.name.empty() ? raw.description : raw.name;
  const std::wstring number = std::to_wstring(index + 1);
  if (type == 0 || type == 2) {
    if (name.empty() && !raw.language.empty()) {
      name = raw.language;
    } else if (!name.empty() && !raw.language.empty() && Lower(name) != Lower(raw.language)) {
      name += L" (" + raw.language + L")";
    }
    if (name.empty()) name = std::wstring(type == 0 ? L"Audio" : L"Subtitle") + L" #" + number;
  } else if (type == 1 && name.empty()) {
    // The size is added only when both sides are known, as in "Video #1 (1920x1080)". The language
    // plays no part in a video track's name.
    name = L"Video #" + number;
    if (raw.has_video && raw.width != 0 && raw.height != 0) {
      name += L" (" + std::to_wstring(raw.width) + L"x" + std::to_wstring(raw.height) + L")";
    }
  }
  info.name = name;
  // The search runs on the container's own texts, not on the name built above, so an added
  // language or number cannot influence it. Lower-casing first makes "Forced" and "FORCED" count
  // alike.
  std::wstring forced_text = raw.name;
  if (!raw.description.empty()) forced_text += L" " + raw.description;
  forced_text = Lower(forced_text);
  info.forced = forced_text.find(L"forced") != std::wstring::npos || forced_text.find(L"wymusz") != std::wstring::npos;
  info.selected = raw.selected;
  info.codec = raw.codec;
  info.bitrate = raw.bitrate;
  if (type == 1 && raw.has_video) {
    if (raw.width != 0 && raw.height != 0) {
      // Pixel shape is folded in to get the displayed aspect: 720x576 with 16:15 pixels gives 1.25
      // * 1.0667 = 1.333. An unknown pixel shape counts as square.
      double aspect = static_cast<double>(raw.width) / static_cast<double>(raw.height);
      if (raw.sar_num != 0 && raw.sar_den != 0) aspect *= static_cast<double>(raw.sar_num) / static_cast<double>(raw.sar_den);
      info.aspect_ratio = static_cast<float>(aspect < 0 ? 0 : aspect);
    }
    info.width = raw.width;
    info.height = raw.height;
    // The rate is a fraction, so 24000/1001 gives about 23.976; a zero denominator means unknown
    // and yields 0.
    info.frame_rate = raw.frame_rate_den != 0 ? static_cast<double>(raw.frame_rate_num) / raw.frame_rate_den : 0.0;
  }
  if (type == 0) {
    info.channels = raw.channels;
    info.sample_rate = raw.rate;
  }
  return info;
}

// An MD5 in hex is 32 characters, so the first slash of an external id sits at index 32, while in
// "spu/3" it sits at 3. Only the slash's place is tested, not the digits before it.
bool IsExternalTrackId(std::string_view id) { return id.find('/') == 32; }

// Gives 32 lower-case digits, high half of each byte first (0xA7 becomes "a7"), or an empty string
// if hashing fails. Callers must treat empty as no digest.
std::string Md5Hex(std::string_view bytes) {
  auto md5 = player::platform::CreateMd5();
  std::array<uint8_t, 16> digest{};
  if (!md5 || !md5->Update(bytes.data(), bytes.size()) || !md5->Finish(digest)) return {};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const uint8_t b : digest) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

// Only the 32-character prefix is compared, so every track of one file matches whatever its
// number. The URI must be spelled byte for byte as it was when the id was made.
bool SubtitleTrackMatchesUri(const std::string& id, const std::string& uri) {
  if (id.size() < 32) return false;
  const std::string digest = Md5Hex(uri);
  return !digest.empty() && id.compare(0, 32, digest) == 0;
}

// The path goes through the same FileUriFromPath as in AddSlave, so both sides hash the same
// spelling of the URI.
bool SubtitleTrackMatchesFile(const std::string& id, const std::wstring& path) {
  if (!IsExternalTrackId(id) || path.empty()) return false;
  return SubtitleTrackMatchesUri(id, FileUriFromPath(path));
}

void GetAudioTracks(libvlc_media_player_t* player, std::vector<TrackInfo>* list) {
  GetTrackListByType(player, libvlc_track_audio, list);
}
void GetVideoTracks(libvlc_media_player_t* player, std::vector<TrackInfo>* list) {
  GetTrackListByType(player, libvlc_track_video, list);
}
void GetSubtitleTracks(libvlc_media_player_t* player, std::vector<TrackInfo>* list) {
  GetTrackListByType(player, libvlc_track_text, list);
}
bool SelectAudioTrack(libvlc_media_player_t* player, const std::string& id) {
  return SelectTrackByType(player, libvlc_track_audio, id);
}
bool SelectVideoTrack(libvlc_media_player_t* player, const std::string& id) {
  return SelectTrackByType(player, libvlc_track_video, id);
}
bool SelectSubtitleTrack(libvlc_media_player_t* player, const std::string& id) {
  return SelectTrackByType(player, libvlc_track_text, id);
}

// The id -1 stands for no subtitle track in the library.
void DisableSubtitles(libvlc_media_player_t* player) {
  if (player != nullptr) libvlc_video_set_spu(player, -1);  // this library shows one at a time
}

bool AddSubtitleFile(libvlc_media_player_t* player, const std::wstring& path, bool select) {
  return AddSlave(player, path, select, libvlc_media_slave_type_subtitle);
}

bool AddAudioFile(libvlc_media_player_t* player, const std::wstring& path, bool select) {
  return AddSlave(player, path, select, libvlc_media_slave_type_audio);
}

bool PictureNeverShown(uint32_t codec) {
  // A codec code holds its first character in the lowest byte, and the trailing space pads the
  // name to four characters: the value is 0x20636D73.
  constexpr uint32_t kSmc = 's' | 'm' << 8 | 'c' << 16 | uint32_t{' '} << 24;
  return codec == kSmc;
}

// The subtitle decoder reads this variable when it opens, so a track already being decoded keeps
// its encoding.
bool SetSubtitleCodePage(libvlc_media_player_t* player, const std::string& code_page) {
  return core::SetPlayerString(player, "subsdec-encoding", code_page);
}

// The digest in an id cannot be turned back into a file, so each known subtitle URI is hashed
// until one matches. The result is empty if none does.
std::wstring GetExternalSubtitleFile(libvlc_media_player_t* player, const std::string& id) {
  if (player == nullptr || !IsExternalTrackId(id)) return {};
  libvlc_media_t* media = libvlc_media_player_get_media(player);
  if (media == nullptr) return {};
  libvlc_media_slave_t** slaves = nullptr;
  const unsigned count = libvlc_media_slaves_get(media, &slaves);
  libvlc_media_release(media);
  std::vector<std::string> uris;
  for (unsigned i = 0; i < count; ++i) {
    if (slaves[i]->i_type != libvlc_media_slave_type_subtitle || slaves[i]->psz_uri == nullptr) continue;
    // The text is copied because the slave array, with its strings, is released before the
    // comparison.
    uris.emplace_back(slaves[i]->psz_uri);
  }
  libvlc_media_slaves_release(slaves, count);
  // This library lists a file added during playback among the media's files only after
  // its track is announced; the files added through this layer fill that gap.
  for (auto& uri : AddedSubtitleUris(player)) uris.push_back(std::move(uri));
  for (const auto& uri : uris) {
    // A file name that is no UTF-8 keeps its bytes, as the subtitles found beside the movie do.
    if (SubtitleTrackMatchesUri(id, uri)) return tl::platform::NameToWide(core::UriToPath(uri));
  }
  return {};
}

// Seeks to the time already on display, so that the input reads again from there and a cue that
// began earlier can appear. A media that cannot seek is left alone.
void RefreshExternalSubtitleCue(libvlc_media_player_t* player) {
  if (player == nullptr || !libvlc_media_player_is_seekable(player)) return;
  int64_t time_ms = 0;
  DisplayTime display;
  // The interpolated display time is preferred because the library's own time moves only a few
  // times a second; seeking to that could step back visibly.
  if (TryGetDisplayTime(player, &display)) {
    time_ms = display.time_ms;
  } else {
    time_ms = libvlc_media_player_get_time(player);  // this library: milliseconds
    if (time_ms < 0) return;
  }
  libvlc_media_player_set_time(player, time_ms);  // precise in this library
  // The layer counts in microseconds, the library's seek in milliseconds: 1500 ms is passed on as
  // 1500000.
  NotifySeek(player, time_ms * 1000, static_cast<double>(libvlc_media_player_get_position(player)));
  // A paused player redraws the picture, with the cue, after the seek by itself here;
  // the newer library's extra frame step is not needed.
}

// The delay is in microseconds here and in SetSubtitleDelay, unlike the millisecond times used for
// seeking.
int64_t GetSubtitleDelay(libvlc_media_player_t* player) {
  return player != nullptr ? libvlc_video_get_spu_delay(player) : 0;
}

void SetSubtitleDelay(libvlc_media_player_t* player, int64_t delay_us) {
  if (player != nullptr) libvlc_video_set_spu_delay(player, delay_us);
}

void SetSubtitleTextScale(libvlc_media_player_t* player, float scale) {
  if (player == nullptr) return;
  // Zero and negative scales end up at 10 percent too. The 0.5 added below rounds to the nearest
  // percent, so 1.25 gives 125 and 0.996 gives 100.
  if (scale < 0.1f) scale = 0.1f;
  // The text renderer reads a percentage: on the player for outputs to come, and on the
  // running outputs for the next cue.
  const auto percent = static_cast<int64_t>(scale * 100.0f + 0.5f);
  core::SetPlayerInteger(player, "sub-text-scale", percent);
  core::ForEachChild(player, "video output", [&](void* vout) { core::SetObjectInteger(vout, "sub-text-scale", percent); });
}

void SetSubtitleTextColor(libvlc_media_player_t* player, uint32_t rgb) {
  if (player == nullptr) return;
  // Only the low 24 bits are colour; a value such as 0xFF00FF00 is stored as 0x00FF00.
  const int64_t color = rgb & 0xFFFFFFu;
  // The text renderer reads its colour when it starts, so running outputs keep theirs
  // until they are made again.
  core::SetPlayerInteger(player, "freetype-color", color);
  core::ForEachChild(player, "video output", [&](void* vout) { core::SetObjectInteger(vout, "freetype-color", color); });
}

}  // namespace vlc_lib
