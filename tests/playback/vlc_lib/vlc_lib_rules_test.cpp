// The pure rules of the playback-library layer: locations, URIs, options, states, time
// points, the video filter chain, track names and ids, language codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "playback/vlc_lib/playback_instance_options.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "playback/vlc_lib/vlc_lib_private.h"

namespace {

using namespace vlc_lib;

// One letter before the colon is a drive, so "C:a" stays a path while "ab:" is already a location,
// even with nothing after it. The scheme must begin with an ASCII letter and may go on with
// digits, plus, minus and dot; a space or slash before the colon makes the text a path.
TEST(VlcLibLocations, SchemeOfTwoOrMoreCharactersMakesALocation) {
  const struct {
    const wchar_t* text;
    bool location;
  } cases[] = {
      {L"C:\\Filmy\\a.mkv", false}, {L"C:a", false},         {L"/Users/x/a.mkv", false},
      {L"a", false},                {L"rtsp://x/y", true},   {L"cdda:///dev/disk2", true},
      {L"ab:", true},               {L":x", false},          {L"1ab:x", false},
      {L"a b:x", false},            {L"a/b:x", false},       {L"svn+ssh://h", true},
      {L"x-y.z:rest", true},        {L"\u017Cab:x", false},  {L"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsMediaLocationUri(c.text), c.location) << c.text;
}

// The path is turned into UTF-8 first and then escaped byte by byte, so the one letter U+017C
// becomes "%C5%BC". The percent sign must be escaped too, or "100%" would be misread when the URI
// is decoded.
TEST(VlcLibLocations, FileUrisArePercentEncodedPaths) {
  // A drive path gets a leading slash and its backslashes turned round, and the server of a
  // network path becomes the host of the URI. A lone surrogate has no UTF-8 form, so that path
  // gives an empty string, as an empty path does.
  const struct {
    const wchar_t* path;
    const char* uri;
  } cases[] = {
      {L"/a b/\u017C.srt", "file:///a%20b/%C5%BC.srt"},
      {L"C:\\a b\\c.srt", "file:///C:/a%20b/c.srt"},
      {L"\\\\srv\\share\\x", "file://srv/share/x"},
      {L"rel/x", "file:///rel/x"},
      {L"/x/100%#?.srt", "file:///x/100%25%23%3F.srt"},
      {L"/keep-._~:/a", "file:///keep-._~:/a"},
      // A POSIX name may hold a backslash: it is part of the name, not a separator.
      {L"/films/a\\b.srt", "file:///films/a%5Cb.srt"},
      {L"", ""},
      {L"/bad\xD800", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileUriFromPath(c.path), c.uri) << c.uri;
}

// Only a cdda location is split at the "@"; an http address keeps it as part of its text. Tracks
// count from 1, so "@0" and "@00" are refused along with an empty or non-numeric suffix.
TEST(VlcLibLocations, AudioCdTrackSuffix) {
  const struct {
    const char* location;
    bool valid;
    const char* cut;
    const char* track;
  } cases[] = {
      {"cdda:///dev/disk2@3", true, "cdda:///dev/disk2", "3"},
      {"cdda:///dev/disk2@12", true, "cdda:///dev/disk2", "12"},
      {"cdda:///dev/disk2", true, "cdda:///dev/disk2", ""},
      {"cdda:///dev/disk2@0", false, "", ""},
      {"cdda:///dev/disk2@00", false, "", ""},
      {"cdda:///dev/disk2@x3", false, "", ""},
      {"cdda:///dev/disk2@", false, "", ""},
      {"http://host/a@3", true, "http://host/a@3", ""},
  };
  for (const auto& c : cases) {
    const auto split = SplitCddaTrack(c.location);
    ASSERT_EQ(split.has_value(), c.valid) << c.location;
    // An invalid location gives no value, so there is nothing to compare. A valid one without a
    // suffix does give a value, with an empty track.
    if (!split) continue;
    EXPECT_EQ(split->location, c.cut);
    EXPECT_EQ(split->track, c.track);
  }
}

// The choice of hardware decoding leaves the argument list and comes back as a flag beside it. The
// newer option names must not remain among the arguments.
TEST(VlcLibOptions, NewerLibraryOptionsAreMappedOrDropped) {
  const auto mapped = MapInstanceOptions(ConfiguredInstanceOptions());
  EXPECT_TRUE(mapped.hardware_decoding);
  for (const auto& arg : mapped.args) {
    EXPECT_NE(arg, "--hw-dec");
    EXPECT_NE(arg, "--videotoolbox-hw-decoder-only");
  }
  // The order of the arguments is kept at the front: "--ignore-config" is still the first one
  // after the mapping.
  EXPECT_EQ(mapped.args.front(), "--ignore-config");
  EXPECT_NE(std::find(mapped.args.begin(), mapped.args.end(), "--avcodec-hw=none"), mapped.args.end());
  // A linked Matroska segment never makes the reader open the other files of its folder.
  for (const bool software : {false, true}) {
    const auto args = MapInstanceOptions(tl::platform::PlaybackInstanceOptions(software, false)).args;
    EXPECT_NE(std::find(args.begin(), args.end(), "--no-mkv-preload-local-dir"), args.end());
  }
  // The negative form of the option is recognised too and turns the flag off.
  EXPECT_FALSE(MapInstanceOptions({"--ignore-config", "--no-hw-dec"}).hardware_decoding);
  // For a single media option, an empty string means that it is to be dropped. This holds for both
  // values of the option, while options that need no mapping come back unchanged.
  EXPECT_EQ(platform::MapMediaOption(":hw-dec=1"), "");
  EXPECT_EQ(platform::MapMediaOption(":hw-dec=0"), "");
  EXPECT_EQ(platform::MapMediaOption(":start-paused"), ":start-paused");
  EXPECT_EQ(platform::MapMediaOption(":file-caching=300"), ":file-caching=300");
}

// Our threading of very large pictures and our frames for Dirac go ahead of the first software
// decoder, which reads them when it opens; our text and ASS subtitle decoders ahead of VLC's,
// which they have inside.
TEST(VlcLibOptions, VlcsOwnAv1DecoderGoesAheadOfFfmpegsAndOurSubtitleDecodersAheadOfVlcs) {
  // An entry is added only where it is not named yet, and the caller's own order wins:
  // "avcodec,dav1d" keeps dav1d last, and "libass,tolvane_ass" stays as it is. The entries tied to
  // avcodec appear only when avcodec is in the list, so "libass,any" gains nothing but
  // tolvane_ass.
  const struct {
    const char* option;
    const char* mapped;
  } cases[] = {
      {"--codec=videotoolbox,tolvane_vt_avcodec,avcodec,libass,subsdec,any",
       "--codec=tolvane_frame_times,videotoolbox,tolvane_vt_avcodec,tolvane_threads,tolvane_dirac,dav1d,tolvane_sound_pieces,avcodec,"
       "tolvane_ass,libass,tolvane_subs,subsdec,any"},
      {"--codec=avcodec,libass,subsdec,any",
       "--codec=tolvane_frame_times,tolvane_threads,tolvane_dirac,dav1d,tolvane_sound_pieces,avcodec,tolvane_ass,libass,tolvane_subs,"
       "subsdec,any"},
      {"--codec=avcodec", "--codec=tolvane_frame_times,tolvane_threads,tolvane_dirac,dav1d,tolvane_sound_pieces,avcodec"},
      {"--codec=dav1d,avcodec,any",
       "--codec=tolvane_frame_times,tolvane_threads,tolvane_dirac,dav1d,tolvane_sound_pieces,avcodec,any"},
      {"--codec=avcodec,dav1d", "--codec=tolvane_frame_times,tolvane_threads,tolvane_dirac,tolvane_sound_pieces,avcodec,dav1d"},
      {"--codec=tolvane_threads,avcodec", "--codec=tolvane_frame_times,tolvane_threads,tolvane_dirac,dav1d,tolvane_sound_pieces,avcodec"},
      {"--codec=tolvane_dirac,tolvane_threads,avcodec",
       "--codec=tolvane_frame_times,tolvane_dirac,tolvane_threads,dav1d,tolvane_sound_pieces,avcodec"},
      {"--codec=libass,any", "--codec=tolvane_ass,libass,any"},
      {"--codec=subsdec,tolvane_subs", "--codec=subsdec,tolvane_subs"},
      {"--codec=libass,tolvane_ass", "--codec=libass,tolvane_ass"},
  };
  for (const auto& c : cases) {
    const auto mapped = MapInstanceOptions({"--ignore-config", c.option});
    // The whole option string is compared, so a wrong order, a repeated decoder or a missing one
    // each fail the row.
    EXPECT_NE(std::find(mapped.args.begin(), mapped.args.end(), c.mapped), mapped.args.end()) << c.option;
  }
}

// The count is a quarter of the cores, but at least two and never more than there are cores. Four
// cores give a quarter of 1, raised to 2; twelve give 3; a single core stays at 1. Zero cores,
// which the standard library reports when it cannot tell, give 0.
TEST(VlcLibOptions, Av1DecoderKeepsToAFewThreadsUnlessTheOptionsSayOtherwise) {
  const struct {
    unsigned cores;
    unsigned threads;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {4, 2}, {8, 2}, {12, 3}, {16, 4}, {64, 16}};
  for (const auto& c : cases) EXPECT_EQ(Av1DecoderThreads(c.cores), c.threads) << c.cores;

  // The options are counted by their prefix, whatever the value, so a default added beside a value
  // already given would show as two.
  const auto count = [](const std::vector<std::string>& args) {
    return std::count_if(args.begin(), args.end(),
                         [](const std::string& a) { return a.rfind("--dav1d-thread-frames", 0) == 0; });
  };
  const auto configured = MapInstanceOptions(ConfiguredInstanceOptions()).args;
  EXPECT_EQ(count(configured), 1);
  // The expected value is worked out from the cores of the machine running the test, so it holds
  // on any of them.
  const std::string own = "--dav1d-thread-frames=" + std::to_string(Av1DecoderThreads(std::thread::hardware_concurrency()));
  EXPECT_NE(std::find(configured.begin(), configured.end(), own), configured.end());
  // A value given by the caller stays as it is, and no default is put beside it.
  const auto given = MapInstanceOptions({"--ignore-config", "--dav1d-thread-frames=7"}).args;
  EXPECT_EQ(count(given), 1);
  EXPECT_NE(std::find(given.begin(), given.end(), "--dav1d-thread-frames=7"), given.end());
}

TEST(VlcLibOptions, SoundGoesThroughSoxUnlessTheOptionsNameAResampler) {
  // All matching options are collected, not just the first, so comparing the whole list also
  // catches a second resampler added next to the caller's.
  const auto resamplers = [](const std::vector<std::string>& args) {
    std::vector<std::string> found;
    for (const auto& a : args) {
      if (a.rfind("--audio-resampler", 0) == 0) found.push_back(a);
    }
    return found;
  };
  for (const bool software : {false, true}) {
    EXPECT_EQ(resamplers(MapInstanceOptions(tl::platform::PlaybackInstanceOptions(software, false)).args),
              std::vector<std::string>{"--audio-resampler=soxr,any"});
  }
  EXPECT_EQ(resamplers(MapInstanceOptions({"--ignore-config", "--audio-resampler=speex_resampler"}).args),
            std::vector<std::string>{"--audio-resampler=speex_resampler"});
}

// The mapping is not one to one: buffering and playing both become 2, and stopped and ended both
// become 4. No library state gives 5, and an error gives 6.
TEST(VlcLibStates, LibraryStatesMapToTheLayersNumbers) {
  // libvlc 3: nothing 0, opening 1, buffering 2, playing 3, paused 4, stopped 5, ended 6, error 7.
  const int want[] = {0, 1, 2, 2, 3, 4, 4, 6};
  // The array is indexed by the library's own state number, so the order of its entries is part of
  // the test.
  for (int s = 0; s < 8; ++s) EXPECT_EQ(StateFromVlc3(s), want[s]) << s;
}

TEST(VlcLibTimePoints, RunAtTheRateAndStopWhenFrozen) {
  // The values are position, rate, time, length and the system date of the report, with times in
  // microseconds. Half a second after the report, at double rate, the time has moved on by 1 s:
  // from 1000000 to 2000000, which is half of the 4 s length.
  TimePoint point{0.25, 2.0, 1000000, 4000000, 5000000};
  int64_t t = 0;
  double p = 0;
  ASSERT_TRUE(InterpolateTimePoint(point, 5500000, &t, &p));
  EXPECT_EQ(t, 2000000);
  EXPECT_DOUBLE_EQ(p, 0.5);
  // Half a second at double rate would lead from 3.5 s to 4.5 s, past the 4 s length, so both the
  // time and the position stop at the end.
  const TimePoint nearTheEnd{0.875, 2.0, 3500000, 4000000, 5000000};
  ASSERT_TRUE(InterpolateTimePoint(nearTheEnd, 5500000, &t, &p));
  EXPECT_EQ(t, 4000000) << "capped at the length";
  EXPECT_DOUBLE_EQ(p, 1.0);
  // No report for long: the library's input stands (a reader waiting for a disk), and so does
  // the time, a report's gap past the last one.
  ASSERT_TRUE(InterpolateTimePoint(point, 9000000, &t, &p));
  // Four seconds have passed since the report, but only the gap is counted. The limit applies to
  // the elapsed clock time before the rate multiplies it, hence twice the gap.
  EXPECT_EQ(t, 1000000 + 2 * kReportGapUs);
  // The frozen date takes the clock out of the sum, so the stored time and position come back
  // whatever the current time is.
  point.system_date_us = kFrozenDate;
  ASSERT_TRUE(InterpolateTimePoint(point, 9000000, &t, &p));
  EXPECT_EQ(t, 1000000);
  EXPECT_DOUBLE_EQ(p, 0.25);
}

TEST(VlcLibTimePoints, SmallStepsBackAreJitterLargeOnesAreJumps) {
  // Reported at date 0 with a time of 1 s and normal rate, this point makes the later sums easy:
  // its running time is 1 s plus the current date.
  const TimePoint running{0.0, 1.0, 1000000, 10000000, 0};
  // At 300 ms the point runs at 1.3 s; a report of 1.25 s is jitter, 1.4 s is ahead.
  EXPECT_EQ(AdvanceTimePoint(running, true, 1250000, 10000000, 1.0, 300000).time_us, 1300000);
  // A report ahead of the running time is taken at once, since moving forward never looks like a
  // step back.
  EXPECT_EQ(AdvanceTimePoint(running, true, 1400000, 10000000, 1.0, 300000).time_us, 1400000);
  // Far behind: a real jump (e.g. the library looped), taken as reported.
  EXPECT_EQ(AdvanceTimePoint(running, true, 100000, 10000000, 1.0, 300000).time_us, 100000);
  // A frozen or missing point never holds a report back.
  TimePoint frozen = running;
  // A frozen point has no running time to compare with, so even a report half a second behind the
  // stored time is accepted.
  frozen.system_date_us = kFrozenDate;
  EXPECT_EQ(AdvanceTimePoint(frozen, true, 500000, 10000000, 1.0, 300000).time_us, 500000);
  EXPECT_EQ(AdvanceTimePoint(running, false, 500000, 10000000, 1.0, 300000).time_us, 500000);
  // The new point is dated with the current time, so the next interpolation starts from this
  // report. Its position is worked out from the time, 1.4 s of 10 s.
  const TimePoint next = AdvanceTimePoint(running, true, 1400000, 10000000, 1.0, 300000);
  EXPECT_EQ(next.system_date_us, 300000);
  EXPECT_DOUBLE_EQ(next.position, 0.14);
}

TEST(VlcLibTimePoints, AMediaOfFewPicturesRunsOnBetweenItsReportsAndNeverBackOverOneThatStands) {
  // A picture every 2 s and no sound: the library reports as seldom, and the time runs on
  // between the reports, half as long again as the pace before it stops.
  EXPECT_EQ(ReportGapUs(0), kReportGapUs);
  // One and a half times 40000 is 60000, less than the usual gap, which serves as the lower limit.
  EXPECT_EQ(ReportGapUs(40000), kReportGapUs) << "25 pictures a second";
  EXPECT_EQ(ReportGapUs(2000000), 3000000);
  // The sixth value is the gap this point may run without a new report: 3 s for pictures 2 s
  // apart.
  TimePoint point{0.0, 1.0, 4000000, 20000000, 0, ReportGapUs(2000000)};
  int64_t t = 0;
  // The 1.9 s since the report lie within the gap and count in full, so 4 s becomes 5.9 s. The
  // position is not wanted here, and a null pointer for it is accepted.
  ASSERT_TRUE(InterpolateTimePoint(point, 1900000, &t, nullptr));
  EXPECT_EQ(t, 5900000) << "on till the next report";
  // Nine seconds have passed, but the point may run for only three of them, so it stands at 7 s.
  ASSERT_TRUE(InterpolateTimePoint(point, 9000000, &t, nullptr));
  EXPECT_EQ(t, 7000000) << "no report for longer than the pace: the input stands";

  // The reader at the end of such a media reports the same time again while the pictures it
  // read play out: the time keeps running from where it is, never back, as far as its gap
  // runs past that report, and there it stands.
  const int64_t gap = ReportGapUs(2000000);
  // After half a second the point runs at 4.5 s, while the report still says 4 s. That is behind
  // by less than the gap, so the running time is kept.
  TimePoint standing = AdvanceTimePoint(point, true, 4000000, 20000000, 1.0, 500000, gap);
  EXPECT_EQ(standing.time_us, 4500000);
  // The same report comes every half second, and each one gives the point a new date. The gap must
  // therefore be measured from the reported time of 4 s; counted from the newest date it would
  // begin afresh with every report, and the time would never stop.
  for (int64_t now = 1000000; now <= 6000000; now += 500000) {
    const int64_t before = standing.time_us;
    standing = AdvanceTimePoint(standing, true, 4000000, 20000000, 1.0, now, gap);
    EXPECT_GE(standing.time_us, before) << now;
  }
  // The loop's last step was at 6 s, and half a second later the time is still 7 s, the report
  // plus its gap of 3 s.
  ASSERT_TRUE(InterpolateTimePoint(standing, 6500000, &t, nullptr));
  EXPECT_EQ(t, 4000000 + gap) << "as far as a gap past the standing report";
  // A report further behind than that is a jump the library made, taken as it is.
  EXPECT_EQ(AdvanceTimePoint(standing, true, 500000, 20000000, 1.0, 6500000, gap).time_us, 500000);
  // No bound: a held end runs on to the length.
  const TimePoint toTheEnd{0.0, 1.0, 18000000, 20000000, 0, kNoGap, -1};
  // From 18 s, one and a half seconds lead to 19.5 s. Nine seconds would lead to 27 s, so with no
  // gap to stop it only the length of 20 s does.
  ASSERT_TRUE(InterpolateTimePoint(toTheEnd, 1500000, &t, nullptr));
  EXPECT_EQ(t, 19500000);
  ASSERT_TRUE(InterpolateTimePoint(toTheEnd, 9000000, &t, nullptr));
  EXPECT_EQ(t, 20000000);
}

// The old transform is taken out wherever it stands and the new one goes to the end, while the
// other filters keep their order. An empty transform only removes.
TEST(VlcLibFilterChain, TransformIsReplacedAndOtherFiltersKept) {
  // Colons inside braces do not separate filters, so the options of "scene" stay whole. Names are
  // compared in full, which keeps "transformer", and spaces before a name are ignored in that
  // comparison but kept on filters that stay. Empty entries between colons are dropped.
  const struct {
    const char* current;
    const char* transform;
    const char* want;
  } cases[] = {
      {"adjust:transform{type=90}:sharpen", "hflip", "adjust:sharpen:transform{type=hflip}"},
      {"adjust:transform{type=90}:sharpen", "", "adjust:sharpen"},
      {"", "90", "transform{type=90}"},
      {"", "", ""},
      {"::adjust::", "", "adjust"},
      {"  transform {type=180}:gradfun", "vflip", "gradfun:transform{type=vflip}"},
      {"transformer:transform", "", "transformer"},
      {"scene{a=1:b=2}:transform{type=90}", "270", "scene{a=1:b=2}:transform{type=270}"},
      {" adjust", "", " adjust"},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildVideoFilterChain(c.current, c.transform), c.want) << c.current;
}

// Only the texts differ between the cases. The picture fields keep their defaults, so a test of
// video details sets them itself, starting with has_video.
RawTrack Raw(const wchar_t* name, const wchar_t* language, const wchar_t* description = L"") {
  RawTrack raw;
  raw.id = "x";
  raw.name = name;
  raw.language = language;
  raw.description = description;
  return raw;
}

// Type 0 is audio and 2 is subtitle. The track's own name comes first, with the language in
// brackets unless it says the same; without a name the language or the description is used, and
// failing those a number. The index counts from 0, so index 2 gives "Audio #3".
TEST(VlcLibTrackNames, AudioAndSubtitleNamesCarryTheLanguage) {
  const struct {
    RawTrack raw;
    int type;
    size_t index;
    const wchar_t* name;
  } cases[] = {
      {Raw(L"Polski", L"polski"), 0, 0, L"Polski"},
      {Raw(L"Polski", L"pol"), 0, 0, L"Polski (pol)"},
      {Raw(L"", L""), 0, 2, L"Audio #3"},
      {Raw(L"", L"eng"), 0, 0, L"eng"},
      {Raw(L"", L"", L"Commentary"), 0, 0, L"Commentary"},
      {Raw(L"", L""), 2, 0, L"Subtitle #1"},
      {Raw(L"\u0141\u00D3D\u0179", L"\u0142\u00F3d\u017A"), 2, 0, L"\u0141\u00D3D\u0179"},
  };
  // The last row compares Polish letters beyond ASCII in capitals and small letters, so the check
  // for a repeated language must ignore case there as well.
  for (const auto& c : cases) EXPECT_EQ(MakeTrackInfo(c.raw, c.type, c.index).name, c.name) << c.name;
}

// The picture size is added only to a made-up name; a track with a name of its own, such as
// "Main", is shown without it.
TEST(VlcLibTrackNames, VideoNamesAndAspect) {
  RawTrack video = Raw(L"", L"");
  video.has_video = true;
  video.width = 1920;
  video.height = 1080;
  EXPECT_EQ(MakeTrackInfo(video, 1, 0).name, L"Video #1 (1920x1080)");
  video.name = L"Main";
  EXPECT_EQ(MakeTrackInfo(video, 1, 0).name, L"Main");

  RawTrack pal = Raw(L"", L"");
  pal.has_video = true;
  pal.width = 720;
  pal.height = 576;
  // The pixels are not square: 720 by 576 alone is 1.25, and the factor 16/11 widens it to about
  // 1.82.
  pal.sar_num = 16;
  pal.sar_den = 11;
  pal.frame_rate_num = 25;
  pal.frame_rate_den = 1;
  TrackInfo info = MakeTrackInfo(pal, 1, 0);
  EXPECT_NEAR(info.aspect_ratio, 720.0 / 576.0 * 16.0 / 11.0, 1e-5);
  EXPECT_DOUBLE_EQ(info.frame_rate, 25.0);
  // Zeros mean that the file does not say. The pixels are then taken as square, which leaves 1.25,
  // and the frame rate becomes 0 instead of a division by zero.
  pal.sar_num = pal.sar_den = 0;
  pal.frame_rate_den = 0;
  info = MakeTrackInfo(pal, 1, 0);
  EXPECT_FLOAT_EQ(info.aspect_ratio, 1.25f);
  EXPECT_DOUBLE_EQ(info.frame_rate, 0.0);
  // Without has_video the name carries no size, and index 4 gives number 5.
  RawTrack no_details = Raw(L"", L"");
  EXPECT_EQ(MakeTrackInfo(no_details, 1, 4).name, L"Video #5");
}

// The mark is looked for in the name and in the description, whatever the case, and in Polish as
// well as English. "Enforcement" shares only the stem "force" and must not count.
TEST(VlcLibTrackNames, ForcedFromNameOrDescription) {
  const struct {
    RawTrack raw;
    bool forced;
  } cases[] = {
      {Raw(L"Polish [Forced]", L""), true},
      {Raw(L"", L"", L"Napisy wymuszone"), true},
      {Raw(L"Enforcement", L""), false},
      {Raw(L"FORCED", L""), true},
      {Raw(L"Polski", L"pol"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeTrackInfo(c.raw, 2, 0).forced, c.forced) << c.raw.name;
}

// An external track id is the MD5 of the file's URI in 32 hex digits, then the kind and number. A
// plain "spu/3" lacks the digest and a bare digest lacks the rest, so neither counts as external.
TEST(VlcLibTrackIds, ExternalIdsStartWithTheMd5OfTheFileUri) {
  const std::string uri = "file:///a%20b/%C5%BC.srt";
  const std::string digest = Md5Hex(uri);
  ASSERT_EQ(digest.size(), 32u);
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  const std::string id = digest + "/spu/3";
  EXPECT_TRUE(IsExternalTrackId(id));
  EXPECT_FALSE(IsExternalTrackId("spu/3"));
  EXPECT_FALSE(IsExternalTrackId(digest));
  EXPECT_TRUE(SubtitleTrackMatchesUri(id, uri));
  EXPECT_FALSE(SubtitleTrackMatchesUri(id, "file:///other.srt"));
  // One digit short of a digest, the id must be refused before any comparison of 32 characters.
  EXPECT_FALSE(SubtitleTrackMatchesUri(digest.substr(0, 31), uri));
  // The path is first turned into its URI, and that is hashed. One byte escaped differently would
  // change the whole digest, so the escaping rules tested above also decide whether a subtitle
  // file is found again.
  EXPECT_TRUE(SubtitleTrackMatchesFile(id, L"/a b/\u017C.srt"));
  EXPECT_FALSE(SubtitleTrackMatchesFile(id, L""));
  EXPECT_FALSE(SubtitleTrackMatchesFile("spu/3", L"/a b/\u017C.srt"));

  // The kind is passed as a number (0 audio, 1 video, 2 subtitle) and must agree with the word in
  // the id. Zero is a valid stream number, as in "video/0", so failure needs an empty optional.
  EXPECT_EQ(EsIdFromTrackId("audio/1", 0), 1);
  EXPECT_EQ(EsIdFromTrackId("video/0", 1), 0);
  // The digest in front is skipped, and the number is read from the end of the external id.
  EXPECT_EQ(EsIdFromTrackId(id, 2), 3);
  EXPECT_EQ(EsIdFromTrackId("audio/1", 2), std::nullopt);
  EXPECT_EQ(EsIdFromTrackId("spu/", 2), std::nullopt);
  // The whole rest after the slash must be a number; reading the 3 and ignoring the "x" would
  // accept a malformed id.
  EXPECT_EQ(EsIdFromTrackId("spu/3x", 2), std::nullopt);
}

// English names, two-letter codes and both three-letter forms of a language lead to one short
// code: "ger", "deu" and "German" all give "de". The outdated "iw" becomes "he".
TEST(VlcLibLanguage, NamesAndCodesGiveTheShortCode) {
  // A region is kept in lower case after a hyphen and an encoding after the dot is cut, so
  // "pl_PL.UTF-8" gives "pl-pl"; Norwegian "nb_NO" is reduced to plain "no". Languages without a
  // two-letter code keep three letters, as "fil" does, and text that is not recognised gives an
  // empty code.
  const struct {
    const wchar_t* text;
    const wchar_t* code;
  } cases[] = {
      {L"Polish", L"pl"}, {L"pol", L"pl"},       {L"pl", L"pl"},     {L"pt_BR", L"pt-br"},
      {L"ger", L"de"},    {L"deu", L"de"},       {L"German", L"de"}, {L"Flemish", L"nl"},
      {L"ENG", L"en"},    {L"nb_NO", L"no"},     {L"iw", L"he"},     {L"Achinese", L"ace"},
      {L"fil", L"fil"},   {L"pl_PL.UTF-8", L"pl-pl"},
      {L"", L""},         {L"Klingonish", L""},  {L"-x", L""},       {L"und", L"und"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrackLanguageCode(c.text), c.code) << c.text;
}

}  // namespace
