/*
 * Runs one search or download at a time on a worker queue and turns its outcome into records for
 * the main thread. A search logs in, asks by file hash and by name, logs out and queues the
 * ordered hits; an automatic one may then offer or fetch a single hit. Failed requests, refused
 * replies and unreadable archives all end in the same connection-error record, while a cancelled
 * job queues nothing more. Helpers that use the job's platform services or cancel token rely on
 * the scope the start functions open, so they belong inside a job.
 */
#include "subtitles/opensubtitles_client.h"

#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/player_version.h"
#include "playback/files/media_fingerprint.h"
#include "subtitles/opensubtitles_xmlrpc.h"
#include "subtitles/service_addresses.h"
#include "subtitles/service_job.h"
#include "subtitles/subtitle_archive.h"
#include "subtitles/worker_queue.h"

namespace player::core::subtitle_services {
namespace {

using namespace opensubtitles_xmlrpc;
using opensubtitles::UpdateType;
using Notify = std::function<void(opensubtitles::UpdateType)>;

// 128 KiB. A file of exactly this size is still hashed, as only smaller ones are refused.
constexpr uint64_t kSmallestHashedFile = 131072;

// Shared by both kinds of job, so a running search also keeps a download from starting, and the
// other way round.
WorkerQueue<opensubtitles::Update> g_worker;

bool IsCancelled() { return IsJobCancelled(); }

// Both texts are empty for a file that cannot be hashed. The size is the byte count in decimal,
// ready to be sent as a string member.
struct MovieHashInfo {
  std::string hash;
  std::string size;
};

MovieHashInfo CalculateMovieHash(const std::wstring& path) {
  // Hash and size come from one fingerprint, so the pair sent to the service belongs together.
  const auto fingerprint = media_fingerprint::Get(path);
  if (!fingerprint || fingerprint->size < kSmallestHashedFile) return {};
  return {fingerprint->movie_hash, std::to_string(fingerprint->size)};
}

using Reply = ServiceReply;

Reply Request(const std::wstring& url, std::string_view method, const std::optional<std::string>& body) {
  std::vector<player::platform::HttpHeader> headers;
  std::vector<uint8_t> bytes;
  // No body at all means no content type and a null pointer. An empty string would still count as
  // a body.
  if (body) {
    headers.push_back({"Content-Type", "text/xml; charset=utf-8"});
    bytes.assign(body->begin(), body->end());
  }
  return SendServiceRequest(kOpenSubtitlesNapisy24Profile, JobPlatform().WideToUtf8(url), method, std::move(headers),
                            body ? &bytes : nullptr);
}

std::wstring Endpoint() { return JobPlatform().Utf8ToWide(OpenSubtitlesBase() + "/xml-rpc"); }

// Inserts the parameters as they stand: they must be finished XML with their values already
// escaped.
std::string MethodCall(std::string_view method, const std::string& params) {
  return "<?xml version=\"1.0\"?><methodCall><methodName>" + std::string(method) + "</methodName><params>" + params +
         "</params></methodCall>";
}

// HTTP 200 alone is not enough, because the service puts the outcome of the call in a status field
// of the reply.
bool StatusOk(const Reply& reply) {
  return reply.status == 200 && !reply.body.empty() && ExtractXmlRpcField(reply.text(), "status") == "200 OK";
}

void QueueUpdate(opensubtitles::Update record, const Notify& notify) {
  if (IsCancelled()) return;
  // The type is copied out because the record is moved away next. The push comes before the
  // notification, so a listener that polls at once finds the record.
  const UpdateType type = record.type;
  g_worker.Push(std::move(record));
  if (notify) notify(type);
}

void QueueConnectionError(const OpenSubtitlesInput& input, bool automatic, const Notify& notify) {
  opensubtitles::Update record;
  record.type = UpdateType::kConnectionError;
  record.media_path = input.media_path;
  record.automatic = automatic;
  QueueUpdate(std::move(record), notify);
}

bool IsWebAddress(const std::wstring& link) {
  const std::string lower = LowerAscii(JobPlatform().WideToUtf8(link.substr(0, 8)));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

void DownloadSubtitle(const OpenSubtitlesInput& input, const opensubtitles::Result& hit, bool automatic, size_t index,
                      const Notify& notify) {
  // The link comes from the service's reply: only a web address is fetched.
  if (!IsWebAddress(hit.download_link)) {
    QueueConnectionError(input, automatic, notify);
    return;
  }
  const Reply reply = Request(hit.download_link, "GET", std::nullopt);
  // Saves unpacking an archive whose record would be dropped anyway.
  if (IsCancelled()) return;
  SubtitleArchiveEntry entry;
  if (reply.status != 200 ||
      !ReadSubtitleArchive(reply.body.data(), reply.body.size(), JobCancelToken(), &entry)) {
    QueueConnectionError(input, automatic, notify);
    return;
  }
  opensubtitles::Update record;
  record.type = UpdateType::kDownloaded;
  record.media_path = input.media_path;
  record.download_link = hit.download_link;
  record.extension = std::move(entry.extension);
  record.bytes = std::move(entry.data);
  // Handed back unchanged: the hit's place in the queued list after an automatic search, 0 for a
  // download started by itself.
  record.result_index = index;
  record.automatic = automatic;
  QueueUpdate(std::move(record), notify);
}

// Builds the token followed by an array of one or two queries. The hash query is always there; the
// name query joins it only when the file name gave a title. A title "Film" with year 1999 is asked
// for as "Film 1999".
std::string SearchBody(const std::string& token, const MovieHashInfo& movie, const opensubtitles::NameQuery& query) {
  std::string params;
  AppendXmlString(&params, token);
  params += "<param><value><array><data><value><struct>";
  AppendXmlMember(&params, "sublanguageid", "all");
  AppendXmlMember(&params, "moviehash", movie.hash);
  AppendXmlMember(&params, "moviebytesize", movie.size);
  params += "</struct></value>";
  if (!query.title.empty()) {
    std::string text = JobPlatform().WideToUtf8(query.title);
    if (query.year != 0) text += " " + std::to_string(query.year);
    params += "<value><struct>";
    AppendXmlMember(&params, "sublanguageid", "all");
    AppendXmlMember(&params, "query", text);
    // A negative season means the name held no episode marker. Season 0 is a real value and is
    // sent.
    if (query.season >= 0) {
      AppendXmlMember(&params, "season", std::to_string(query.season));
      AppendXmlMember(&params, "episode", std::to_string(query.episode));
    }
    params += "</struct></value>";
  }
  params += "</data></array></value></param>";
  return MethodCall("SearchSubtitles", params);
}

void Search(const OpenSubtitlesInput& input, bool automatic, bool auto_download, const Notify& notify) {
  const MovieHashInfo movie = CalculateMovieHash(input.media_path);
  if (IsCancelled()) return;
  // A file that cannot be hashed ends the search before any request, even if its name would have
  // given a query.
  if (movie.hash.empty() || movie.size.empty()) {
    QueueConnectionError(input, automatic, notify);
    return;
  }
  const std::wstring endpoint = Endpoint();
  std::string login;
  AppendXmlString(&login, input.user_name);
  AppendXmlString(&login, input.password);
  AppendXmlString(&login, "en");
  AppendXmlString(&login, player_version::kUserAgent);
  const Reply logged_in = Request(endpoint, "POST", MethodCall("LogIn", login));
  // A refused login leaves the token empty, so one test below covers both a bad status and a reply
  // without a token.
  const std::string token = StatusOk(logged_in) ? ExtractXmlRpcField(logged_in.text(), "token") : std::string();
  if (IsCancelled()) return;
  if (token.empty()) {
    QueueConnectionError(input, automatic, notify);
    return;
  }

  // The year found here serves twice: as part of the query text and as a filter on the hits.
  const opensubtitles::NameQuery query = opensubtitles::ParseNameQuery(input.media_path);
  const Reply found = Request(endpoint, "POST", SearchBody(token, movie, query));
  const bool searched = StatusOk(found);
  std::vector<opensubtitles::Result> hits;
  if (searched) {
    hits = ReadSearchHits(found.text(), query.year, JobPlatform());
    OrderHits(&hits, input.preferred_language);
  }
  // The session is closed after a failed search too, and the answer to that is ignored. Only
  // cancellation skips the request.
  if (!IsCancelled()) {
    std::string logout;
    AppendXmlString(&logout, token);
    Request(endpoint, "POST", MethodCall("LogOut", logout));
  }
  if (IsCancelled()) return;
  if (!searched) {
    QueueConnectionError(input, automatic, notify);
    return;
  }

  opensubtitles::Update results;
  results.type = UpdateType::kResults;
  results.media_path = input.media_path;
  // Copied, not moved, since the loop below still reads the hits. Its indexes therefore fit the
  // list the main thread receives.
  results.results = hits;
  results.automatic = automatic;
  QueueUpdate(std::move(results), notify);

  const std::string preferred = LowerAscii(input.preferred_language);
  if (!automatic || hits.empty() || preferred.empty()) return;
  // Only the first hit that matches both by hash and by preferred language is used. The loop ends
  // there even if its download fails.
  for (size_t i = 0; i < hits.size(); ++i) {
    if (!hits[i].matched_by_hash || hits[i].language_code != preferred) continue;
    if (auto_download) {
      DownloadSubtitle(input, hits[i], true, i, notify);
    } else {
      opensubtitles::Update offer;
      offer.type = UpdateType::kOffer;
      offer.media_path = input.media_path;
      offer.result_index = i;
      offer.automatic = true;
      QueueUpdate(std::move(offer), notify);
    }
    return;
  }
}

// Runs one job body; what it cannot survive (memory for a large reply) is no answer.
template <typename Body>
void RunJob(const OpenSubtitlesInput& input, bool automatic, const Notify& notify, Body body) {
  // Records queued before the exception stay, so a connection error can follow a result list. Only
  // exceptions derived from std::exception are caught.
  try {
    body();
  } catch (const std::exception&) {
    QueueConnectionError(input, automatic, notify);
  }
}

}  // namespace

std::string CalculateOpenSubtitlesMovieHash(const std::wstring& path) { return CalculateMovieHash(path).hash; }

bool StartOpenSubtitlesSearch(const OpenSubtitlesInput& input, bool automatic, bool auto_download,
                              std::shared_ptr<const SubtitlePlatformServices> platform, Notify notify) {
  if (input.media_path.empty() || !platform) return false;
  // The job outlives this call, so it owns copies of the input and shares ownership of the
  // platform services.
  return g_worker.Start([input, automatic, auto_download, platform = std::move(platform),
                         notify = std::move(notify)](const CancelToken& cancel) {
    // Opened outside RunJob so that its error handler, which asks whether the job is cancelled,
    // still has the scope.
    const ServiceJobScope scope(cancel, platform);
    RunJob(input, automatic, notify, [&] { Search(input, automatic, auto_download, notify); });
  });
}

bool StartOpenSubtitlesDownload(const OpenSubtitlesInput& input, const opensubtitles::Result& result,
                                std::shared_ptr<const SubtitlePlatformServices> platform, Notify notify) {
  if (input.media_path.empty() || result.download_link.empty() || !platform) return false;
  return g_worker.Start(
      [input, result, platform = std::move(platform), notify = std::move(notify)](const CancelToken& cancel) {
        const ServiceJobScope scope(cancel, platform);
        RunJob(input, false, notify, [&] { DownloadSubtitle(input, result, false, 0, notify); });
      });
}

bool PopOpenSubtitlesUpdate(opensubtitles::Update* update) { return g_worker.Pop(update); }

bool IsOpenSubtitlesBusy() { return g_worker.IsBusy(); }

void ShutdownOpenSubtitles() {
  // The job is stopped first; clearing before that could let it push one more record into the
  // emptied queue.
  g_worker.Shutdown();
  g_worker.Clear();
}

}  // namespace player::core::subtitle_services
