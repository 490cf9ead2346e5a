/*
 * Obtains a voice for a movie, either from the file beside it or from the voice service, and hands
 * it on for delivery. The outer function installs the platform and turns exceptions into status
 * texts. Inside it, the job checks the account, settles which subtitle to use, reserves the export
 * folder and space, asks the user to confirm, and then polls the service. Expected endings queue a
 * status and return, while Fail throws to the outer handler. Cancellation is tested after slow
 * steps, and a cancelled job ends without queueing an error.
 */
#include "lector/rozozi_zi_get_worker.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "lector/lector_subtitle.h"
#include "lector/movie_export_folder.h"
#include "lector/rozozi_zi_job_updates.h"
#include "lector/rozozi_zi_user_worker.h"
#include "lector/sub_hash.h"
#include "lector/temporary_files_guard.h"
#include "lector/text_keys.h"
#include "lector/voice_delivery.h"
#include "lector/voice_service_protocol.h"
#include "playback/vlc_lib/vlc_lib_media_tools.h"
#include "settings/setup_form_names.h"

namespace player_core {
namespace {

namespace keys = lector_text_keys;
namespace names = player_setup::core::setup_form;
namespace protocol = lector_protocol;
using Clock = std::chrono::steady_clock;

bool Cancelled(const RozoziZIRequest& request) { return WorkerPlatform().IsCancelled(request.media_generation); }

// The text travels as UTF-8 in the exception and is turned back into wide text by the handler in
// RunRozoziZIGetWorker, which adds the error prefix and enables the buttons.
[[noreturn]] void Fail(const RozoziZIRequest& request, const player::platform::KeyedText& text) {
  throw std::runtime_error(WorkerPlatform().WideToUtf8(Text(request, text)));
}

// Shows the status and enables the get button; the job then ends.
void GiveUp(const RozoziZIRequest& request, const std::wstring& text, uint32_t color) {
  QueueStatus(request, text, color);
  QueueSetEnabled(request, names::kBtnRozoziZIGet, true);
}

void GiveUp(const RozoziZIRequest& request, const player::platform::KeyedText& text, uint32_t color) {
  GiveUp(request, std::wstring(Text(request, text)), color);
}

// For example 4 gives the analysing text, 5 to 10 searching, 11 to 25 starting, 99 the
// optimization text and the rest the working text. A negative value would become a huge one and
// also give the working text.
const player::platform::KeyedText& ProgressText(int32_t percent) {
  // Compared as an unsigned number, as the service's percentages are never negative.
  const auto p = static_cast<uint32_t>(percent);
  if (p < 5) return keys::kAiAnalyzeSubtitles;
  if (p <= 10) return keys::kAiSearchingServer;
  if (p <= 25) return keys::kAiStartingServer;
  if (p == 99) return keys::kSoundOptimization;
  return keys::kAiWorking;
}

// The final reply kinds that end the request with their text.
bool GaveUpOnFinalReply(const RozoziZIRequest& request, protocol::TrackReplyKind kind) {
  // Progress, Ready and NeedSubtitles fall to the default and are handled by the polling loop.
  switch (kind) {
    case protocol::TrackReplyKind::Outdated:
      GiveUp(request, keys::kOutdatedVersion, kStatusRed);
      return true;
    case protocol::TrackReplyKind::LoginFailed:
      GiveUp(request, keys::kLoginProblem, kStatusRed);
      return true;
    case protocol::TrackReplyKind::NoVoices:
      GiveUp(request, keys::kNoAiVoices, kStatusRed);
      return true;
    default:
      return false;
  }
}

// What the steps of one job pass on to each other. An empty subtitle_hash means no subtitle has
// been prepared yet, and available stays at -1 until an account check fills it in.
struct JobState {
  std::wstring subtitle_path;
  std::string subtitle_hash;
  std::optional<std::string> lyrics_free;
  TemporaryFilesGuard subtitle_guard;
  int available = -1;
  bool owned = false;
};

bool PrepareSubtitle(const RozoziZIRequest& request, JobState& job) {
  const bool ok = PrepareLectorSubtitle(request, job.subtitle_path, job.subtitle_hash, job.lyrics_free);
  // Registered even when the preparation failed, since a copy may already have been written by
  // then.
  if (!job.subtitle_path.empty()) job.subtitle_guard.Add(job.subtitle_path);
  return ok;
}

// Step 9: the subtitle, the lyrics question and the account's answer for this subtitle.
// False when the job ends here.
bool SettleSubtitle(const RozoziZIRequest& request, JobState& job) {
  RozoziZIWorkerPlatform& platform = WorkerPlatform();
  // An external subtitle, or a rebuild with a subtitle, was prepared before the account check;
  // what remains is an embedded track whose extraction was put off until it proved necessary.
  if (job.subtitle_hash.empty()) {
    if (!PrepareSubtitle(request, job) || Cancelled(request)) return false;
  }
  // The question is asked only if a version without sung passages exists. Yes keeps the full text;
  // no switches to the shorter one.
  if (job.lyrics_free && !platform.ConfirmSubtitleSelection(Text(request, keys::kAiReadLyrics))) {
    // A dialog closed by a media change may also answer no, so cancellation is tested before that
    // answer is acted on.
    if (Cancelled(request)) return false;
    // Nothing but sung passages leaves no line to speak.
    if (job.lyrics_free->empty()) {
      GiveUp(request, keys::kAiLyricsOnly, kStatusGrey);
      return false;
    }
    if (!platform.WriteFileBytes(job.subtitle_path,
                                 std::vector<uint8_t>(job.lyrics_free->begin(), job.lyrics_free->end()))) {
      Fail(request, keys::subtitle_keys::kFileWriteError);
    }
    // The hash identifies the text sent to the service, so it has to follow the rewritten file,
    // and the account's answer for the old hash no longer applies.
    job.subtitle_hash = SubHash(job.subtitle_path);
    if (job.subtitle_hash.empty()) Fail(request, keys::subtitle_keys::kFileWriteError);
    job.owned = RozoziZIUserCore(request, true, &job.available, job.subtitle_hash);
  }
  if (Cancelled(request)) return false;
  // With nothing available the job can go on only for an owned voice that is not to be rebuilt; a
  // count still at -1 does not stop it.
  if (job.available == 0 && (!job.owned || request.rebuild)) {
    GiveUp(request, keys::kNoAiVoices, kStatusRed);
    return false;
  }
  return true;
}

constexpr std::chrono::milliseconds kWaitSlice{250};

// Step 13: track, send and poll until the voice is ready. The voice, or nullopt when the
// job ends here.
std::optional<std::vector<uint8_t>> RequestVoice(const RozoziZIRequest& request, JobState& job, bool use_existing,
                                                 const std::wstring& voice_file, const RozoziZIGetLimits& limits) {
  RozoziZIWorkerPlatform& platform = WorkerPlatform();
  const protocol::MovieHashInfo movie = protocol::CalcMovieHash(request);
  if (Cancelled(request)) return std::nullopt;
  // A local copy, because the wish to rebuild is dropped once the service has accepted the
  // subtitle; repeating it could ask for another rebuild on each poll.
  bool rebuild_to_send = request.rebuild;
  const auto started = Clock::now();
  // Renewed by progress replies alone, so accepted uploads and unlisted replies do not extend this
  // deadline.
  auto last_answer = started;
  int uploads = 0;
  std::chrono::milliseconds unlisted_wait = limits.first_unlisted_wait;
  while (true) {
    if (Cancelled(request)) return std::nullopt;
    // A service that only ever answers with something unlisted would keep the job, and
    // the account check waiting on its controller, busy until the media changes.
    const auto now = Clock::now();
    // The steady clock keeps both limits unaffected by changes to the system time.
    if (now - started >= limits.overall || now - last_answer >= limits.unlisted_replies) {
      GiveUp(request, keys::subtitle_keys::kConnectionError, kStatusRed);
      return std::nullopt;
    }
    MultipartFormData track = protocol::NewForm();
    if (!protocol::BuildTrackForm(request, movie, job.subtitle_hash, rebuild_to_send, track)) {
      GiveUp(request, keys::kVoiceFileError, kStatusRed);
      return std::nullopt;
    }
    protocol::HttpResponse response;
    // The voice already on disk is returned without contacting the service for it. An unreadable
    // or empty file is an error, not a reason to request a new voice.
    if (use_existing) {
      if (!platform.ReadFileBytes(voice_file, &response.body) || response.body.empty()) {
        Fail(request, keys::kVoiceFileError);
      }
      return protocol::StripServerAudioPrefix(response.body);
    }
    response = protocol::HttpPostMultipart(request, protocol::kCheckScript, track, protocol::ReplyKind::Voice);
    if (Cancelled(request)) return std::nullopt;
    // One failed poll ends the job; there is no retry at this level.
    if (response.status != 200) {
      GiveUp(request, keys::subtitle_keys::kConnectionError, kStatusRed);
      return std::nullopt;
    }
    protocol::TrackReply reply = protocol::ParseTrackReply(response.body);
    if (GaveUpOnFinalReply(request, reply.kind)) return std::nullopt;
    switch (reply.kind) {
      case protocol::TrackReplyKind::Progress:
        QueueStatus(request, ProgressText(reply.percent), kStatusGrey);
        QueueProgress(request, reply.percent);
        last_answer = Clock::now();
        // A recognised answer resets the growing pause to its first length.
        unlisted_wait = limits.first_unlisted_wait;
        platform.SleepMs(750);
        continue;
      case protocol::TrackReplyKind::Ready:
        // "OK-2" with nothing after its separator carries no voice: never deliver it
        // over a voice the user already has.
        if (response.body.size() <= 5) Fail(request, keys::kVoiceFileError);
        return std::move(reply.voice);
      case protocol::TrackReplyKind::NeedSubtitles: {
        if (Cancelled(request)) return std::nullopt;
        // Bounds a service that accepts the subtitle but keeps asking for it: with a limit of 2,
        // the third request ends the job.
        if (uploads == limits.subtitle_uploads) {
          GiveUp(request, keys::subtitle_keys::kConnectionError, kStatusRed);
          return std::nullopt;
        }
        ++uploads;
        MultipartFormData send = protocol::NewForm();
        // The rebuild mark goes along if ownership is confirmed or the available count was never
        // filled in.
        const bool rebuild = rebuild_to_send && (job.available < 0 || job.owned);
        if (!protocol::BuildSendForm(request, movie, job.subtitle_hash, rebuild, send)) {
          GiveUp(request, keys::kVoiceFileError, kStatusRed);
          return std::nullopt;
        }
        protocol::AddSendFiles(request, job.subtitle_path, send);
        const protocol::HttpResponse sent =
            protocol::HttpPostMultipart(request, protocol::kSendScript, send, protocol::ReplyKind::Text);
        if (Cancelled(request)) return std::nullopt;
        // The reply text is parsed only for status 200; other statuses share the handling of a
        // connection problem.
        const auto outcome = sent.status == 200 ? protocol::ParseSendReply(sent.text())
                                                : protocol::SendReplyKind::ConnectionProblem;
        switch (outcome) {
          case protocol::SendReplyKind::Accepted:
            platform.SleepMs(500);
            // The next pass tracks the voice without the rebuild mark.
            rebuild_to_send = false;
            continue;
          case protocol::SendReplyKind::NoVoices:
            GiveUp(request, keys::kNoAiVoices, kStatusRed);
            return std::nullopt;
          case protocol::SendReplyKind::LoginFailed:
            GiveUp(request, keys::kLoginProblem, kStatusRed);
            return std::nullopt;
          case protocol::SendReplyKind::Outdated:
            GiveUp(request, keys::kOutdatedVersion, kStatusRed);
            return std::nullopt;
          case protocol::SendReplyKind::ConnectionProblem:
            GiveUp(request, keys::subtitle_keys::kConnectionError, kStatusRed);
            return std::nullopt;
        }
        return std::nullopt;
      }
      default:
        // Never faster than once a second, and slower while the replies stay unlisted; in
        // slices, so that a cancel does not wait out the longest pause.
        for (auto left = unlisted_wait; left.count() > 0 && !Cancelled(request); left -= kWaitSlice) {
          platform.SleepMs(static_cast<uint32_t>(std::min(left, kWaitSlice).count()));
        }
        // Doubles up to the configured maximum, so a first wait of 1 s with a maximum of 5 s gives
        // 1, 2, 4, 5 and 5 s.
        unlisted_wait = std::min(unlisted_wait * 2, limits.longest_unlisted_wait);
        continue;
    }
  }
}

// Takes the request by reference because the stream index found here is stored in it for the later
// extraction.
void RozoziZIGetWorker(RozoziZIRequest& request, const RozoziZIGetLimits& limits) {
  RozoziZIWorkerPlatform& platform = WorkerPlatform();
  if (Cancelled(request)) return;
  if (!request.HasEmailAndCode()) {
    GiveUp(request, request.AccountSetupHint(), kStatusGrey);
    return;
  }
  MovieOutputPaths paths = DeriveMovieOutputPaths(request.media_path);
  // Noted before anything is written and passed on to delivery, which otherwise could not tell an
  // old voice from the new one.
  const bool voice_existed = platform.FileExists(paths.voice_file);
  const bool subtitle_available = !request.external_subtitle_path.empty() || request.subtitle_ordinal >= 0;
  // The file beside the movie is reused only if no rebuild is wanted and no subtitle is selected;
  // a selected subtitle may call for a different voice.
  const bool use_existing = voice_existed && !request.rebuild && !subtitle_available;
  // The ordinal counts subtitle tracks while extraction needs the stream index, so it is looked up
  // once, and just when an embedded track could be used.
  if (!use_existing && request.external_subtitle_path.empty() && request.subtitle_ordinal >= 0 &&
      request.subtitle_stream < 0) {
    int index = -1;
    if (!vlc_lib::GetSubtitleStreamIndex(request.media_path, request.subtitle_ordinal, &index)) {
      GiveUp(request, keys::kSubtitleSrtOnly, kStatusRed);
      return;
    }
    request.subtitle_stream = index;
  }
  if (Cancelled(request)) return;

  JobState job;
  // Done before the account check so that the check can ask about this subtitle's hash. In the
  // remaining cases the check runs with an empty hash.
  if (!request.external_subtitle_path.empty() || (request.rebuild && subtitle_available)) {
    if (!PrepareSubtitle(request, job)) return;
  }
  // Reusing the local file skips the account check through short-circuiting, and available then
  // stays at -1.
  job.owned = use_existing || RozoziZIUserCore(request, true, &job.available, job.subtitle_hash);
  if (Cancelled(request)) return;
  // Making or rebuilding a voice needs a subtitle, so without one the user is asked to select it
  // first.
  if ((job.owned && request.rebuild && !subtitle_available) || (!job.owned && !subtitle_available)) {
    GiveUp(request, keys::kAiSelectSubtitlesFirst, kStatusGrey);
    return;
  }
  if (!job.owned || request.rebuild) {
    if (!SettleSubtitle(request, job)) return;
  }

  // Declared at this level so that it outlives delivery: its destructor then sees whether anything
  // was put in the folder, and removes it if an early return or exception left it empty.
  MovieExportFolder export_folder;
  InsertionTarget target{paths.voice_file, paths.output_movie, false, limits.hardware_threads};
  if (request.insert_audio_track) {
    if (!request.export_root.empty()) {
      if (!export_folder.Reserve(request.export_root, paths.stem)) Fail(request, keys::kAiMovieWriteError);
      // Paths are derived again inside the reserved folder. The slash is added because the
      // override is joined directly to the file name.
      paths = DeriveMovieOutputPaths(request.media_path, platform.Utf8ToWide(export_folder.path() + "/"));
      target = {paths.voice_file, paths.output_movie, true, limits.hardware_threads};
    }
    // Comes before the confirmation and the service, so a lack of space shows up before the user
    // waits for a voice.
    CheckInitialMuxSpace(request, request.media_path, target.output_movie);
  }
  if (!job.owned || request.rebuild) {
    // Asked when a voice is to be made or rebuilt. A no just enables the get button, with no
    // status text, as the user ended the job.
    if (!platform.ConfirmSubtitleSelection(Text(request, keys::kAiConfirmSubtitles))) {
      QueueSetEnabled(request, names::kBtnRozoziZIGet, true);
      return;
    }
    if (Cancelled(request)) return;
  }
  const auto voice = RequestVoice(request, job, use_existing, paths.voice_file, limits);
  if (!voice) return;
  DeliverVoice(request, *voice, voice_existed, target);
}

}  // namespace

// Splits the path at its last separator and last dot. "/films/Rain.2.mkv" has the stem "Rain.2"
// and gives "/films/Rain.2_TolvaneAIVoice.mp3" and "/films/Rain.2_TTS.mkv".
MovieOutputPaths DeriveMovieOutputPaths(const std::wstring& movie, const std::wstring& folder_override) {
  MovieOutputPaths paths;
  const size_t slash = movie.find_last_of(L"/\\");
  paths.folder = slash == std::wstring::npos ? std::wstring() : movie.substr(0, slash + 1);
  const std::wstring name = slash == std::wstring::npos ? movie : movie.substr(slash + 1);
  // Searched in the file name alone, so a dot in a folder name is not taken for an extension;
  // without a dot the extension stays empty.
  const size_t dot = name.rfind(L'.');
  paths.stem = dot == std::wstring::npos ? name : name.substr(0, dot);
  paths.extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
  // An override moves the two output files, while paths.folder still names the movie's own folder.
  const std::wstring& folder = folder_override.empty() ? paths.folder : folder_override;
  paths.voice_file = folder + paths.stem + L"_TolvaneAIVoice.mp3";
  paths.output_movie = folder + paths.stem + L"_TTS" + paths.extension;
  return paths;
}

void RunRozoziZIGetWorker(RozoziZIRequest request, RozoziZIWorkerPlatform& platform,
                          const RozoziZIGetLimits& limits) {
  // Installed outside the try block, so WorkerPlatform still works in the handlers, which queue
  // their updates through it.
  WorkerPlatformInstallation installed(platform);
  try {
    RozoziZIGetWorker(request, limits);
  } catch (const protocol::TransportError&) {
    // After a cancel the failure belongs to a movie that is no longer current or a job being
    // stopped, so nothing is shown.
    if (platform.IsCancelled(request.media_generation)) return;
    QueueStatus(request, keys::subtitle_keys::kConnectionError, kStatusRed);
    QueueSetEnabled(request, names::kBtnRozoziZIGet, true);
    QueueSetEnabled(request, names::kBtnRozoziZIMyVoice, true);
  } catch (const std::exception& error) {
    if (platform.IsCancelled(request.media_generation)) return;
    // The job's own failures carry its texts; the system's and the library's words (a
    // thread or memory refused) stay in the log.
    const bool own = dynamic_cast<const std::runtime_error*>(&error) != nullptr &&
                     dynamic_cast<const std::system_error*>(&error) == nullptr;
    // system_error derives from runtime_error, which is why own excludes it explicitly; a
    // bad_alloc fails the first test already.
    if (!own) std::fprintf(stderr, "Tolvane: voice-over job failed: %s\n", error.what());
    const std::wstring text = std::wstring(Text(request, keys::kErrorPrefix)) + L" " +
                              (own ? platform.Utf8ToWide(error.what()) : std::wstring(Text(request, keys::kUnknownError)));
    QueueStatus(request, text, kStatusRed);
    // Both buttons are enabled again here, because the exception skipped the steps that would have
    // done it.
    QueueSetEnabled(request, names::kBtnRozoziZIGet, true);
    QueueSetEnabled(request, names::kBtnRozoziZIMyVoice, true);
  }
}

}  // namespace player_core
