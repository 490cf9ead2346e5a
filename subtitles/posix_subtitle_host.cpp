/*
 * Connects the subtitle logic to the player: questions are answered from the player state, user
 * interface requests go out through optional callbacks, and searches, downloads and uploads become
 * jobs of three services. A Start method first asks ServiceMediaPath for a usable local file, then
 * builds the job's input from the state and hands over a notification callback. The job's results
 * are fetched later through the Pop methods. The state is read without a lock here, so its owner
 * has to keep changes away from these calls.
 */
#include "subtitles/posix_subtitle_host.h"

#include <utility>

#include "core/player_state.h"
#include "platform/path_primitives.h"
#include "platform/sdl_compat.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "settings/polish_language.h"
#include "subtitles/save_subtitle_beside_media.h"

namespace player::platform {
namespace subs = core::subtitle_services;

namespace {

// Changes A to Z alone, independent of the locale, so bytes of multi-byte UTF-8 characters pass
// through untouched.
std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

PosixSubtitleHost::PosixSubtitleHost(player_core::PlayerState* state,
                                     PosixSubtitleHostCallbacks callbacks,
                                     std::shared_ptr<const subs::SubtitlePlatformServices> platform)
    : state_(state), callbacks_(std::move(callbacks)), platform_(std::move(platform)) {}

// The callbacks are not replaced after construction, so one host keeps to one clock and its times
// can be compared with each other.
uint64_t PosixSubtitleHost::NowMs() const {
  return callbacks_.now_ms ? callbacks_.now_ms() : tl::sdlcompat::TicksMs();
}

// An existing player is asked directly; the length stored in the state counts just while there is
// no player.
int64_t PosixSubtitleHost::CurrentLengthMs() const {
  if (state_ == nullptr) return 0;
  if (state_->player != nullptr) return vlc_lib::GetLength(state_->player);
  return state_->media_length_ms;
}

bool PosixSubtitleHost::IsNetworkLocation(const std::wstring& location) const {
  return vlc_lib::IsMediaLocationUri(location);
}

bool PosixSubtitleHost::SameMediaPath(const std::wstring& a, const std::wstring& b) const {
  return SamePath(a, b);
}

// One Polish setting out of interface, subtitle or lector language is enough, as is a Polish
// system. Without a state the answer is false even on a Polish system.
bool PosixSubtitleHost::IsPolishMode() const {
  if (state_ == nullptr) return false;
  if (platform_ && platform_->IsSystemLanguagePolish()) return true;
  const auto& settings = state_->settings;
  return player_core::IsPolishLanguage(settings.sel_lang) ||
         player_core::IsPolishLanguage(settings.sub_lang) ||
         player_core::IsPolishLanguage(settings.lector_lang);
}

// Without a callback the caller's own pointer comes back, so the result then lives just as long as
// that argument.
const wchar_t* PosixSubtitleHost::Text(const char* key, const wchar_t* polish) const {
  return callbacks_.text ? callbacks_.text(key, polish) : polish;
}

void PosixSubtitleHost::ShowText(const wchar_t* text) {
  if (callbacks_.show_text) callbacks_.show_text(text);
}

void PosixSubtitleHost::SetNoticeVisible(bool visible) {
  if (callbacks_.set_notice_visible) callbacks_.set_notice_visible(visible);
}

// A missing callback reads as a failed attach, so the caller does not take the subtitle for
// loaded.
bool PosixSubtitleHost::AttachSubtitle(const std::wstring& path) {
  return callbacks_.attach_subtitle ? callbacks_.attach_subtitle(path) : false;
}

void PosixSubtitleHost::RefreshMediaState() {
  if (callbacks_.refresh_media_state) callbacks_.refresh_media_state();
}

bool PosixSubtitleHost::SaveSubtitleBesideMedia(const std::wstring& media_path,
                                                const std::wstring& extension,
                                                const std::vector<uint8_t>& bytes,
                                                std::wstring* stored_path) {
  if (!platform_) return false;
  return subs::SaveSubtitleBesideMedia(*platform_, media_path, extension, bytes, stored_path);
}

// The platform does the text conversion, so without it even the media path stays empty.
subs::OpenSubtitlesInput PosixSubtitleHost::BuildOpenSubtitlesInput() const {
  subs::OpenSubtitlesInput input;
  if (state_ == nullptr || !platform_) return input;
  const auto& settings = state_->settings;
  input.media_path = state_->media_path;
  input.user_name = platform_->WideToUtf8(settings.sub_os_user);
  input.password = platform_->WideToUtf8(settings.sub_os_pass);
  input.preferred_language = LowerAscii(platform_->WideToUtf8(settings.sub_lang));
  // An empty subtitle language setting falls back to the system language. Both are lower-cased,
  // matching the lower-case language codes kept in the search results.
  if (input.preferred_language.empty()) {
    input.preferred_language = LowerAscii(platform_->SystemIso639Language());
  }
  return input;
}

// Unlike the OpenSubtitles input, this one is still filled without a platform; just the API key is
// then empty.
subs::Napisy24Input PosixSubtitleHost::BuildNapisy24Input() const {
  subs::Napisy24Input input;
  if (state_ == nullptr) return input;
  input.media_path = state_->media_path;
  input.subtitle_path = state_->external_subtitle_path;
  input.interface_language = state_->settings.sel_lang;
  input.opensubtitles_api_key =
      platform_ ? platform_->WideToUtf8(state_->settings.opensubtitles_api_key) : std::string();
  input.duration_ms = CurrentLengthMs();
  // The state's video size is the starting value, which the tracks below replace wherever they
  // report a size other than zero.
  input.width = state_->video_size.width;
  input.height = state_->video_size.height;
  // Tracks before the selected one fill in what is unknown; once a frame rate is known,
  // only the selected track still counts, and the walk ends with it.
  for (const vlc_lib::TrackInfo& track : state_->video_tracks) {
    // Example: track A has 640x480 at 25 fps, B has 1280x720, and the selected C has 1920x1080
    // with no rate. A sets all three values, B is skipped because a rate is known, and C replaces
    // the size while 25 fps stays.
    if (!track.selected && input.frame_rate > 0) continue;
    if (track.width != 0) input.width = static_cast<int32_t>(track.width);
    if (track.height != 0) input.height = static_cast<int32_t>(track.height);
    if (track.frame_rate > 0) input.frame_rate = track.frame_rate;
    if (track.selected) break;
  }
  return input;
}

// Every Start method calls this first. A non-empty answer also proves that state_ and platform_
// are set, so the methods need no null checks of their own before starting a job.
std::wstring PosixSubtitleHost::ServiceMediaPath() const {
  if (state_ == nullptr || !platform_ || state_->media_path.empty()) return {};
  if (IsNetworkLocation(state_->media_path)) return {};
  return state_->media_path;
}

// The update's type is dropped: the receiver learns which service has news and fetches the record
// with the matching Pop method. The template can be defined here because its uses are all in this
// source file.
template <typename UpdateType>
std::function<void(UpdateType)> PosixSubtitleHost::Notification(int service_kind) const {
  // The callback is captured by value, so a job that still runs does not reach into the host. An
  // empty callback is tolerated at call time.
  return [notify = callbacks_.service_updated, service_kind](UpdateType) {
    if (notify) notify(service_kind);
  };
}

bool PosixSubtitleHost::StartOpenSubtitlesSearch(bool automatic, bool auto_download) {
  if (ServiceMediaPath().empty()) return false;
  return subs::StartOpenSubtitlesSearch(BuildOpenSubtitlesInput(), automatic, auto_download,
                                        platform_, Notification<opensubtitles::UpdateType>(0));
}

bool PosixSubtitleHost::StartOpenSubtitlesDownload(const opensubtitles::Result& result) {
  if (ServiceMediaPath().empty()) return false;
  return subs::StartOpenSubtitlesDownload(BuildOpenSubtitlesInput(), result, platform_,
                                          Notification<opensubtitles::UpdateType>(0));
}

// The call names no host, so the answer is not tied to this object.
bool PosixSubtitleHost::IsOpenSubtitlesBusy() const { return subs::IsOpenSubtitlesBusy(); }

bool PosixSubtitleHost::StartNapiProjektCheck() {
  const std::wstring media = ServiceMediaPath();
  if (media.empty()) return false;
  return subs::StartNapiProjektCheck(subs::NapiProjektInput{media}, platform_,
                                     Notification<napiprojekt::UpdateType>(2));
}

bool PosixSubtitleHost::StartNapisy24Download(bool automatic) {
  if (ServiceMediaPath().empty()) return false;
  return subs::StartNapisy24Download(BuildNapisy24Input(), automatic, platform_,
                                     Notification<napisy24::UpdateType>(1));
}

// An upload needs an external subtitle besides the local media path; without one no job starts.
bool PosixSubtitleHost::StartNapisy24Upload() {
  if (ServiceMediaPath().empty()) return false;
  subs::Napisy24Input input = BuildNapisy24Input();
  if (input.subtitle_path.empty()) return false;
  return subs::StartNapisy24Upload(input, platform_, Notification<napisy24::UpdateType>(1));
}

bool PosixSubtitleHost::PopNapisy24Update(napisy24::Update* update) {
  return subs::PopNapisy24Update(update);
}

bool PosixSubtitleHost::PopNapiProjektUpdate(napiprojekt::Update* update) {
  return subs::PopNapiProjektUpdate(update);
}

bool PosixSubtitleHost::PopOpenSubtitlesUpdate(opensubtitles::Update* update) {
  return subs::PopOpenSubtitlesUpdate(update);
}

// Job threads may call service_updated until these calls have returned, so whatever that callback
// uses must stay alive until then.
void PosixSubtitleHost::Shutdown() {
  subs::ShutdownOpenSubtitles();
  subs::ShutdownNapisy24();
  subs::ShutdownNapiProjekt();
}

}  // namespace player::platform
