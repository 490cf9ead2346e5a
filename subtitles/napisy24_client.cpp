/*
 * Runs downloads and uploads of subtitles as background jobs on one shared worker. Either job
 * fingerprints the media, takes the two service links from g_links or fetches them, and posts
 * forms whose movie fields are scrambled. A download unpacks the answer and either saves the
 * subtitle or passes its bytes on in a record, which is pushed, announced through the callback and
 * popped later. An upload first asks the service with a "Check" form, follows with "Send" only on
 * an accepted answer, and queues no record. Cancellation is looked at between the slow steps.
 */
#include "subtitles/napisy24_client.h"

#include <algorithm>
#include <cwctype>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "core/field_scramble.h"
#include "core/multipart_form_data.h"
#include "platform/player_version.h"
#include "platform/utf8_codec.h"
#include "playback/files/media_fingerprint.h"
#include "subtitles/napisy24_text.h"
#include "subtitles/save_subtitle_beside_media.h"
#include "subtitles/service_addresses.h"
#include "subtitles/service_job.h"
#include "subtitles/subtitle_archive.h"
#include "subtitles/worker_queue.h"

namespace player::core::subtitle_services {
namespace {

using namespace napisy24_text;
using napisy24::UpdateType;
using Notify = std::function<void(napisy24::UpdateType)>;
using player_core::ScrambleField;

constexpr char kBoundary[] = "----JrefzkxWlnowj33x1i4e27s";
// 16 MiB (16 * 1024 * 1024), the limit given when the subtitle to upload is read.
constexpr uint64_t kMaxSubtitleBytes = 16777216;
constexpr size_t kFewestUploadLines = 15;

WorkerQueue<napisy24::Update> g_worker;

struct ServiceLinks {
  std::wstring get_subtitle;
  std::wstring send_subtitle;
};
// Filled by the first complete answer of the link service; only Napisy24 jobs, one at a
// time, touch it.
ServiceLinks g_links;

bool IsCancelled() { return IsJobCancelled(); }
const SubtitlePlatformServices& Platform() { return JobPlatform(); }

using Reply = ServiceReply;

// Takes the URL and the "Name: value" lines as wide text and converts them to UTF-8 here; a null
// body means a request without one.
Reply Request(const std::wstring& url, std::string_view method, const std::vector<std::wstring>& header_lines,
              const std::vector<uint8_t>* body) {
  std::vector<player::platform::HttpHeader> headers;
  for (const std::wstring& line : header_lines) {
    player::platform::HttpHeader header;
    SplitHeaderLine(Platform().WideToUtf8(line), &header.name, &header.value);
    headers.push_back(std::move(header));
  }
  return SendServiceRequest(kOpenSubtitlesNapisy24Profile, Platform().WideToUtf8(url), method, std::move(headers),
                            body);
}

std::wstring Wide(std::string_view utf8) { return Platform().Utf8ToWide(std::string(utf8)); }

// Asked over TLS: the answer decides where the user's subtitles and file names go.
bool LoadServiceLinks(ServiceLinks* links) {
  // The cache counts only with both links filled. The store below is reached only after both
  // passed the same test, so a failed fetch leaves it empty and the next job asks again.
  if (!g_links.get_subtitle.empty() && !g_links.send_subtitle.empty()) {
    *links = g_links;
    return true;
  }
  const Reply reply = Request(Wide(LinksBase() + "/TolvaneLinks/links.php"), "GET", {}, nullptr);
  ServiceLinkTexts texts;
  if (reply.status != 200 || !ReadServiceLinks(reply.text(), &texts)) return false;
  ServiceLinks read{Wide(texts.get_subtitle), Wide(texts.send_subtitle)};
  // Tested again after the conversion to wide text, since an empty link must not reach the cache.
  if (read.get_subtitle.empty() || read.send_subtitle.empty()) return false;
  // Copied into the cache first, because the next line moves the strings out.
  g_links = read;
  *links = std::move(read);
  return true;
}

// False (nothing sent) when a value or file held the boundary line.
std::optional<Reply> HttpPost(const std::wstring& url, player_core::MultipartFormData* form) {
  // Closing ends the form, so callers add every field and file before they come here.
  form->close();
  if (form->carriesBoundary()) return std::nullopt;
  const std::string content_type = "Content-Type: " + form->contentType();
  return Request(url, "POST", {Wide(content_type)}, &form->body());
}

struct MovieHashInfo {
  std::string hash;
  std::string md5;
  std::string size;
};

// Without a fingerprint all three strings are empty; callers test the hash alone to notice it. The
// size is decimal text, ready for a form field.
MovieHashInfo CalculateMovieHash(const std::wstring& path) {
  const auto fingerprint = media_fingerprint::Get(path);
  if (!fingerprint) return {};
  return {fingerprint->movie_hash, fingerprint->md5, std::to_string(fingerprint->size)};
}

// Download's records pass through here, so a cancelled job is silenced in one place. The type is
// read before the record is moved away, and the push precedes the callback so that the receiver
// can find the record.
void QueueUpdate(napisy24::Update record, const Notify& notify) {
  if (IsCancelled()) return;
  const UpdateType type = record.type;
  g_worker.Push(std::move(record));
  if (notify) notify(type);
}

void QueueSimpleUpdate(UpdateType type, const std::wstring& media_path, bool automatic, const Notify& notify) {
  napisy24::Update record;
  record.type = type;
  record.media_path = media_path;
  record.automatic = automatic;
  QueueUpdate(std::move(record), notify);
}

// Unless cancelled, each outcome ends in one queued record: no hash, no links or a status other
// than 200 gives kNoInternet, and an answer without a readable archive gives kNotFound.
void Download(const Napisy24Input& input, bool automatic, const Notify& notify) {
  const MovieHashInfo movie = CalculateMovieHash(input.media_path);
  if (IsCancelled()) return;
  ServiceLinks links;
  // The hash is tested first, so media that cannot be hashed causes no link request.
  if (movie.hash.empty() || !LoadServiceLinks(&links)) {
    QueueSimpleUpdate(UpdateType::kNoInternet, input.media_path, automatic, notify);
    return;
  }
  player_core::MultipartFormData form(kBoundary);
  form.addField("postAction", "CheckSub");
  form.addField("postVer", std::string("A") + player_version::kText);
  form.addField("fh", ScrambleField(movie.hash));
  form.addField("md", ScrambleField(movie.md5));
  form.addField("fs", ScrambleField(movie.size));
  form.addField("nl", ScrambleField("pl"));
  const std::optional<Reply> reply = HttpPost(links.get_subtitle, &form);
  if (IsCancelled()) return;
  if (!reply || reply->status != 200) {
    QueueSimpleUpdate(UpdateType::kNoInternet, input.media_path, automatic, notify);
    return;
  }
  const std::string_view archive = ArchiveOfDownloadAnswer(reply->text());
  SubtitleArchiveEntry entry;
  // Unpacking gets the job's cancel token. If a cancel makes it fail, the kNotFound record made
  // below is dropped by QueueUpdate.
  if (archive.empty() || !ReadSubtitleArchive(reinterpret_cast<const uint8_t*>(archive.data()), archive.size(),
                                              JobCancelToken(), &entry)) {
    QueueSimpleUpdate(UpdateType::kNotFound, input.media_path, automatic, notify);
    return;
  }
  napisy24::Update record;
  record.media_path = input.media_path;
  record.automatic = automatic;
  // An automatic download never writes here: its bytes travel in a kFound record. A manual one is
  // saved on this thread where the platform allows it, and otherwise travels as kDownloaded,
  // leaving the writing to whoever pops it.
  if (automatic || !Platform().CanWriteSubtitleInBackground()) {
    record.type = automatic ? UpdateType::kFound : UpdateType::kDownloaded;
    record.extension = std::move(entry.extension);
    record.bytes = std::move(entry.data);
  } else {
    // Last look before the disk is touched; a cancel during the save drops the record but does not
    // remove the file.
    if (IsCancelled()) return;
    record.type = SaveSubtitleBesideMedia(Platform(), input.media_path, entry.extension, entry.data,
                                          &record.stored_path)
                      ? UpdateType::kSaved
                      : UpdateType::kFileWriteError;
  }
  QueueUpdate(std::move(record), notify);
}

// Lowers one character at a time, by the C locale in force. The result serves comparisons only;
// Upload opens the file by its unchanged path.
std::wstring LowerWide(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return text;
}

// An empty conversion is taken as failure, so an empty file also gives false.
bool IsStrictUtf8(const std::vector<uint8_t>& bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return !tl::platform::Utf8ToWide(text, tl::platform::Utf8Policy::Empty()).empty();
}

// The subtitle as UTF-8: a BOM names UTF-8 or UTF-16LE, else strict UTF-8 is taken as it
// is, else the bytes are in the system's code page. Empty when nothing converts.
std::string SubtitleText(const std::vector<uint8_t>& bytes) {
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    return std::string(bytes.begin() + 3, bytes.end());
  }
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    std::wstring wide;
    wide.reserve(bytes.size() / 2);
    // Starts after the two mark bytes and joins pairs with the low byte first: 05 01 becomes
    // 0x0105. An odd last byte is left out.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      wide.push_back(static_cast<wchar_t>(bytes[i] | (static_cast<uint32_t>(bytes[i + 1]) << 8)));
    }
    return Platform().WideToUtf8(wide);
  }
  // Tried before the code page, because text in a code page rarely forms valid UTF-8, while UTF-8
  // read as a code page would quietly turn into wrong letters.
  if (IsStrictUtf8(bytes)) return std::string(bytes.begin(), bytes.end());
  return Platform().WideToUtf8(Platform().AnsiBytesToWide(bytes.data(), bytes.size()));
}

// Empty means unknown, for whatever reason; the upload then goes on and leaves out the "im" field.
// Without an API key no request is made.
std::string FindImdbId(const std::string& hash, const std::string& api_key) {
  if (hash.empty() || api_key.empty()) return {};
  const std::wstring url = Wide(OpenSubtitlesRestBase() + "/api/v1/subtitles?languages=all&moviehash=" + hash);
  const Reply reply =
      Request(url, "GET", {Wide("Api-Key: " + api_key), L"User-Agent: Tolvane " + std::wstring(player_version::kTextWide)},
              nullptr);
  if (reply.status != 200 || reply.body.empty()) return {};
  return ReadImdbId(reply.text());
}

// The local tests come before the first request, so a subtitle that does not qualify costs no
// traffic. Each failed test simply returns, as an upload has no result to report.
void Upload(const Napisy24Input& input) {
  if (LowerWide(input.interface_language) != L"polski" || !Platform().IsSystemLanguagePolish()) return;
  // Lowered so that the folder test ignores case: "C:\Temp\a.srt" contains "\temp\" once lowered
  // and is not uploaded.
  const std::wstring subtitle_path = LowerWide(input.subtitle_path);
  if (subtitle_path.empty() || subtitle_path.find(L"\\temp\\") != std::wstring::npos ||
      LowerWide(FileNamePart(input.subtitle_path)) == L"t.dll") {
    return;
  }
  std::vector<uint8_t> file;
  if (!Platform().ReadWholeFile(input.subtitle_path, kMaxSubtitleBytes, &file)) return;
  std::string text = SubtitleText(file);
  if (text.empty()) return;
  // Lines are line feeds plus one: 14 feeds make 15 lines and pass, 13 make 14 and stop the
  // upload.
  if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1 < kFewestUploadLines) return;
  ReplaceAdvertisements(&text);
  // These code page bytes, with advertisements already replaced, are both hashed and sent, so the
  // hash in the forms matches the file part. Hashing the file as read would break that.
  const std::vector<uint8_t> bytes = Platform().WideToAnsiBytes(Platform().Utf8ToWide(text));
  if (bytes.empty()) return;
  // A subtitle holding the delimiter line would end its part early: such an upload is
  // not begun at all.
  const std::string delimiter = std::string("--") + kBoundary;
  // HttpPost would refuse only the "Send" form, which holds the file; testing here keeps the
  // "Check" form from going out as well.
  if (std::search(bytes.begin(), bytes.end(), delimiter.begin(), delimiter.end()) != bytes.end()) return;

  const MovieHashInfo movie = CalculateMovieHash(input.media_path);
  ServiceLinks links;
  if (movie.hash.empty() || !LoadServiceLinks(&links) || IsCancelled()) return;
  const std::string subtitle_hash = SubtitleHash(bytes);
  const std::string imdb = FindImdbId(movie.hash, input.opensubtitles_api_key);
  if (IsCancelled()) return;

  // Both forms name the movie and the subtitle alike.
  const auto begin_form = [&](player_core::MultipartFormData* form, const char* action) {
    form->addField("postAction", action);
    form->addField("hm", ScrambleField(movie.hash));
    form->addField("md", ScrambleField(movie.md5));
    form->addField("hs", ScrambleField(subtitle_hash));
    form->addField("fs", ScrambleField(movie.size));
  };
  player_core::MultipartFormData check(kBoundary);
  begin_form(&check, "Check");
  if (!imdb.empty()) check.addField("im", ScrambleField(imdb));
  const std::optional<Reply> checked = HttpPost(links.send_subtitle, &check);
  if (!checked || checked->status != 200 || IsCancelled()) return;
  const std::string_view answer = TrimAsciiSpace(checked->text());
  // "OK-0" leads to a "Send" form with the subtitle file, "OK-1" to the same form without it; any
  // other answer ends the upload.
  if (answer != "OK-0" && answer != "OK-1") return;

  player_core::MultipartFormData send(kBoundary);
  begin_form(&send, "Send");
  send.addField("tm", ScrambleField(FormatDuration(input.duration_ms)));
  // 1920 and 1080 give "1920x1080". If either is 0 the text is empty, but the field is still
  // added.
  const std::string dimensions = input.width == 0 || input.height == 0
                                     ? std::string()
                                     : std::to_string(static_cast<uint32_t>(input.width)) + "x" +
                                           std::to_string(static_cast<uint32_t>(input.height));
  send.addField("dm", ScrambleField(dimensions));
  send.addField("fp", ScrambleField(FormatFrameRate(input.frame_rate)));
  if (!imdb.empty()) send.addField("im", ScrambleField(imdb));
  send.addField("fn", Platform().WideToUtf8(FileNamePart(input.media_path)));
  if (answer == "OK-0") send.addFile("sf", Platform().WideToUtf8(FileNamePart(input.subtitle_path)), bytes);
  if (IsCancelled()) return;
  // The reply is ignored, since nothing is reported about an upload.
  HttpPost(links.send_subtitle, &send);
}

}  // namespace

bool StartNapisy24Download(const Napisy24Input& input, bool automatic,
                           std::shared_ptr<const SubtitlePlatformServices> platform, Notify notify) {
  if (input.media_path.empty() || !platform) return false;
  return g_worker.Start(
      [input, automatic, platform = std::move(platform), notify = std::move(notify)](const CancelToken& cancel) {
        // Declared outside the try block so that it still stands in the handler, where queuing the
        // failure record asks about cancellation again.
        const ServiceJobScope scope(cancel, platform);
        try {
          Download(input, automatic, notify);
        } catch (const std::exception&) {
          // Out of memory on a large answer: no answer, as for a lost connection.
          QueueSimpleUpdate(UpdateType::kNoInternet, input.media_path, automatic, notify);
        }
      });
}

bool StartNapisy24Upload(const Napisy24Input& input, std::shared_ptr<const SubtitlePlatformServices> platform,
                         Notify notify) {
  // Unlike a download, an upload also needs a subtitle path. Both share one worker, so a running
  // job of either kind concerns the other's start too.
  if (input.media_path.empty() || input.subtitle_path.empty() || !platform) return false;
  // The upload reports nothing, success or failure; `notify` is kept for the interface's sake.
  return g_worker.Start([input, platform = std::move(platform), notify = std::move(notify)](const CancelToken& cancel) {
    const ServiceJobScope scope(cancel, platform);
    try {
      Upload(input);
    } catch (const std::exception&) {
      // An upload fails silently, this way too.
    }
  });
}

bool PopNapisy24Update(napisy24::Update* update) { return g_worker.Pop(update); }

bool IsNapisy24Busy() { return g_worker.IsBusy(); }

void ShutdownNapisy24() {
  // The worker is stopped before the queue is emptied, so no late push can leave a record behind.
  g_worker.Shutdown();
  g_worker.Clear();
}

// Makes the next job that needs the links fetch them again. The links have no lock, so call this
// only while no job is running.
void ForgetNapisy24ServiceLinks() { g_links = {}; }

}  // namespace player::core::subtitle_services
