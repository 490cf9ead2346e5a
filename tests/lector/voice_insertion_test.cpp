// The voice mixed into a new copy of a generated movie with a stereo and a 5.1 track, with
// the voice service's fake speaking the voice.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "lector/rozozi_zi_get_worker.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "tests/lector/fake_voice_service.h"
#include "tests/lector/lector_job_fixture.h"
#include "tests/libvlc-additions/media_probe.h"
#include "tests/support/generated_media.h"
#include "tests/support/process.h"

namespace {

using lector_test::Quoted;
using lector_test::Utf8;
using lector_test::Wide;
namespace fs = std::filesystem;

// One cue from second 1 to 3 with CRLF line ends. The space after \x84 also ends the escape; a hex
// digit right behind it would be read as part of it.
constexpr char kSubRip[] = "1\r\n00:00:01,000 --> 00:00:03,000\r\nDzie\xC5\x84 dobry\r\n\r\n";
// The fake speaks this text and the test later asks it for the same voice again, so both places
// must use this one constant.
constexpr char kVoiceText[] = "Dzie\xC5\x84 dobry, to jest lektor.";

// The streams of a file as ffprobe lists them, in order.
std::vector<test::ProbeEntry> Streams(const fs::path& file) {
  return test::Probe(file, {"-show_entries",
                            "stream=index,codec_type,channels:stream_tags=language,title:stream_disposition=default"});
}

// Keeps the order of the file, so the front entry is the first audio track.
std::vector<test::ProbeEntry> AudioStreams(const fs::path& file) {
  std::vector<test::ProbeEntry> audio;
  for (const auto& stream : Streams(file)) {
    if (stream.count("codec_type") && stream.at("codec_type") == "audio") audio.push_back(stream);
  }
  return audio;
}

double Duration(const fs::path& file) {
  const auto format = test::Probe(file, {"-show_entries", "format=duration"});
  // -1 stands for a file without a duration in the probe, so that std::stod is never given a
  // missing value.
  return format.empty() || !format[0].count("duration") ? -1.0 : std::stod(format[0].at("duration"));
}

// Cancels the job from inside, at the moment it queues a chosen status text. That hits an exact
// step without any timing; an empty text never cancels.
class CancellingWorker : public tl::PosixLectorWorker {
 public:
  using tl::PosixLectorWorker::PosixLectorWorker;
  // Answers the question about the subtitles at once, so the job does not depend on a user.
  bool ConfirmSubtitleSelection(const std::wstring&) override { return true; }
  void QueueUpdate(const player_core::RozoziZIRequest& request, player_core::RozoziZIUpdate update) override {
    // The cancel comes before the update is passed on, so the job is already cancelled when it
    // goes on from this status.
    if (!cancel_on_status.empty() && update.text == cancel_on_status) controller->CancelForMediaChange();
    tl::PosixLectorWorker::QueueUpdate(request, std::move(update));
  }
  std::wstring cancel_on_status;
  player_core::RozoziZIController* controller = nullptr;
};

// Each test gets its own copy of the movie, a subtitle file and a request for the 5.1 track. Run
// scripts the fake, runs the whole job on the controller's thread and gives back its updates; the
// tests then look at the files left behind. worker_ is built from controller_ and scope_, so both
// must stay declared before it.
class VoiceInsertionTest : public testing::Test {
 protected:
  // The playback library keeps the tools' error texts per thread only while an instance
  // lives, as one always does in the program; without one a text lands in a stale key.
  VoiceInsertionTest() : instance_(vlc_lib::CreateInstance()), worker_(controller_, {}, {}, scope_, {}, L"") {
    worker_.controller = &controller_;
    // 70 seconds are just enough for two parts of 30 s. The first audio track is stereo and tagged
    // English, the second has six channels.
    source_ = test::GeneratedMedia(
        "lector_insert_70s.mkv",
        {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=70", "-f", "lavfi", "-i",
         "sine=frequency=300:sample_rate=48000:duration=70", "-f", "lavfi", "-i",
         "sine=frequency=500:sample_rate=48000:duration=70", "-map", "0:v", "-map", "1:a", "-map", "2:a", "-c:v",
         "mpeg4", "-c:a", "aac", "-ac:a:0", "2", "-ac:a:1", "6", "-metadata:s:a:0", "language=eng"});
    movie_ = dir_.path() / "film.mkv";
    // The job works on a copy, so source_ can later show that the user's movie was not changed.
    fs::copy_file(source_, movie_);
    dir_.Write("film.srt", kSubRip);
    request_.media_path = Wide(movie_.string());
    request_.external_subtitle_path = Wide((dir_.path() / "film.srt").string());
    request_.email = L"konto@tolvane.pl";
    request_.code = L"1234";
    request_.voice_language = "pl";
    request_.service_base_url = fake_.base();
    request_.insert_audio_track = true;
    // Tracks count from 0, so this picks the six-channel one, and audio_channels has to agree with
    // it.
    request_.audio_track_index = 1;
    request_.audio_channels = 6;
    request_.length_ms = 70000;
    request_.time_ms = 4321;
  }

  std::vector<player_core::RozoziZIUpdate> Run(unsigned hardware_threads) {
    // The first "track" answer has no voice yet and the second brings it behind "OK-2|", so the
    // job has to ask twice. The script is set anew in each run, since a run uses up its answers.
    fake_.Control(R"({"user": [{"body": "OK|10|3|0"}], "send": [{"body": "OK"}], "track": [{"body": "OK-0"},
                     {"voice": {"seconds": 60, "text": )" + Quoted(kVoiceText) + R"(, "prefix": "OK-2|"}}]})");
    player_core::RozoziZIGetLimits limits;
    limits.hardware_threads = hardware_threads;
    // On the controller's thread, as the presenter runs it: each job starts uncancelled.
    request_.media_generation = controller_.CurrentMediaGeneration();
    // The job holds references to limits and the request, so Run must not return before the worker
    // has stopped; the loop below sees to that.
    EXPECT_TRUE(controller_.StartWorker([&] { player_core::RunRozoziZIGetWorker(request_, worker_, limits); }));
    while (controller_.IsWorkerRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Taken only after the worker has ended, so the last status and the request to open the movie
    // are included.
    return controller_.TakePendingUpdates();
  }

  // Lists folders as well as files, relative to the given one. A directory is read in no fixed
  // order, hence the sort; it goes by byte value, so capitals come before small letters.
  static std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      names.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string LastStatus(const std::vector<player_core::RozoziZIUpdate>& updates) {
    std::string status = "<none>";
    for (const auto& u : updates) {
      if (u.kind == player_core::kRozoziZISetText && u.control == "LRozoziZIStatus") status = Utf8(u.text);
    }
    return status;
  }

  void ExpectTheNewMovie(const fs::path& copy, const fs::path& voice, const std::vector<player_core::RozoziZIUpdate>& updates) {
    const auto old_audio = AudioStreams(source_);
    const auto new_audio = AudioStreams(copy);
    // The test stops here if the count is wrong, because front() on an empty list would be
    // undefined.
    ASSERT_EQ(new_audio.size(), old_audio.size() + 1) << "one more audio track";
    auto first = new_audio.front();
    // The new track comes first in the file, and its language is the three-letter form of the
    // request's "pl".
    EXPECT_EQ(first["tag:language"], "pol");
    EXPECT_EQ(first["tag:title"], "Tolvane VUV");
    EXPECT_EQ(first["disposition:default"], "1");
    EXPECT_EQ(first["channels"], "6") << "the 5.1 track's layout";
    EXPECT_NEAR(Duration(copy), Duration(source_), 0.04) << "within one frame";
    // The comparison is wrapped in EXPECT_TRUE so that a mismatch does not print whole files.
    // Equal bytes also show that the "OK-2|" prefix was taken off.
    EXPECT_TRUE(test::ReadAll(voice) == fake_.Voice(60, kVoiceText)) << "the voice file is the served MP3";
    const player_core::RozoziZIUpdate* open = nullptr;
    for (const auto& u : updates) {
      if (u.kind == player_core::kRozoziZIOpenMediaAtTime) open = &u;
    }
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(Utf8(open->text), copy.string());
    // The new movie opens at the position the request was made from.
    EXPECT_EQ(open->time_ms, 4321);
  }

  // The body of a destructor runs before the members go, so the instance is released first. No job
  // is left by then, as Run waits for its worker.
  ~VoiceInsertionTest() override { vlc_lib::ReleaseInstance(instance_); }

  libvlc_instance_t* instance_;
  test::TempDir dir_;
  lector_test::FakeVoiceService fake_;
  player_core::RozoziZIController controller_;
  player::platform::PosixTempScope scope_;
  CancellingWorker worker_;
  player_core::RozoziZIRequest request_;
  fs::path source_, movie_;
};

TEST_F(VoiceInsertionTest, InOnePartBesideTheMovieWithoutTouchingAUsersWorkFile) {
  // This file has the name of one of the job's work files, so the job must neither overwrite it
  // nor delete it in its clean-up.
  dir_.Write("Tolvane_SourceAudio.mka", "the user's own file");
  // One hardware thread leaves room for a single part, although 70 s would allow two.
  const auto updates = Run(1);
  ASSERT_EQ(LastStatus(updates), "Gotowe!");
  ExpectTheNewMovie(dir_.path() / "film_TTS.mkv", dir_.path() / "film_TolvaneAIVoice.mp3", updates);
  EXPECT_EQ(test::ReadAll(dir_.path() / "Tolvane_SourceAudio.mka"), "the user's own file");
  EXPECT_EQ(FilesIn(dir_.path()), (std::vector<std::string>{"Tolvane_SourceAudio.mka", "film.mkv", "film.srt",
                                                            "film_TTS.mkv", "film_TolvaneAIVoice.mp3"}));
  EXPECT_TRUE(test::ReadAll(movie_) == test::ReadAll(source_)) << "the user's movie is never written";
}

TEST_F(VoiceInsertionTest, InTwoPartsIntoAnExportFolder) {
  const fs::path root = dir_.path() / "exports";
  fs::create_directory(root);
  request_.export_root = Wide(root.string());
  // Three threads less one allow two parts, and so do 70 s at 30 s each.
  const auto updates = Run(3);
  ASSERT_EQ(LastStatus(updates), "Gotowe!");
  ExpectTheNewMovie(root / "film" / "film_TTS.mkv", root / "film" / "film_TolvaneAIVoice.mp3", updates);
  // The folder is named after the movie and appears in the list itself; beyond it only the two
  // results may exist.
  EXPECT_EQ(FilesIn(root), (std::vector<std::string>{"film", "film/film_TTS.mkv", "film/film_TolvaneAIVoice.mp3"}));
  EXPECT_TRUE(fs::is_empty(scope_.path())) << "no work file is left in the private folder";
}

TEST_F(VoiceInsertionTest, ACancelOrAFailingStepLeavesNoWorkFile) {
  // The voice is fetched before the steps that are broken off here, so it is already complete and
  // stays, while film_TTS.mkv must not appear.
  const std::vector<std::string> kept = {"film.mkv", "film.srt", "film_TolvaneAIVoice.mp3"};
  // The first two cases cancel while the track is extracted and while the new one is added. The
  // third does not cancel but asks for track 7, which a movie with tracks 0 and 1 does not have.
  const struct {
    const wchar_t* cancel_on;
    int32_t audio_track;
    const char* status;
  } cases[] = {
      {L"Wyodrębniam wybraną ścieżkę dźwiękową...", 1, "Wyodrębniam wybraną ścieżkę dźwiękową..."},
      {L"Dodaję nową ścieżkę dźwiękową do pliku z filmem...", 1, "Dodaję nową ścieżkę dźwiękową do pliku z filmem..."},
      {L"", 7, "Błąd: Błąd zapisu kontenera filmu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    worker_.cancel_on_status = c.cancel_on;
    request_.audio_track_index = c.audio_track;
    const auto updates = Run(1);
    // A failure is told in the program's own words alone, without the library's.
    if (*c.cancel_on == L'\0') {
      EXPECT_EQ(LastStatus(updates), c.status);
    } else {
      // After a cancel the status that set it off is still the last one, so nothing is reported
      // afterwards. Only its beginning is compared, which allows for text added behind it.
      EXPECT_TRUE(LastStatus(updates).starts_with(c.status)) << LastStatus(updates);
    }
    EXPECT_EQ(FilesIn(dir_.path()), kept) << "only the whole voice stays beside the movie";
    EXPECT_TRUE(fs::is_empty(scope_.path()));
  }
}

}  // namespace
