// The voice service's forms, byte for byte, the exchange's settings and the reply grammar.
#include "lector/voice_service_protocol.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/field_scramble.h"
#include "playback/files/media_fingerprint.h"
#include "tests/lector/lector_job_fixture.h"
#include "tests/support/generated_media.h"

namespace {

using namespace player_core::lector_protocol;
using player_core::MultipartFormData;
using player_core::ScrambleField;

// The Content-Type header names the boundary with four leading dashes. A delimiter line puts two
// more in front, which makes six, and the closing line also ends in two.
constexpr char kBoundaryLine[] = "------MfzauebMfmaryKN5t9r2f0z2o\r\n";
constexpr char kClosingLine[] = "------MfzauebMfmaryKN5t9r2f0z2o--\r\n";

// Builds the expected bytes of one plain field. The value goes in as given, so callers scramble it
// first where the form does. The brackets make name join the literal first; two bare character
// arrays could not be added.
std::string Field(const std::string& name, const std::string& value) {
  return kBoundaryLine + ("Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n");
}

// Like Field, but with a file name and a binary content type. The file name must be passed in
// already escaped, as it should appear on the wire.
std::string File(const std::string& name, const std::string& file_name, const std::string& data) {
  return kBoundaryLine + ("Content-Disposition: form-data; name=\"" + name + "\"; filename=\"" + file_name +
                          "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + data + "\r\n");
}

class VoiceServiceProtocolTest : public lector_test::LectorJobTest {
 protected:
  // Posts the form through the hook and returns the body that went out.
  std::string Sent(MultipartFormData& form, const char* script = kCheckScript) {
    std::string body;
    // The hook takes the place of the network and copies the body while the request is still
    // alive. It holds a reference to a local of this call, so it must be replaced before anything
    // posts again after the return; each call of Sent does that.
    http_ = [&](const player::platform::HttpRequest& r) {
      body.assign(reinterpret_cast<const char*>(r.body.data), static_cast<size_t>(r.body.size));
      player::platform::HttpResponse response;
      response.status = 200;
      // Without this flag HttpPostMultipart would throw, even with status 200.
      response.completed = true;
      return response;
    };
    HttpPostMultipart(request_, script, form, ReplyKind::Text);
    return body;
  }

  // The login part, which follows postAction in each form checked here. Both values are scrambled
  // one by one, and they must match the account the fixture puts into request_.
  std::string Auth() const { return Field("u", ScrambleField("konto@tolvane.pl")) + Field("c", ScrambleField("1234")); }

  // A sample of eight known bytes: its hash is its size plus the one word.
  void UseVoiceSample(const std::string& name = "probka.wav") {
    // Switches the sample on and leaves it on, so tests that loop over both cases turn it off
    // again at the top of each round.
    request_.use_voice_sample = true;
    request_.voice_sample_path = lector_test::Wide(dir_.Write(name, "ABCDEFGH").string());
  }
  // ABCDEFGH read as a little-endian 64-bit word is 4847464544434241 in hex. Adding the size, 8,
  // turns the last byte 41 into 49.
  static constexpr char kSampleHash[] = "4847464544434249";
};

TEST_F(VoiceServiceProtocolTest, TheOwnedCheckFormIsGoldenAndClosedOnce) {
  MultipartFormData form = NewForm();
  BuildOwnedForm(request_, MovieHashInfo{"0123456789abcdef"}, false, form);
  const std::string body = Sent(form, kOwnedScript);
  // The first form is written out in full instead of through Field, so an error in the helpers or
  // the boundary constants cannot hide in both sides of the comparison.
  EXPECT_EQ(body,
            "------MfzauebMfmaryKN5t9r2f0z2o\r\n"
            "Content-Disposition: form-data; name=\"postAction\"\r\n\r\nCheck\r\n"
            "------MfzauebMfmaryKN5t9r2f0z2o\r\n"
            "Content-Disposition: form-data; name=\"u\"\r\n\r\n" + ScrambleField("konto@tolvane.pl") + "\r\n"
            "------MfzauebMfmaryKN5t9r2f0z2o\r\n"
            "Content-Disposition: form-data; name=\"c\"\r\n\r\n" + ScrambleField("1234") + "\r\n"
            "------MfzauebMfmaryKN5t9r2f0z2o\r\n"
            "Content-Disposition: form-data; name=\"hm\"\r\n\r\n" + ScrambleField("0123456789abcdef") + "\r\n"
            "------MfzauebMfmaryKN5t9r2f0z2o--\r\n");
  MultipartFormData download = NewForm();
  // The download form adds the voice id as its last field. The id is sent plain, while the movie
  // hash just before it is scrambled.
  request_.owned_voice_id = "123";
  BuildOwnedForm(request_, MovieHashInfo{"0123456789abcdef"}, true, download);
  EXPECT_EQ(Sent(download, kOwnedScript), Field("postAction", "Download") + Auth() +
                                              Field("hm", ScrambleField("0123456789abcdef")) + Field("id", "123") +
                                              kClosingLine);
}

TEST_F(VoiceServiceProtocolTest, TheUserAndTrackFormsWithAndWithoutRebuildAndVoiceSample) {
  // The subtitle stream goes out as tr and the audio track as audioTrack. The track of -1 is sent
  // as the text -1, not left out.
  request_.subtitle_stream = 3;
  request_.audio_track_index = -1;
  const MovieHashInfo movie{"00000000000000ff"};
  const std::string hm = Field("hm", ScrambleField(movie.hash));
  const std::string hs = Field("hs", ScrambleField("1111222233334444"));
  // Runs the four combinations of the two optional fields. An absent field becomes an empty string
  // in the expected text, so the check also proves that nothing is left in its place.
  for (const bool rebuild : {false, true}) {
    for (const bool sample : {false, true}) {
      SCOPED_TRACE(testing::Message() << "rebuild " << rebuild << ", sample " << sample);
      request_.rebuild = rebuild;
      request_.use_voice_sample = false;
      if (sample) UseVoiceSample();
      const std::string rebuild_part = rebuild ? Field("rebuild", "1") : "";
      const std::string sample_part = sample ? Field("hashVoice", kSampleHash) : "";

      MultipartFormData user = NewForm();
      ASSERT_TRUE(BuildUserForm(request_, movie, "1111222233334444", user));
      // The whole body is compared, so field order counts. In this form lang comes near the end,
      // after the optional fields.
      EXPECT_EQ(Sent(user), Field("postAction", "Check") + Auth() + Field("w", "user") + hm + Field("tr", "3") +
                                Field("audioTrack", "-1") + hs + rebuild_part + sample_part + Field("lang", "pl") +
                                Field("ver", "5.0") + kClosingLine);

      MultipartFormData track = NewForm();
      // The track form takes the rebuild choice as an argument. Its lang stands before the hashes,
      // so the two expected texts cannot share one order.
      ASSERT_TRUE(BuildTrackForm(request_, movie, "1111222233334444", rebuild, track));
      EXPECT_EQ(Sent(track), Field("postAction", "Check") + Auth() + Field("w", "TrackAI") + Field("lang", "pl") +
                                 hm + hs + Field("tr", "3") + Field("audioTrack", "-1") + rebuild_part +
                                 sample_part + Field("ver", "5.0") + kClosingLine);
    }
  }
  // The account check asks for a rebuild only of a known subtitle.
  request_.rebuild = true;
  request_.use_voice_sample = false;
  MultipartFormData user = NewForm();
  // The rebuild flag is on, but the empty subtitle hash must keep the field out of the form
  // altogether.
  ASSERT_TRUE(BuildUserForm(request_, movie, "", user));
  EXPECT_EQ(Sent(user).find("rebuild"), std::string::npos);
}

TEST_F(VoiceServiceProtocolTest, TheSendFormCarriesTheMovieTheSubtitleAndAnEscapedSampleName) {
  // The film itself is not created, as the form needs only its name. The two escaped bytes are one
  // UTF-8 letter, which must survive the trip through the wide path unchanged.
  request_.media_path = lector_test::Wide(dir_.path().string() + "/Film \xC5\xBC.mkv");
  request_.subtitle_stream = -1;
  request_.audio_track_index = 1;
  const std::wstring subtitle = lector_test::Wide(dir_.Write("TOLtemp.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n").string());
  // The last two values are empty on purpose: the form must still carry dm and fp as empty fields,
  // not drop them.
  const MovieHashInfo movie{"00000000000000ff", "1048576", "100:00:00", "", ""};
  for (const bool rebuild : {false, true}) {
    for (const bool sample : {false, true}) {
      SCOPED_TRACE(testing::Message() << "rebuild " << rebuild << ", sample " << sample);
      request_.use_voice_sample = false;
      // A quote or a line break in a file name would end the quoted header value early. They must
      // go out as %22, %0D and %0A.
      if (sample) UseVoiceSample("a\"b\r\nc.wav");
      MultipartFormData form = NewForm();
      ASSERT_TRUE(BuildSendForm(request_, movie, "1111222233334444", rebuild, form));
      // Files are added to the form after its fields, the subtitle first and then the sample.
      // Calling this before BuildSendForm would change the order of the body.
      AddSendFiles(request_, subtitle, form);
      const std::string expected =
          Field("postAction", "Send") + Auth() + Field("hm", ScrambleField(movie.hash)) +
          Field("hs", ScrambleField("1111222233334444")) + Field("tr", "-1") + Field("lang", "pl") +
          Field("audioTrack", "1") + Field("ver", "5.0") + (rebuild ? Field("rebuild", "1") : "") +
          (sample ? Field("hashVoice", kSampleHash) : "") + Field("fs", ScrambleField("1048576")) +
          Field("tm", ScrambleField("100:00:00")) + Field("dm", "") + Field("fp", "") +
          Field("fn", "Film \xC5\xBC.mkv") + File("sf", "TOLtemp.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n") +
          (sample ? File("vf", "a%22b%0D%0Ac.wav", "ABCDEFGH") : "") + kClosingLine;
      EXPECT_EQ(Sent(form, kSendScript), expected);
    }
  }
}

TEST_F(VoiceServiceProtocolTest, AMissingSampleOrUploadFileIsRefused) {
  request_.use_voice_sample = true;
  request_.voice_sample_path = L"";
  MultipartFormData form = NewForm();
  // An empty path is refused in the same way as a path with no file behind it.
  EXPECT_FALSE(ValidateVoiceSample(request_, form));
  request_.voice_sample_path = lector_test::Wide((dir_.path() / "missing.wav").string());
  EXPECT_FALSE(ValidateVoiceSample(request_, form));
  // The form builder checks the sample too and reports the failure by its return value, so callers
  // have to look at the result.
  EXPECT_FALSE(BuildUserForm(request_, {}, "", form));
  // With the sample switched off, the missing subtitle is the only thing left that can fail.
  request_.use_voice_sample = false;
  try {
    AddSendFiles(request_, lector_test::Wide((dir_.path() / "gone.srt").string()), form);
    ADD_FAILURE() << "no subtitle to send";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "brak pliku napisów do wysłania");
  }
  // Now the subtitle exists, and the sample path still points at missing.wav from above.
  // AddSendFiles throws for missing files, where the builders return false.
  request_.use_voice_sample = true;
  const std::wstring subtitle = lector_test::Wide(dir_.Write("TOLtemp.srt", "x").string());
  try {
    AddSendFiles(request_, subtitle, form);
    ADD_FAILURE() << "no sample to send";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "brak pliku głosu do wysłania");
  }
}

TEST_F(VoiceServiceProtocolTest, TheMovieIsDescribedByItsFingerprintLengthAndSize) {
  // 360000000 ms is 100 hours. Hours are not wrapped at 24 or cut to two digits.
  EXPECT_EQ(FormatMovieDuration(360000000), "100:00:00");
  // One millisecond short of an hour is cut down to the second, not rounded up.
  EXPECT_EQ(FormatMovieDuration(3599999), "00:59:59");
  // A length of zero means no text at all, not 00:00:00. The dimensions below follow the same rule
  // when either side is zero.
  EXPECT_EQ(FormatMovieDuration(0), "");
  EXPECT_EQ(FormatVideoDimensions(0, 1080), "");
  EXPECT_EQ(FormatVideoDimensions(1920, 0), "");
  EXPECT_EQ(FormatVideoDimensions(1920, 1080), "1920x1080");

  const auto movie = test::GeneratedMedia("lector-hash.mkv", {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=1",
                                                              "-c:v", "mpeg4"});
  request_.media_path = lector_test::Wide(movie.string());
  // The clip lasts one second but the request says four. The expected 00:00:04 shows that the
  // duration comes from the request and not from the file.
  request_.length_ms = 4000;
  request_.video_width = 64;
  request_.video_height = 48;
  const MovieHashInfo info = CalcMovieHash(request_);
  const auto fingerprint = media_fingerprint::Get(request_.media_path);
  // This has to stop the test, since the next check reads through the pointer.
  ASSERT_NE(fingerprint, nullptr);
  EXPECT_EQ(info.hash, fingerprint->movie_hash);
  EXPECT_EQ(info.size, std::to_string(std::filesystem::file_size(movie)));
  EXPECT_EQ(info.duration, "00:00:04");
  EXPECT_EQ(info.dimensions, "64x48");
  EXPECT_EQ(info.fp, "");

  // The length and the video size are still set from above, yet a film that cannot be read must
  // leave them empty too.
  request_.media_path = L"/no/such/film.mkv";
  const MovieHashInfo none = CalcMovieHash(request_);
  // The joined text is empty only if each of the four parts is.
  EXPECT_EQ(none.hash + none.size + none.duration + none.dimensions, "");
}

TEST_F(VoiceServiceProtocolTest, TheExchangeIsOnePostWithTheServicesSettings) {
  player::platform::HttpRequest seen;
  std::string url, content_type;
  http_ = [&](const player::platform::HttpRequest& r) {
    // The request is kept for the checks after the call. The address and the header value get
    // copies of their own here, so those checks do not lean on storage the request may only refer
    // to.
    seen = r;
    url = std::string(r.url);
    content_type = r.headers.at(0).value;
    player::platform::HttpResponse response;
    // An error status with completed set is an ordinary answer: the client returns it with its
    // body and does not throw.
    response.status = 503;
    response.body = {'b', 'u', 's', 'y'};
    response.completed = true;
    return response;
  };
  request_.service_base_url = "http://127.0.0.1:9/ZIDOR/";
  MultipartFormData form = NewForm();
  const HttpResponse response = HttpPostMultipart(request_, kCheckScript, form, ReplyKind::Text);
  EXPECT_EQ(response.status, 503) << "any status is handed back";
  EXPECT_EQ(response.text(), "busy");
  EXPECT_EQ(url, "http://127.0.0.1:9/ZIDOR/CheckAI.php");
  EXPECT_EQ(std::string(seen.method), "POST");
  EXPECT_EQ(std::string(seen.userAgent), "Tolvane RozoziZI/5.0");
  EXPECT_EQ(content_type, "multipart/form-data; boundary=----MfzauebMfmaryKN5t9r2f0z2o");
  EXPECT_TRUE(seen.sendBody);
  EXPECT_FALSE(seen.keepQuery);
  EXPECT_EQ(seen.maxHostLength, 256u);
  EXPECT_EQ(seen.maxPathLength, 2048u);
  // A limit of zero goes together with keepQuery being off: the script is called without a query.
  EXPECT_EQ(seen.maxQueryLength, 0u);
  EXPECT_TRUE(seen.useTimeouts);
  EXPECT_EQ(seen.resolveTimeoutMs, 15000);
  EXPECT_EQ(seen.connectTimeoutMs, 15000);
  EXPECT_EQ(seen.sendTimeoutMs, 120000);
  EXPECT_EQ(seen.idleTimeoutMs, 60000);
  // This and the 60000 ms on the next line are the limits LimitsFor gives for a text reply.
  EXPECT_EQ(seen.maxBodyBytes, 64u * 1024);
  EXPECT_EQ(seen.cancelAfterMs, 60000);
  EXPECT_EQ(seen.totalTimeoutMs, 0) << "only the exchange's own limit ends it";
  EXPECT_TRUE(static_cast<bool>(seen.cancel));

  // A two-hour movie's voice may take longer than the client's general 120 s.
  request_.length_ms = 2 * 3600 * 1000;
  MultipartFormData voice_form = NewForm();
  // The same hook serves the second post and overwrites seen, so the checks below describe the
  // voice exchange.
  HttpPostMultipart(request_, kCheckScript, voice_form, ReplyKind::Voice);
  EXPECT_EQ(seen.cancelAfterMs, LimitsFor(ReplyKind::Voice, request_.length_ms).total_ms);
  EXPECT_GT(seen.cancelAfterMs, 120000);
  EXPECT_EQ(seen.totalTimeoutMs, 0);
}

TEST_F(VoiceServiceProtocolTest, TransportFailuresMapToTheirTextsAndCancelsToStatusZero) {
  // Several stages share one text. Both address stages give the same message, and the arguments,
  // sending, waiting and receiving stages all read as a failed request.
  const struct {
    uint8_t stage;
    const char* text;
  } cases[] = {
      {player::platform::kHttpStageArguments, "HTTP request failed"},
      {player::platform::kHttpStageUrlText, "HTTP URL conversion failed"},
      {player::platform::kHttpStageUrl, "HTTP URL conversion failed"},
      {player::platform::kHttpStageSession, "HTTP session creation failed"},
      {player::platform::kHttpStageConnection, "HTTP connection failed"},
      {player::platform::kHttpStageRequestCreation, "HTTP request creation failed"},
      {player::platform::kHttpStageSending, "HTTP request failed"},
      {player::platform::kHttpStageWaiting, "HTTP request failed"},
      {player::platform::kHttpStageReceiving, "HTTP request failed"},
  };
  player::platform::HttpResponse canned;
  // The hook captures canned by reference, so each case only has to change that variable before it
  // posts.
  http_ = [&](const player::platform::HttpRequest&) { return canned; };
  for (const auto& c : cases) {
    // A fresh response each time keeps the flags of one case out of the next.
    canned = {};
    canned.stage = c.stage;
    MultipartFormData form = NewForm();
    try {
      HttpPostMultipart(request_, kCheckScript, form, ReplyKind::Text);
      ADD_FAILURE() << int{c.stage};
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.text) << int{c.stage};
    }
  }
  canned = {};
  canned.status = 200;  // neither failed nor completed
  MultipartFormData incomplete = NewForm();
  // Status 200 alone is not success. The exchange must also be marked completed, or it throws.
  EXPECT_THROW(HttpPostMultipart(request_, kCheckScript, incomplete, ReplyKind::Text), std::runtime_error);

  // Over its size limit: a failed exchange, never a cut reply.
  canned = {};
  canned.status = 200;
  // The completed flag is not set here either, yet the result is status 0 and not an exception.
  // The size limit therefore has to be looked at before completion.
  canned.bodyTooLarge = true;
  canned.body = {'O', 'K'};
  MultipartFormData large = NewForm();
  const HttpResponse cut = HttpPostMultipart(request_, kCheckScript, large, ReplyKind::Text);
  EXPECT_EQ(cut.status, 0);
  EXPECT_TRUE(cut.body.empty());

  // A cancel wins over a transport failure.
  canned = {};
  canned.stage = player::platform::kHttpStageConnection;
  // The cancel is in place before the post starts. The failed connection would otherwise throw, as
  // in the table above.
  controller_.CancelForMediaChange();
  MultipartFormData cancelled = NewForm();
  const HttpResponse none = HttpPostMultipart(request_, kCheckScript, cancelled, ReplyKind::Text);
  EXPECT_EQ(none.status, 0);
  EXPECT_TRUE(none.body.empty());
}

TEST(VoiceServiceLimits, VoiceRepliesGrowWithTheMovieUpToACeiling) {
  // Text limits do not depend on the length of the movie: two hours still give 64 KiB and one
  // minute.
  EXPECT_EQ(LimitsFor(ReplyKind::Text, 7200000).max_reply_bytes, 64u * 1024);
  EXPECT_EQ(LimitsFor(ReplyKind::Text, 7200000).total_ms, 60000);
  const ExchangeLimits hour = LimitsFor(ReplyKind::Voice, 3600000);
  // One hour gives 3601 * 48000 + 16777216 = 189625216 bytes: 48000 for each second, with one
  // second and 16 MiB to spare.
  EXPECT_EQ(hour.max_reply_bytes, 3601u * 48000 + (16u << 20));
  // The time allows 64000 bytes a second on top of two minutes: 189625216 * 1000 / 64000 =
  // 2962894, so 3082894 ms in all, about 51 minutes.
  EXPECT_EQ(hour.total_ms, 120000 + static_cast<int64_t>(hour.max_reply_bytes * 1000 / 64000));
  // A length of zero gets the full ceiling of 512 MiB, not the smallest limit.
  EXPECT_EQ(LimitsFor(ReplyKind::Voice, 0).max_reply_bytes, 512u << 20);
  // The largest possible length must reach the ceiling as well, not overflow on the way and come
  // out small.
  EXPECT_EQ(LimitsFor(ReplyKind::Voice, INT64_MAX).max_reply_bytes, 512u << 20);
}

// Parsed voices are raw bytes, so both the input and the expected voice go through this
// conversion.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(VoiceServiceReplies, TrackRepliesFollowTheGrammarInOrder) {
  // The fixed words must match exactly: a trailing space turns nil or OK-0 into NotFinal. Progress
  // is looser, as 37x still reads as 37, a missing number as 0, and a hundred nines stop at
  // INT32_MAX. OK-2 without a pipe hands back the whole reply as the voice. The last row gives its
  // length so that the zero byte stays in the string.
  const struct {
    std::string reply;
    TrackReplyKind kind;
    int32_t percent;
    std::string voice;
  } cases[] = {
      {"ver", TrackReplyKind::Outdated, 0, ""},
      {"nil", TrackReplyKind::LoginFailed, 0, ""},
      {"0", TrackReplyKind::NoVoices, 0, ""},
      {"OK-1", TrackReplyKind::Progress, 0, ""},
      {"OK-1|", TrackReplyKind::Progress, 0, ""},
      {"OK-1|37", TrackReplyKind::Progress, 37, ""},
      {"OK-1|37x", TrackReplyKind::Progress, 37, ""},
      {"OK-1|" + std::string(100, '9'), TrackReplyKind::Progress, INT32_MAX, ""},
      {"OK-2|ID3voice", TrackReplyKind::Ready, 0, "ID3voice"},
      {"OK-2|", TrackReplyKind::Ready, 0, ""},
      {"OK-2|x", TrackReplyKind::Ready, 0, "x"},
      {"OK-2", TrackReplyKind::Ready, 0, "OK-2"},
      {"OK-0", TrackReplyKind::NeedSubtitles, 0, ""},
      {"OK-0 ", TrackReplyKind::NotFinal, 0, ""},
      {"nil ", TrackReplyKind::NotFinal, 0, ""},
      {"", TrackReplyKind::NotFinal, 0, ""},
      {std::string("\xFF\xFE\0", 3), TrackReplyKind::NotFinal, 0, ""},
  };
  for (const auto& c : cases) {
    const TrackReply reply = ParseTrackReply(Bytes(c.reply));
    // The three values are compared in each row, so kinds without a percentage or a voice must
    // leave them at 0 and empty.
    EXPECT_EQ(reply.kind, c.kind) << c.reply;
    EXPECT_EQ(reply.percent, c.percent) << c.reply;
    EXPECT_EQ(reply.voice, Bytes(c.voice)) << c.reply;
  }
}

TEST(VoiceServiceReplies, SendOwnedAndPipeFields) {
  EXPECT_EQ(ParseSendReply("OK"), SendReplyKind::Accepted);
  EXPECT_EQ(ParseSendReply("0"), SendReplyKind::NoVoices);
  EXPECT_EQ(ParseSendReply("nil"), SendReplyKind::LoginFailed);
  EXPECT_EQ(ParseSendReply("ver"), SendReplyKind::Outdated);
  // One extra space is enough to make the reply unknown, and that counts as a connection problem,
  // not as accepted.
  EXPECT_EQ(ParseSendReply("OK "), SendReplyKind::ConnectionProblem);

  // The id must be digits and not empty, and the track runs from -1 to INT32_MAX. 2147483648 makes
  // the reply invalid, whereas the progress percentage above is held at its maximum. Fields after
  // the third are ignored.
  const struct {
    const char* reply;
    bool valid;
    bool owned;
    const char* id;
    int32_t track;
  } owned[] = {
      {"NONE", true, false, "", -1},
      {"OWNED|123|-1", true, true, "123", -1},
      {"OWNED|7|2|extra", true, true, "7", 2},
      {"OWNED|7|2147483647", true, true, "7", INT32_MAX},
      {"OWNED|7|2147483648", false, false, "", 0},
      {"OWNED|7|99999999999999999999", false, false, "", 0},
      {"OWNED|12a|1", false, false, "", 0},
      {"OWNED||1", false, false, "", 0},
      {"OWNED|1|", false, false, "", 0},
      {"OWNED|1", false, false, "", 0},
      {"OWNED|1|-2", false, false, "", 0},
      {"NONE ", false, false, "", 0},
      {"", false, false, "", 0},
  };
  for (const auto& c : owned) {
    const auto voice = ParseOwnedReply(c.reply);
    ASSERT_EQ(voice.has_value(), c.valid) << c.reply;
    // A refused reply has no value to read, so the last three columns of those rows are only
    // fillers.
    if (!voice) continue;
    EXPECT_EQ(voice->owned, c.owned) << c.reply;
    EXPECT_EQ(voice->id, c.id) << c.reply;
    EXPECT_EQ(voice->track_index, c.track) << c.reply;
  }

  EXPECT_EQ(GetTextPipe("OK|10|12|0", 0), "OK");
  EXPECT_EQ(GetTextPipe("OK|10|12|0", 3), "0");
  // Fields count from zero. An index past the end gives an empty text, the same as a field that is
  // there but empty, so callers cannot tell the two apart.
  EXPECT_EQ(GetTextPipe("OK|10|12|0", 4), "");
  EXPECT_EQ(GetTextPipe("OK", 0), "OK");
  EXPECT_EQ(GetTextPipe("OK", 1), "");
  EXPECT_EQ(GetTextPipe("a||b", 1), "");
  EXPECT_EQ(GetTextPipe("a||b", 2), "b");
  EXPECT_EQ(LeadingNumber("12abc"), 12);
  EXPECT_EQ(LeadingNumber("x12"), 0);
  // Digits are read up to the first other character. None at the start gives 0, and a number too
  // large stays at INT32_MAX.
  EXPECT_EQ(LeadingNumber(std::string(100, '7')), INT32_MAX);
}

}  // namespace
