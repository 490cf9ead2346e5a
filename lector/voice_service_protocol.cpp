/*
 * Speaks the voice service's protocol: builds the multipart forms, posts them and parses the
 * replies. A caller starts with NewForm, lets one of the builders fill it, adds files for a Send,
 * and posts it once, since posting closes the form. Credentials, hashes and movie details go
 * through ScrambleField, while plain selectors such as the language and track numbers do not.
 * Transport faults throw, a cancelled or oversized exchange yields an empty response, and replies
 * that are not understood become a result value instead of an exception.
 */
#include "lector/voice_service_protocol.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "core/field_scramble.h"
#include "lector/rozozi_zi_worker_platform.h"
#include "lector/sub_hash.h"
#include "lector/text_keys.h"
#include "platform/http_profile.h"
#include "platform/http_request_builder.h"
#include "playback/files/media_fingerprint.h"

namespace player_core::lector_protocol {
namespace {

// Text replies are a few dozen bytes; 64 KiB leaves room for any problem text.
constexpr uint64_t kTextReplyLimit = 64u * 1024;
// A voice is MP3 well below 48 kB per second of movie; the constant covers short movies.
constexpr uint64_t kVoiceBytesPerSecond = 48000;
constexpr uint64_t kVoiceReplyHeadroom = 16u << 20;
constexpr uint64_t kVoiceReplyCeiling = 512u << 20;  // when the movie's length is unknown
constexpr int64_t kTextExchangeMs = 60000;
constexpr int64_t kVoiceExchangeBaseMs = 120000;
constexpr uint64_t kSlowestVoiceBytesPerSecond = 64000;

// Every exchange's; the reply's size cap and the whole exchange's limit come from the
// reply's kind (LimitsFor): the silence limits alone would let a server that trickles a
// byte now and then keep the job, and the account check waiting behind it, busy for ever.
constexpr player::platform::HttpProfile kVoiceServiceProfile{
    .userAgent = kUserAgent,
    .maxHostLength = 256,
    .maxPathLength = 2048,
    .keepQuery = false,
    .useTimeouts = true,
    .resolveTimeoutMs = 15000,
    .connectTimeoutMs = 15000,
    .sendTimeoutMs = 120000,
    .idleTimeoutMs = 60000,
};

std::string Decimal(int64_t value) { return std::to_string(value); }

void AddScrambled(MultipartFormData& form, const char* name, const std::string& value) {
  form.addField(name, ScrambleField(value));
}

std::string Utf8(const std::wstring& text) { return WorkerPlatform().WideToUtf8(text); }

[[noreturn]] void ThrowText(const RozoziZIRequest& request, const player::platform::KeyedText& text) {
  throw std::runtime_error(Utf8(Text(request, text)));
}

// Refuses an empty text, signs and spaces, so what passes can go to std::stoll without an
// invalid-argument exception; the length still has to be limited separately.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The size is compared first because std::equal would otherwise read past the end of a short body.
bool StartsWith(const std::vector<uint8_t>& body, std::string_view prefix) {
  return body.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), body.begin());
}

bool Equals(const std::vector<uint8_t>& body, std::string_view text) {
  return body.size() == text.size() && std::equal(text.begin(), text.end(), body.begin());
}

}  // namespace

// The time limit follows from the size limit: a fixed base plus the time that many bytes take at
// the slowest accepted rate. A two-hour movie counts as 7201 s, which allows 362,425,216 bytes and
// 5,782,894 ms, about 96 minutes.
ExchangeLimits LimitsFor(ReplyKind kind, int64_t length_ms) {
  if (kind == ReplyKind::Text) return {kTextReplyLimit, kTextExchangeMs};
  uint64_t bytes = kVoiceReplyCeiling;
  if (length_ms > 0) {
    const uint64_t seconds = static_cast<uint64_t>(length_ms) / 1000 + 1;
    // Comparing by division avoids overflow in the product and keeps the sum within the ceiling.
    // The limit works out at 10835 s, about three hours; longer movies get the whole ceiling, as
    // those of unknown length do.
    if (seconds <= (kVoiceReplyCeiling - kVoiceReplyHeadroom) / kVoiceBytesPerSecond) {
      bytes = seconds * kVoiceBytesPerSecond + kVoiceReplyHeadroom;
    }
  }
  return {bytes, kVoiceExchangeBaseMs + static_cast<int64_t>(bytes * 1000 / kSlowestVoiceBytesPerSecond)};
}

MultipartFormData NewForm() { return MultipartFormData(kFormBoundary); }

void AddRequestAuthFields(MultipartFormData& form, const RozoziZIRequest& request) {
  RozoziZIWorkerPlatform& platform = WorkerPlatform();
  AddScrambled(form, "u", platform.WideToAnsiBytes(request.email));
  AddScrambled(form, "c", platform.WideToAnsiBytes(request.code));
}

// Hours are not wrapped and milliseconds are cut off: 5025000 gives "01:23:45" and 500 gives
// "00:00:00". An unknown length gives an empty text, not a zero duration.
std::string FormatMovieDuration(int64_t length_ms) {
  if (length_ms < 1) return {};
  const int64_t seconds = length_ms / 1000;
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(length_ms / 3600000),
                static_cast<long long>((seconds / 60) % 60), static_cast<long long>(seconds % 60));
  return text;
}

std::string FormatVideoDimensions(int32_t width, int32_t height) {
  if (width == 0 || height == 0) return {};
  return std::to_string(static_cast<uint32_t>(width)) + "x" + std::to_string(static_cast<uint32_t>(height));
}

// Without a fingerprint everything stays at its default, including the duration and dimensions the
// request could have supplied.
MovieHashInfo CalcMovieHash(const RozoziZIRequest& request) {
  const auto fingerprint = media_fingerprint::Get(request.media_path);
  if (fingerprint == nullptr) return {};
  MovieHashInfo info;
  info.hash = fingerprint->movie_hash;
  info.size = std::to_string(fingerprint->size);
  info.duration = FormatMovieDuration(request.length_ms);
  info.dimensions = FormatVideoDimensions(request.video_width, request.video_height);
  return info;
}

// False means a sample was asked for but its file is not there. The builders pass that on with the
// form only partly filled, so the caller must drop the form. Without a requested sample nothing is
// added and the result is true.
bool ValidateVoiceSample(const RozoziZIRequest& request, MultipartFormData& form) {
  if (!request.use_voice_sample) return true;
  if (request.voice_sample_path.empty() || !WorkerPlatform().FileExists(request.voice_sample_path)) return false;
  form.addField("hashVoice", SubHash(request.voice_sample_path));
  return true;
}

// Accepts both separators, so only the last component of a path is sent; a text without a
// separator comes back unchanged.
std::string FileNameOf(const std::string& utf8_path) {
  const size_t slash = utf8_path.find_last_of("/\\");
  return slash == std::string::npos ? utf8_path : utf8_path.substr(slash + 1);
}

// Returns false only when the requested voice sample is not available; the form is then incomplete
// and must not be sent.
bool BuildUserForm(const RozoziZIRequest& request, const MovieHashInfo& movie, const std::string& subtitle_hash,
                   MultipartFormData& form) {
  form.addField("postAction", "Check");
  AddRequestAuthFields(form, request);
  form.addField("w", "user");
  AddScrambled(form, "hm", movie.hash);
  form.addField("tr", Decimal(request.subtitle_stream));
  form.addField("audioTrack", Decimal(request.audio_track_index));
  AddScrambled(form, "hs", subtitle_hash);
  // A rebuild is requested here only along with a subtitle hash; an empty hash drops the field
  // silently.
  if (request.rebuild && !subtitle_hash.empty()) form.addField("rebuild", "1");
  if (!ValidateVoiceSample(request, form)) return false;
  form.addField("lang", request.voice_language);
  form.addField("ver", kProtocolVersion);
  return true;
}

// Here `rebuild` is the caller's argument, independent of the request's own flag that
// BuildUserForm reads.
bool BuildTrackForm(const RozoziZIRequest& request, const MovieHashInfo& movie, const std::string& subtitle_hash,
                    bool rebuild, MultipartFormData& form) {
  form.addField("postAction", "Check");
  AddRequestAuthFields(form, request);
  form.addField("w", "TrackAI");
  form.addField("lang", request.voice_language);
  AddScrambled(form, "hm", movie.hash);
  AddScrambled(form, "hs", subtitle_hash);
  form.addField("tr", Decimal(request.subtitle_stream));
  form.addField("audioTrack", Decimal(request.audio_track_index));
  if (rebuild) form.addField("rebuild", "1");
  if (!ValidateVoiceSample(request, form)) return false;
  form.addField("ver", kProtocolVersion);
  return true;
}

// Adds only the fields of a Send; AddSendFiles must add the contents to the same form before it is
// posted. False has the same meaning as in the other builders.
bool BuildSendForm(const RozoziZIRequest& request, const MovieHashInfo& movie, const std::string& subtitle_hash,
                   bool rebuild, MultipartFormData& form) {
  form.addField("postAction", "Send");
  AddRequestAuthFields(form, request);
  AddScrambled(form, "hm", movie.hash);
  AddScrambled(form, "hs", subtitle_hash);
  form.addField("tr", Decimal(request.subtitle_stream));
  form.addField("lang", request.voice_language);
  form.addField("audioTrack", Decimal(request.audio_track_index));
  form.addField("ver", kProtocolVersion);
  if (rebuild) form.addField("rebuild", "1");
  if (!ValidateVoiceSample(request, form)) return false;
  AddScrambled(form, "fs", movie.size);
  AddScrambled(form, "tm", movie.duration);
  AddScrambled(form, "dm", movie.dimensions);
  AddScrambled(form, "fp", movie.fp);
  form.addField("fn", FileNameOf(Utf8(request.media_path)));
  return true;
}

// Reads the files at the time of sending, so one that has vanished since the form was built is
// still noticed here and reported by an exception with the user's text. The subtitle is required;
// the sample is read only when the request uses one.
void AddSendFiles(const RozoziZIRequest& request, const std::wstring& subtitle_path, MultipartFormData& form) {
  RozoziZIWorkerPlatform& platform = WorkerPlatform();
  std::vector<uint8_t> bytes;
  if (!platform.ReadFileBytes(subtitle_path, &bytes)) ThrowText(request, lector_text_keys::kAiSubtitleUploadMissing);
  form.addFile("sf", FileNameOf(Utf8(subtitle_path)), bytes);
  if (!request.use_voice_sample) return;
  if (!platform.ReadFileBytes(request.voice_sample_path, &bytes)) {
    ThrowText(request, lector_text_keys::kAiVoiceUploadMissing);
  }
  form.addFile("vf", FileNameOf(Utf8(request.voice_sample_path)), bytes);
}

// Serves both the ownership check and the download of an owned voice; the id is sent only for the
// download, as the check is what finds it out.
void BuildOwnedForm(const RozoziZIRequest& request, const MovieHashInfo& movie, bool download,
                    MultipartFormData& form) {
  form.addField("postAction", download ? "Download" : "Check");
  AddRequestAuthFields(form, request);
  AddScrambled(form, "hm", movie.hash);
  if (download) form.addField("id", request.owned_voice_id);
}

// Derives the limits from the reply's kind and the movie's length; the overload with explicit
// limits does the work.
HttpResponse HttpPostMultipart(const RozoziZIRequest& request, const char* script, MultipartFormData& form,
                               ReplyKind kind) {
  return HttpPostMultipart(request, script, form, LimitsFor(kind, request.length_ms));
}

// Closes the form, so all fields and files must be in it beforehand and it cannot be posted again.
// The caller has to tell an empty response apart from a real one, because cancellation and an
// oversized reply do not throw.
HttpResponse HttpPostMultipart(const RozoziZIRequest& request, const char* script, MultipartFormData& form,
                               const ExchangeLimits& limits) {
  RozoziZIWorkerPlatform& platform = WorkerPlatform();
  form.close();
  // A value holding the delimiter would end its part early at the service.
  if (form.carriesBoundary()) throw std::runtime_error("HTTP request creation failed");

  const std::string url = request.service_base_url + script;
  const uint64_t generation = request.media_generation;

  player::platform::HttpProfile profile = kVoiceServiceProfile;
  // The limits are set on a copy, which leaves the shared constant profile the same for the next
  // exchange.
  profile.maxBodyBytes = limits.max_reply_bytes;
  profile.cancelAfterMs = limits.total_ms;
  // The exchange's own limit bounds it; the client's general one would cut a long voice first.
  profile.totalTimeoutMs = 0;
  player::platform::HttpRequest http = player::platform::MakeHttpRequest(profile, url, "POST");
  http.headers.push_back({"Content-Type", form.contentType()});
  player::platform::AttachBody(http, form.body());
  // The generation is captured by value, so the exchange stays tied to the media it was started
  // for and stops once the platform reports that generation as cancelled.
  http.cancel = [&platform, generation] { return platform.IsCancelled(generation); };

  player::platform::HttpResponse response = platform.SendHttpRequest(http);
  // Checked before the stage, so that a cancelled transfer is not reported as a connection error.
  // The platform is asked once more because the cancel may have come after the last byte.
  if (response.cancelled || response.bodyTooLarge || platform.IsCancelled(generation)) return {};
  switch (response.stage) {
    case player::platform::kHttpStageNone:
      break;
    case player::platform::kHttpStageUrlText:
    case player::platform::kHttpStageUrl:
      throw std::runtime_error("HTTP URL conversion failed");
    case player::platform::kHttpStageSession:
      throw std::runtime_error("HTTP session creation failed");
    case player::platform::kHttpStageConnection:
      throw std::runtime_error("HTTP connection failed");
    case player::platform::kHttpStageRequestCreation:
      throw std::runtime_error("HTTP request creation failed");
    default:
      throw std::runtime_error("HTTP request failed");
  }
  // A reply cut short must not reach the parsers, where part of a voice would look like a finished
  // one.
  if (!response.completed) throw std::runtime_error("HTTP response was incomplete");
  return {response.status, std::move(response.body)};
}

// Fields count from 0: in "OWNED|17|3", field 2 is "3". A missing field and an empty one both give
// an empty text, so callers cannot tell them apart.
std::string GetTextPipe(std::string_view text, int n) {
  if (n < 0) return {};
  size_t start = 0;
  for (int field = 0;; ++field) {
    // A start equal to the size is allowed: it is the empty field after a trailing bar.
    if (start > text.size()) return {};
    const size_t bar = text.find('|', start);
    const size_t end = bar == std::string_view::npos ? text.size() : bar;
    if (field == n) return std::string(text.substr(start, end - start));
    if (bar == std::string_view::npos) return {};
    start = bar + 1;
  }
}

// Stops at the first other character, so "42%" gives 42 and a text without leading digits gives 0.
// Clamping after every digit keeps the next multiplication within 64 bits however long the number
// is.
int32_t LeadingNumber(std::string_view text) {
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    value = std::min<int64_t>(value * 10 + (c - '0'), std::numeric_limits<int32_t>::max());
  }
  return static_cast<int32_t>(value);
}

// Removes five bytes, the four of the marker and the one after it, whatever that byte is. A body
// without the marker is returned whole.
std::vector<uint8_t> StripServerAudioPrefix(const std::vector<uint8_t>& body) {
  if (body.size() <= 4 || !StartsWith(body, "OK-2")) return body;
  return {body.begin() + 5, body.end()};
}

// Works on raw bytes because the voice itself can follow its marker in the same body. Fixed words
// must match completely, while progress and voice replies match by prefix; anything else leaves
// the reply's default kind.
TrackReply ParseTrackReply(const std::vector<uint8_t>& body) {
  TrackReply reply;
  if (Equals(body, "ver")) {
    reply.kind = TrackReplyKind::Outdated;
  } else if (Equals(body, "nil")) {
    reply.kind = TrackReplyKind::LoginFailed;
  } else if (Equals(body, "0")) {
    reply.kind = TrackReplyKind::NoVoices;
  } else if (StartsWith(body, "OK-1")) {
    reply.kind = TrackReplyKind::Progress;
    // The number begins after the marker and one separator: "OK-1|37" gives 37. With nothing
    // there, the default percentage stays.
    if (body.size() > 5) {
      reply.percent = LeadingNumber(std::string_view(reinterpret_cast<const char*>(body.data()) + 5, body.size() - 5));
    }
  } else if (StartsWith(body, "OK-2")) {
    reply.kind = TrackReplyKind::Ready;
    reply.voice = StripServerAudioPrefix(body);
  } else if (Equals(body, "OK-0")) {
    reply.kind = TrackReplyKind::NeedSubtitles;
  }
  return reply;
}

// The match is exact, so an empty text, extra whitespace or an error page all count as a
// connection problem.
SendReplyKind ParseSendReply(std::string_view text) {
  if (text == "OK") return SendReplyKind::Accepted;
  if (text == "0") return SendReplyKind::NoVoices;
  if (text == "nil") return SendReplyKind::LoginFailed;
  if (text == "ver") return SendReplyKind::Outdated;
  return SendReplyKind::ConnectionProblem;
}

// Separates three outcomes: "NONE" is a valid answer with no voice, "OWNED|17|-1" describes a
// voice with id 17 and track −1, and nullopt means the reply could not be understood.
std::optional<OwnedVoice> ParseOwnedReply(std::string_view text) {
  if (text == "NONE") return OwnedVoice{};
  if (GetTextPipe(text, 0) != "OWNED") return std::nullopt;
  OwnedVoice voice;
  voice.owned = true;
  voice.id = GetTextPipe(text, 1);
  const std::string track = GetTextPipe(text, 2);
  if (!AllDigits(voice.id)) return std::nullopt;
  // −1 needs its own case because AllDigits refuses the minus sign. For other tracks the limit of
  // ten digits comes first, so std::stoll cannot overflow before the value is compared with the
  // 32-bit maximum; 9999999999 is parsed and then refused.
  if (track == "-1") {
    voice.track_index = -1;
  } else if (AllDigits(track) && track.size() <= 10 &&
             std::stoll(track) <= std::numeric_limits<int32_t>::max()) {
    voice.track_index = static_cast<int32_t>(std::stoll(track));
  } else {
    return std::nullopt;
  }
  return voice;
}

}  // namespace player_core::lector_protocol
