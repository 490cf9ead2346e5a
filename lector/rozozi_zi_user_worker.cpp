/*
 * Asks the voice service about the account and turns its reply into queued updates for the
 * settings tab. RunRozoziZIUserWorker installs the platform, settles which subtitle stream is
 * meant and calls RozoziZIUserCore, which posts the form and hands a well-formed reply to
 * ApplyAccountFigures. The `available` figure carries the outcome back: it starts at -1, and a
 * parsed reply sets it to 0 or more. The cancel state is read again after the request returns,
 * because a reply for an outdated movie must not reach the form.
 */
#include "lector/rozozi_zi_user_worker.h"

#include <algorithm>
#include <exception>

#include "lector/rozozi_zi_job_updates.h"
#include "lector/text_keys.h"
#include "lector/voice_service_protocol.h"
#include "playback/vlc_lib/vlc_lib_media_tools.h"
#include "settings/setup_form_names.h"

namespace player_core {
namespace {

namespace names = player_setup::core::setup_form;
namespace keys = lector_text_keys;
namespace protocol = lector_protocol;

bool Cancelled(const RozoziZIRequest& request) { return WorkerPlatform().IsCancelled(request.media_generation); }

std::wstring FromUtf8(const std::string& text) { return WorkerPlatform().Utf8ToWide(text); }

// Figures and ownership of an "OK|total|used|owned" reply.
bool ApplyAccountFigures(const RozoziZIRequest& request, bool quiet, int* available, const std::string& reply) {
  // Field 0 is the "OK" itself, so "OK|10|3|0" shows 10, 3 and 7 and returns false, because the
  // fourth field is "0".
  const std::string total_text = protocol::GetTextPipe(reply, 1);
  const std::string used_text = protocol::GetTextPipe(reply, 2);
  // The first operand is widened so that the subtraction runs in 64 bits. A total of 3 with 5 used
  // gives -2, which the next step raises to 0; a negative value would read as "no figures" to the
  // caller.
  const int64_t difference =
      static_cast<int64_t>(protocol::LeadingNumber(total_text)) - protocol::LeadingNumber(used_text);
  const int left = static_cast<int>(std::max<int64_t>(difference, 0));
  if (available != nullptr) *available = left;
  QueueSetText(request, names::kLRozoziZIMyTotal2, FromUtf8(total_text));
  QueueSetText(request, names::kLRozoziZIMyUsed2, FromUtf8(used_text));
  QueueSetText(request, names::kLRozoziZIMyAvailable2, std::to_wstring(left));
  if (!quiet) QueueSetText(request, names::kLRozoziZIStatus, L"");
  // A reply without the fourth field counts as owned, as the service's older replies mean.
  const bool owned = protocol::GetTextPipe(reply, 3) != "0";
  // RozoziZIUserCore hid the box before asking, so it comes back only for an owned voice.
  if (owned) {
    QueueSetVisible(request, names::kChkLectorRebuild, true);
    if (!quiet) {
      QueueSetChecked(request, names::kChkLectorRebuild, false);
      QueueStatus(request, keys::kAiAlreadyOwned, kStatusGreen);
    }
  }
  return owned;
}

}  // namespace

bool RozoziZIUserCore(const RozoziZIRequest& request, bool quiet, int* available, const std::string& subtitleHash) {
  // Set before the first early return, so that the caller reads -1 on each path that brings no
  // figures.
  if (available != nullptr) *available = -1;
  if (Cancelled(request)) return false;
  // Hidden until the answer is known; a failed or unfinished check leaves it hidden.
  QueueSetVisible(request, names::kChkLectorRebuild, false);
  if (!request.HasEmailAndCode()) return false;

  const protocol::MovieHashInfo movie = protocol::CalcMovieHash(request);
  MultipartFormData form = protocol::NewForm();
  if (!protocol::BuildUserForm(request, movie, subtitleHash, form)) {
    QueueStatus(request, keys::kVoiceFileError, kStatusRed);
    return false;
  }
  // Tested after the form is built, so a voice sample problem is reported even when no language is
  // chosen. An empty language then ends the check without a status.
  if (request.voice_language.empty()) return false;

  const protocol::HttpResponse response =
      protocol::HttpPostMultipart(request, protocol::kCheckScript, form, protocol::ReplyKind::Text);
  if (Cancelled(request)) return false;
  const std::string reply = response.text();
  // Figures are decimal numbers; a reply that only starts like them is no answer.
  const bool figures = reply.starts_with("OK") && protocol::AllDigits(protocol::GetTextPipe(reply, 1)) &&
                       protocol::AllDigits(protocol::GetTextPipe(reply, 2));
  if (response.status == 200 && figures) return ApplyAccountFigures(request, quiet, available, reply);
  if (quiet) return false;
  // The first two characters are a prefix and are not shown. The size test keeps a shorter reply
  // whole, since substr(2) throws on a string of fewer than two characters.
  const std::string problem = reply.size() <= 2 ? reply : reply.substr(2);
  if (response.status == 200 && reply.starts_with("nil")) {
    QueueStatus(request, keys::kEmailNotFound, kStatusRed);
  } else if (response.status == 200 && !reply.starts_with("OK") && protocol::IsProblemText(problem)) {
    QueueStatus(request, std::wstring(Text(request, keys::kProblemPrefix)) + FromUtf8(problem), kStatusRed);
  } else {
    // Reached by a status other than 200, by an "OK" reply whose figures are not digits, and by
    // text that IsProblemText rejects.
    QueueStatus(request, keys::subtitle_keys::kConnectionError, kStatusRed);
  }
  return false;
}

void RunRozoziZIUserWorker(RozoziZIRequest request, bool quiet, RozoziZIWorkerPlatform& platform) {
  // Has to come before the first Cancelled call, which reads the platform installed on this
  // thread.
  WorkerPlatformInstallation installed(platform);
  if (Cancelled(request)) return;
  int available = -1;
  try {
    // An embedded subtitle known only by its ordinal gets its stream index here. A failed lookup
    // leaves the index negative and the check goes on; the request is this function's own copy, so
    // the change stays local.
    if (request.external_subtitle_path.empty() && request.subtitle_ordinal >= 0 && request.subtitle_stream < 0) {
      int index = -1;
      if (vlc_lib::GetSubtitleStreamIndex(request.media_path, request.subtitle_ordinal, &index)) {
        request.subtitle_stream = index;
      }
    }
    if (!Cancelled(request)) RozoziZIUserCore(request, quiet, &available, std::string());
  } catch (const protocol::TransportError&) {
    // No answer came (offline, the service down): told as every other service tells it.
    if (!quiet && !Cancelled(request)) QueueStatus(request, keys::subtitle_keys::kConnectionError, kStatusRed);
  } catch (const std::exception&) {
    // The exception's text may name the transport's failure but never the account; it is
    // shown only as the generic failure.
    if (!quiet && !Cancelled(request)) QueueStatus(request, keys::kUnknownError, kStatusRed);
  }
  if (Cancelled(request)) return;
  // Queued after a failed check as well. Total 5 with 5 used gives 0 and a true flag, while a
  // failure leaves -1 and a false one.
  RozoziZIUpdate done;
  done.kind = kRozoziZIAccountCheckDone;
  done.flag = available >= 0;
  platform.QueueUpdate(request, std::move(done));
  QueueSetEnabled(request, names::kBtnRozoziZICheck, true);
}

}  // namespace player_core
