/*
 * Looks up a subtitle for a media file on a worker thread and hands the outcome back as a record.
 * A start call queues a job that fingerprints the media, posts the MD5 as a form, reads the reply
 * as plain text and pushes an Update, then calls the callback. The job asks about cancellation
 * between these steps, and once it sees a cancel it pushes nothing. The worker's queue is the
 * state shared between the job and the functions that pop, query and shut down.
 */
#include "subtitles/napiprojekt_client.h"

#include <exception>
#include <string_view>
#include <utility>

#include "core/multipart_form_data.h"
#include "platform/http_profile.h"
#include "playback/files/media_fingerprint.h"
#include "subtitles/service_addresses.h"
#include "subtitles/service_job.h"
#include "subtitles/worker_queue.h"

namespace player::core::subtitle_services {
namespace {

using napiprojekt::UpdateType;

constexpr char kPath[] = "/api/api-napiprojekt3.php";
constexpr char kBoundary[] = "----TolvaneNapiProjekt56a7de31";
constexpr player::platform::HttpProfile kNapiProjektProfile{
    .userAgent = "TolvaneX/9.7",
    .useTimeouts = true,
    .resolveTimeoutMs = 10000,
    .connectTimeoutMs = 10000,
    .sendTimeoutMs = 15000,
    .idleTimeoutMs = 30000,
    .maxBodyBytes = 33554432,
};
// The three markers are matched as literal text, without an XML parser, so different spacing or
// letter case in the reply reads as not found.
constexpr std::string_view kSuccess = "<status>success";
constexpr std::string_view kContentStart = "<content><![CDATA[";
constexpr std::string_view kContentEnd = "]]>";

WorkerQueue<napiprojekt::Update> g_worker;

bool IsCancelled() { return IsJobCancelled(); }

// An empty result stands for a cancel, a missing fingerprint or a missing MD5; Check tells the
// first from the others by asking IsCancelled again.
std::string Identifier(const std::wstring& media_path) {
  if (IsCancelled()) return {};
  const auto fingerprint = media_fingerprint::Get(media_path);
  if (!fingerprint || IsCancelled()) return {};
  return fingerprint->md5;  // empty for files of at most 10 MiB
}

ServiceReply Ask(const std::string& identifier) {
  player_core::MultipartFormData form(kBoundary);
  form.addField("mode", "1");
  form.addField("client", "NapiProjekt");
  form.addField("client_ver", "2.0.0.2151");
  form.addField("downloaded_subtitles_id", identifier);
  form.addField("downloaded_subtitles_txt", "1");
  form.addField("downloaded_subtitles_lang", "PL");
  form.close();

  return SendServiceRequest(kNapiProjektProfile, NapiProjektBase() + kPath, "POST",
                            {{"Content-Type", form.contentType()}}, &form.body());
}

// The reading of a complete 200 answer.
UpdateType ReadAnswer(const std::vector<uint8_t>& body, std::vector<uint8_t>* bytes) {
  const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
  // 15 is the length of kSuccess, so a shorter text cannot hold it.
  if (text.size() < 15 || text.find(kSuccess) == std::string_view::npos) return UpdateType::kNotFound;
  const size_t marker = text.find(kContentStart);
  if (marker == std::string_view::npos) return UpdateType::kNotFound;
  const size_t start = marker + kContentStart.size();
  // The subtraction cannot wrap, as the marker was found and start is at most the size; 3 is the
  // length of kContentEnd.
  if (text.size() - start < 3) return UpdateType::kNotFound;
  const size_t end = text.find(kContentEnd, start);
  if (end == std::string_view::npos || end == start) return UpdateType::kNotFound;
  // For "<content><![CDATA[QUJD]]>" alone start is 18 and end 22, so "QUJD" is decoded, to "ABC".
  return JobPlatform().DecodeBase64(std::string(text.substr(start, end - start)), bytes) ? UpdateType::kFound
                                                                                       : UpdateType::kNotFound;
}

// False when the job was cancelled and must queue nothing.
bool Check(const NapiProjektInput& input, napiprojekt::Update* record) {
  const std::string identifier = Identifier(input.media_path);
  // Without an identifier nothing is sent, and the record is queued with its default type,
  // kConnectionError.
  if (identifier.empty()) return !IsCancelled();
  if (IsCancelled()) return false;
  const ServiceReply reply = Ask(identifier);
  if (IsCancelled()) return false;
  // Only an exchange that ran to its end is an answer (status 0 otherwise); a reply cut at
  // the time limit or the size limit is no connection, whatever it held so far.
  if (reply.status != 200) return true;
  record->type = ReadAnswer(reply.body, &record->bytes);
  // Keeps the rule that only a kFound record carries bytes, whatever a failed decode left in them.
  if (record->type != UpdateType::kFound) record->bytes.clear();
  return true;
}

}  // namespace

bool StartNapiProjektCheck(const NapiProjektInput& input, std::shared_ptr<const SubtitlePlatformServices> platform,
                           std::function<void(napiprojekt::UpdateType)> notify) {
  if (input.media_path.empty() || !platform) return false;
  return g_worker.Start([input, platform = std::move(platform), notify = std::move(notify)](const CancelToken& cancel) {
    const ServiceJobScope scope(cancel, platform);
    napiprojekt::Update record;
    record.media_path = input.media_path;
    bool queue = true;
    try {
      queue = Check(input, &record);
    } catch (const std::exception&) {
      // Out of memory on a large answer: no answer, as for a lost connection.
      record = {UpdateType::kConnectionError, input.media_path, {}};
      // Replacing the record has dropped bytes filled before the throw; a cancelled job still
      // queues nothing.
      queue = !IsCancelled();
    }
    if (!queue) return;
    // Read before the move below. The push comes before the callback, so a receiver that pops at
    // once can find the record.
    const UpdateType type = record.type;
    g_worker.Push(std::move(record));
    if (notify) notify(type);
  });
}

bool PopNapiProjektUpdate(napiprojekt::Update* update) { return g_worker.Pop(update); }

bool IsNapiProjektBusy() { return g_worker.IsBusy(); }

void ShutdownNapiProjekt() {
  // Joining the job comes first: a job still running could push a record after the clear.
  g_worker.Shutdown();
  g_worker.Clear();
}

}  // namespace player::core::subtitle_services
