// Everything the subtitle glue needs of the user interface, the player and the three
// subtitle services. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "subtitles/napisy24_update.h"
#include "subtitles/napiprojekt_update.h"
#include "subtitles/opensubtitles_update.h"

namespace player_core {

class SubtitleHost {
 public:
  SubtitleHost() = default;
  SubtitleHost(const SubtitleHost&) = delete;
  SubtitleHost& operator=(const SubtitleHost&) = delete;
  virtual ~SubtitleHost() = default;

  // Monotonic milliseconds, the clock of the player state's media-open time.
  virtual uint64_t NowMs() const = 0;
  // Length of the current media; 0 when unknown.
  virtual int64_t CurrentLengthMs() const = 0;
  virtual bool IsNetworkLocation(const std::wstring& location) const = 0;
  virtual bool SameMediaPath(const std::wstring& a, const std::wstring& b) const = 0;
  // The system, interface, subtitle or voice-over language is Polish.
  virtual bool IsPolishMode() const = 0;
  // The translation of `key`, else `polish` itself.
  virtual const wchar_t* Text(const char* key, const wchar_t* polish) const = 0;
  virtual void ShowText(const wchar_t* text) = 0;
  virtual void SetNoticeVisible(bool visible) = 0;
  // True when the file was handed to the current player (which loads it asynchronously).
  virtual bool AttachSubtitle(const std::wstring& path) = 0;
  // Re-reads the current player's subtitle tracks into the player state.
  virtual void RefreshMediaState() = 0;
  // Stores the bytes as the media's name with `extension` (numbered when taken).
  virtual bool SaveSubtitleBesideMedia(const std::wstring& media_path, const std::wstring& extension,
                                       const std::vector<uint8_t>& bytes,
                                       std::wstring* stored_path) = 0;

  // Starts report refusal (busy, no local media, no platform) as false.
  virtual bool StartOpenSubtitlesSearch(bool automatic, bool auto_download) = 0;
  virtual bool StartOpenSubtitlesDownload(const opensubtitles::Result& result) = 0;
  virtual bool IsOpenSubtitlesBusy() const = 0;
  virtual bool IsNapiProjektInstalled() const = 0;
  virtual bool StartNapiProjektCheck() = 0;
  virtual bool LaunchNapiProjektDownload() = 0;
  virtual bool LaunchNapiProjektUpload() = 0;
  virtual bool StartNapisy24Download(bool automatic) = 0;
  virtual bool StartNapisy24Upload() = 0;
  // The oldest queued record of the service; false when none.
  virtual bool PopNapisy24Update(napisy24::Update* update) = 0;
  virtual bool PopNapiProjektUpdate(napiprojekt::Update* update) = 0;
  virtual bool PopOpenSubtitlesUpdate(opensubtitles::Update* update) = 0;
};

}  // namespace player_core
