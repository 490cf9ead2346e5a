// The voice service's client: multipart forms posted to "CheckAI.php", "CheckAI_Send.php"
// and "OwnedMovie.php" under the service's "/ZIDOR/" folder, and the grammar of their
// replies. Everything runs on a voice-over job's thread through its installed worker
// platform (std::logic_error "RozoziZI worker platform is not installed" without one).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/multipart_form_data.h"
#include "lector/rozozi_zi_records.h"

namespace player_core::lector_protocol {

inline constexpr char kFormBoundary[] = "----MfzauebMfmaryKN5t9r2f0z2o";
inline constexpr char kUserAgent[] = "Tolvane RozoziZI/5.0";
inline constexpr char kProtocolVersion[] = "5.0";
inline constexpr char kCheckScript[] = "CheckAI.php";
inline constexpr char kSendScript[] = "CheckAI_Send.php";
inline constexpr char kOwnedScript[] = "OwnedMovie.php";

struct HttpResponse {
  int status = 0;              // 0: cancelled, or the reply broke its size or time limit
  std::vector<uint8_t> body;   // empty with status 0
  std::string text() const { return std::string(body.begin(), body.end()); }
};

// The movie of a request as the forms describe it; all empty without a fingerprint.
struct MovieHashInfo {
  std::string hash;        // 16 hex digits
  std::string size;        // bytes, decimal
  std::string duration;    // "%02d:%02d:%02d", hours not wrapped; empty below 1 ms
  std::string dimensions;  // "<w>x<h>"; empty when either is 0
  std::string fp;          // always empty
};

// What a reply may carry: a short text, or the voice itself.
enum class ReplyKind { Text, Voice };

// The largest reply an exchange takes and the longest it may last, silence or not.
struct ExchangeLimits {
  uint64_t max_reply_bytes = 0;
  int64_t total_ms = 0;
};
// Text: 64 KiB in 60 s. Voice: 48 kB per second of movie plus 16 MiB (512 MiB when the
// length is unknown), in 120 s plus that size at 64 kB/s.
ExchangeLimits LimitsFor(ReplyKind kind, int64_t length_ms);

MultipartFormData NewForm();
// "u" and "c": the account texts in the platform's legacy encoding, scrambled.
void AddRequestAuthFields(MultipartFormData& form, const RozoziZIRequest& request);
MovieHashInfo CalcMovieHash(const RozoziZIRequest& request);
std::string FormatMovieDuration(int64_t length_ms);
std::string FormatVideoDimensions(int32_t width, int32_t height);
// With the voice-sample flag: false unless the sample is an existing file, else appends
// "hashVoice" (its SubHash, plain). Without the flag: nothing, true.
bool ValidateVoiceSample(const RozoziZIRequest& request, MultipartFormData& form);
// The part of a path after its last slash or backslash.
std::string FileNameOf(const std::string& utf8_path);

// The four forms. Each false when ValidateVoiceSample fails. `subtitle_hash` may be empty.
bool BuildUserForm(const RozoziZIRequest& request, const MovieHashInfo& movie, const std::string& subtitle_hash,
                   MultipartFormData& form);
bool BuildTrackForm(const RozoziZIRequest& request, const MovieHashInfo& movie, const std::string& subtitle_hash,
                    bool rebuild, MultipartFormData& form);
// Without the file parts; the caller adds "sf" and, for a sample, "vf" (AddSendFiles).
bool BuildSendForm(const RozoziZIRequest& request, const MovieHashInfo& movie, const std::string& subtitle_hash,
                   bool rebuild, MultipartFormData& form);
// "sf" from the subtitle file and, with the voice-sample flag, "vf" from the sample. Throws
// std::runtime_error with the request's text of "AiSubtitleUploadMissing" or
// "AiVoiceUploadMissing" (UTF-8) when a file cannot be read.
void AddSendFiles(const RozoziZIRequest& request, const std::wstring& subtitle_path, MultipartFormData& form);
// "Check" or "Download" (the latter with "id").
void BuildOwnedForm(const RozoziZIRequest& request, const MovieHashInfo& movie, bool download,
                    MultipartFormData& form);

// A failure of the exchange itself; its text names the stage in English, so the user is
// shown the connection problem instead.
class TransportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Closes the form and posts it to the script. A cancel (the platform's IsCancelled for the
// request's generation), a reply over its size limit or an exchange over its time limit
// gives status 0 and no body; callers report the last two as a connection problem.
// Transport failures throw TransportError ("HTTP connection failed", ...). Slow.
HttpResponse HttpPostMultipart(const RozoziZIRequest& request, const char* script, MultipartFormData& form,
                               ReplyKind kind);
// The same with the limits given.
HttpResponse HttpPostMultipart(const RozoziZIRequest& request, const char* script, MultipartFormData& form,
                               const ExchangeLimits& limits);

// ---- Replies -----------------------------------------------------------------------

// Field n (from 0) of a "|"-separated reply; empty beyond the last.
std::string GetTextPipe(std::string_view text, int n);
// One or more decimal digits and nothing else.
bool AllDigits(std::string_view text);
// A service's problem text fit to show: one line of printable UTF-8 without markup, at
// most 200 characters; garbage bytes, a web page or nothing at all are not one.
bool IsProblemText(std::string_view text);
// The leading decimal digits, 0 when none; saturates at INT32_MAX.
int32_t LeadingNumber(std::string_view text);

enum class TrackReplyKind { Outdated, LoginFailed, NoVoices, Progress, Ready, NeedSubtitles, NotFinal };
struct TrackReply {
  TrackReplyKind kind = TrackReplyKind::NotFinal;
  int32_t percent = 0;         // Progress
  std::vector<uint8_t> voice;  // Ready: the reply without its "OK-2|" prefix
};
TrackReply ParseTrackReply(const std::vector<uint8_t>& body);
// The voice of a reply beginning with "OK-2" and longer than four bytes: the bytes after
// the first five. Any other reply (a voice file read back) is returned whole.
std::vector<uint8_t> StripServerAudioPrefix(const std::vector<uint8_t>& body);

enum class SendReplyKind { Accepted, NoVoices, LoginFailed, Outdated, ConnectionProblem };
SendReplyKind ParseSendReply(std::string_view text);

struct OwnedVoice {
  bool owned = false;
  std::string id;            // decimal digits
  int32_t track_index = -1;
};
// "NONE" or "OWNED|<digits>|<digits or -1>[|...]"; nullopt for anything else, a track
// index outside 32 bits included.
std::optional<OwnedVoice> ParseOwnedReply(std::string_view text);

}  // namespace player_core::lector_protocol
