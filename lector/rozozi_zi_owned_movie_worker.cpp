/*
 * Runs one exchange with the voice service about an owned voice and turns its outcome into queued
 * updates. RunOwnedMovieWorker installs the platform and catches what Exchange throws; Exchange
 * hashes the movie, posts the form and then either passes on the downloaded voice or has the
 * parsed reply queued by QueueCheckResult. Failures travel as exceptions, so a single catch block
 * builds the message for them.
 */
#include "lector/rozozi_zi_owned_movie_worker.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "lector/text_keys.h"
#include "lector/voice_delivery.h"
#include "lector/voice_service_protocol.h"

namespace player_core {
namespace {

namespace keys = lector_text_keys;
namespace protocol = lector_protocol;

bool Cancelled(const RozoziZIRequest& request) { return WorkerPlatform().IsCancelled(request.media_generation); }

void QueueCheckResult(const RozoziZIRequest& request, const protocol::OwnedVoice& voice) {
  RozoziZIUpdate update;
  update.kind = kRozoziZIOwnedVoiceResult;
  update.flag = voice.owned;
  // An unowned voice leaves text and track_index at their defaults, so a reader has to look at
  // flag first.
  if (voice.owned) {
    update.text = WorkerPlatform().Utf8ToWide(voice.id);
    update.track_index = voice.track_index;
  }
  WorkerPlatform().QueueUpdate(request, std::move(update));
}

void Exchange(const RozoziZIRequest& request, bool download) {
  const protocol::MovieHashInfo movie = protocol::CalcMovieHash(request);
  if (Cancelled(request)) return;
  MultipartFormData form = protocol::NewForm();
  protocol::BuildOwnedForm(request, movie, download, form);
  const protocol::HttpResponse response = protocol::HttpPostMultipart(
      request, protocol::kOwnedScript, form, download ? protocol::ReplyKind::Voice : protocol::ReplyKind::Text);
  // Checked again before the status is judged, so a bad status that arrives after a cancel ends
  // quietly.
  if (Cancelled(request)) return;
  if (response.status != 200) throw std::runtime_error("Owned movie HTTP request failed");
  if (download) {
    if (response.body.empty()) throw std::runtime_error("Empty owned voice");
    QueueDownloadedVoice(request, response.body);
    return;
  }
  const std::optional<protocol::OwnedVoice> voice = protocol::ParseOwnedReply(response.text());
  if (!voice) throw std::runtime_error("Invalid owned movie response");
  QueueCheckResult(request, *voice);
}

}  // namespace

void RunOwnedMovieWorker(RozoziZIRequest request, bool download, RozoziZIWorkerPlatform& platform) {
  // Has to come first: Cancelled and QueueCheckResult fetch the platform through WorkerPlatform()
  // and not from the parameter.
  WorkerPlatformInstallation installed(platform);
  if (Cancelled(request)) return;
  try {
    Exchange(request, download);
  } catch (const std::exception&) {
    // Whatever failed, the user hears only of a failed download, and never the exception's
    // own text.
    if (Cancelled(request)) return;
    RozoziZIUpdate update;
    update.kind = kRozoziZIShowMessage;
    update.text = Text(request, keys::subtitle_keys::kConnectionError);
    update.flag = download;
    platform.QueueUpdate(request, std::move(update));
  }
}

}  // namespace player_core
