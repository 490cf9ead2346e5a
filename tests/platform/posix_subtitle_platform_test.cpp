/*
 * Exercises the POSIX subtitle platform against real files, FIFOs, links, environment variables
 * and a fake settings object. The fixture gives each of its tests a new platform and an empty
 * temporary folder, while the transcoding and instance tests run without it. Many tests walk a
 * table of cases under SCOPED_TRACE, so a failure names its case. Output vectors often start out
 * holding "old", which shows that a failed call empties its output rather than leaving earlier
 * bytes there.
 */
#include "platform/posix_subtitle_platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/locale_transcoding.h"
#include "tests/settings/fake_settings_services.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using player::platform::PosixSubtitlePlatform;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class SubtitlePlatformTest : public testing::Test {
 protected:
  std::wstring Path(const std::string& name) const { return (dir.path() / name).wstring(); }

  // Declared before the platform because members are built in this order and the platform's
  // constructor takes it. The language test changes it after construction and expects the platform
  // to see the new values.
  test::FakeSettingsServices settings;
  PosixSubtitlePlatform platform{settings, {}};
  test::TempDir dir;
};

const std::string kNew = "1\n00:00:01,000 --> 00:00:02,000\nNowe\n";

void Put(const fs::path& folder, const char* name, const std::string& bytes) {
  // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
  // store under test looks at them.
  std::ofstream(folder / name, std::ios::binary) << bytes;
}

// What lies at film.srt (and film.1.srt) before the store, where the bytes must end, and
// what film.srt must hold afterwards (nullopt: not a regular file, left as it was).
struct StoreCase {
  const char* what;
  std::function<void(const fs::path& folder)> arrange;
  const char* stored_name;
  std::optional<std::string> film_srt_after;
};

// The candidates are film.srt, then film.1.srt. A candidate is taken if nothing is there or if it
// is a regular file with exactly the new bytes; anything else moves the store on to the next
// number.
TEST_F(SubtitlePlatformTest, StoringTakesTheFirstNameThatIsFreeOrAlreadyHoldsTheBytes) {
  const StoreCase cases[] = {
      {"nothing there", [](const fs::path&) {}, "film.srt", kNew},
      {"an equal file", [](const fs::path& f) { Put(f, "film.srt", kNew); }, "film.srt", kNew},
      {"another file", [](const fs::path& f) { Put(f, "film.srt", "inne"); }, "film.1.srt", "inne"},
      {"a larger file with the same beginning",
       [](const fs::path& f) { Put(f, "film.srt", kNew + "więcej"); }, "film.1.srt",
       kNew + "więcej"},
      {"another file, then an equal numbered one",
       [](const fs::path& f) {
         // film.srt differs, so it is passed over; film.1.srt is equal, so the search ends there
         // and film.2.srt must not appear.
         Put(f, "film.srt", "inne");
         Put(f, "film.1.srt", kNew);
       },
       "film.1.srt", "inne"},
      {"a folder", [](const fs::path& f) { fs::create_directory(f / "film.srt"); }, "film.1.srt",
       std::nullopt},
      {"a FIFO", [](const fs::path& f) { mkfifo((f / "film.srt").c_str(), 0600); }, "film.1.srt",
       std::nullopt},
      {"a link to /dev/zero",
       [](const fs::path& f) { fs::create_symlink("/dev/zero", f / "film.srt"); }, "film.1.srt",
       std::nullopt},
      {"a dangling link",
       [](const fs::path& f) { fs::create_symlink(f / "elsewhere.srt", f / "film.srt"); },
       "film.1.srt", std::nullopt},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own folder, since files left by an earlier case would shift the
    // numbering.
    test::TempDir folder;
    const fs::path film = folder.path() / "film.srt";
    c.arrange(folder.path());
    // symlink_status looks at the link itself, so both link cases count as "not a file". Following
    // the dangling link in last_write_time would throw.
    const bool was_file = fs::is_regular_file(fs::symlink_status(film));
    const auto written_at = was_file ? fs::last_write_time(film) : fs::file_time_type();
    // Goes in as the wanted path and comes back as the path that was really used.
    std::wstring target = film.wstring();
    ASSERT_TRUE(platform.StoreSubtitleFile(L"/m/film.mkv", &target, Bytes(kNew)));
    EXPECT_EQ(target, (folder.path() / c.stored_name).wstring());
    EXPECT_EQ(test::ReadAll(folder.path() / c.stored_name), kNew);
    // Nothing else was written: no further numbered name, a link's target left alone, an
    // existing file never rewritten.
    EXPECT_FALSE(fs::exists(folder.path() / "film.2.srt"));
    // Opening film.srt for creation through the dangling link would make this file appear.
    EXPECT_FALSE(fs::exists(folder.path() / "elsewhere.srt"));
    // The nullopt cases must not be read back: the FIFO would block and /dev/zero never ends.
    if (c.film_srt_after) {
      EXPECT_EQ(test::ReadAll(film), *c.film_srt_after);
    }
    if (was_file) {
      // In the equal-file case a rewrite would leave the same content, so only the time stamp can
      // reveal it.
      EXPECT_EQ(fs::last_write_time(film), written_at);
    }
  }
}

TEST_F(SubtitlePlatformTest, StoringFailsWithoutTouchingTheDiskForAPathUtf8CannotCarry) {
  // 0xD800 is a lone surrogate, which has no UTF-8 form, so no file name can be made from this
  // path. The refusal must also leave the caller's target as it was.
  std::wstring target = Path("film") + std::wstring(1, static_cast<wchar_t>(0xD800)) + L".srt";
  const std::wstring asked = target;
  EXPECT_FALSE(platform.StoreSubtitleFile(L"", &target, Bytes(kNew)));
  EXPECT_EQ(target, asked);
  EXPECT_TRUE(fs::is_empty(dir.path()));
  // The folders nie/ma do not exist, and storing fails rather than creating them.
  std::wstring missing_folder = Path("nie/ma/film.srt");
  EXPECT_FALSE(platform.StoreSubtitleFile(L"", &missing_folder, Bytes(kNew)));
  EXPECT_FALSE(platform.StoreSubtitleFile(L"", nullptr, Bytes(kNew)));
}

TEST_F(SubtitlePlatformTest, StoringNumbersBeforeTheLastDotOfTheFileNameOnly) {
  // The dot is in the folder name and the file name has none. Numbering at the last dot of the
  // whole path would give "sezon.1.1/film"; the right result appends the number, "sezon.1/film.1".
  fs::create_directory(dir.path() / "sezon.1");
  dir.Write("sezon.1/film", "inne");
  std::wstring target = Path("sezon.1/film");
  ASSERT_TRUE(platform.StoreSubtitleFile(L"", &target, Bytes(kNew)));
  EXPECT_EQ(target, Path("sezon.1/film.1"));
}

// The maximum is inclusive: ten bytes pass with a limit of 10 and fail with 9. A link is judged by
// what it leads to, so link.srt is read and zero.srt is refused.
TEST_F(SubtitlePlatformTest, ReadingTakesOnlyARegularFileOfOneToTheMaximumBytes) {
  dir.Write("empty.srt", "");
  dir.Write("ten.srt", "0123456789");
  // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test.
  mkfifo((dir.path() / "fifo.srt").c_str(), 0600);
  fs::create_symlink("/dev/zero", dir.path() / "zero.srt");
  fs::create_symlink(dir.path() / "ten.srt", dir.path() / "link.srt");
  const struct {
    const char* name;
    uint64_t max;
    bool read;
  } cases[] = {
      {"empty.srt", 100, false}, {"ten.srt", 9, false}, {"ten.srt", 10, true},
      {"link.srt", 10, true},    {"fifo.srt", 100, false}, {"zero.srt", 100, false},
      {"missing.srt", 100, false}, {".", 100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " max " + std::to_string(c.max));
    std::vector<uint8_t> out = Bytes("old");
    EXPECT_EQ(platform.ReadWholeFile(Path(c.name), c.max, &out), c.read);
    EXPECT_EQ(out, c.read ? Bytes("0123456789") : std::vector<uint8_t>{});
  }
  EXPECT_FALSE(platform.ReadWholeFile(Path("ten.srt"), 100, nullptr));
}

TEST_F(SubtitlePlatformTest, ReadingAnUnreadableFileFails) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  dir.Write("locked.srt", "tekst");
  // Mode 0 denies reading even to the owner, yet the file can still be removed, as that depends on
  // the folder's permissions.
  chmod((dir.path() / "locked.srt").c_str(), 0);
  std::vector<uint8_t> out;
  EXPECT_FALSE(platform.ReadWholeFile(Path("locked.srt"), 100, &out));
  EXPECT_TRUE(out.empty());
}

TEST_F(SubtitlePlatformTest, WritingReplacesTheFile) {
  // The old text is longer than the new one, so a write that did not truncate would leave its tail
  // behind.
  dir.Write("film.srt", "stare i dłuższe");
  EXPECT_TRUE(platform.WriteSubtitleFile(L"", Path("film.srt"), Bytes("nowe")));
  EXPECT_EQ(test::ReadAll(dir.path() / "film.srt"), "nowe");
  EXPECT_FALSE(platform.WriteSubtitleFile(L"", L"", Bytes("nowe")));
}

TEST_F(SubtitlePlatformTest, Base64IsStrict) {
  // A last group of two characters carries 12 bits for one byte, leaving 4 over; three characters
  // carry 18 bits for two bytes, leaving 2. Those spare bits must be zero: R is 17 (010001) and F
  // is 5 (000101), so "TR==" and "TWF=" fail.
  const struct {
    const char* text;
    std::optional<std::string> bytes;
  } cases[] = {
      {"TWFu", "Man"},
      {"TWE=", "Ma"},
      {"TQ==", "M"},
      {"TW Fu\r\n\tTWE=", "ManMa"},  // blanks are skipped, also inside a group
      {"TWF=", std::nullopt},         // the third character's low bits are not zero
      {"TR==", std::nullopt},         // the second character's low bits are not zero
      {"TQ", std::nullopt},           // not a whole group
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"TQ==TWFu", std::nullopt},     // padding before the last group
      {"TQ=u", std::nullopt},         // a character after third-place padding
      {"TW\vFu", std::nullopt},       // a vertical tab is not skipped
      {"TW-u", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<uint8_t> out = Bytes("old");
    EXPECT_EQ(platform.DecodeBase64(c.text, &out), c.bytes.has_value());
    EXPECT_EQ(out, c.bytes ? Bytes(*c.bytes) : std::vector<uint8_t>{});
  }
  EXPECT_FALSE(platform.DecodeBase64("TWFu", nullptr));
}

// The RFC 4648 encoding, written plainly, to check the decoder on every tail length.
std::string EncodeBase64(const std::vector<uint8_t>& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    // Missing bytes count as zero, which keeps the spare bits zero as the strict decoder demands.
    // For "M" (0x4D) the group is 0x4D0000, giving indexes 19 and 16, so "TQ==".
    const uint32_t group = bytes[i] << 16 | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
    text += kAlphabet[group >> 18 & 63];
    text += kAlphabet[group >> 12 & 63];
    text += left > 1 ? kAlphabet[group >> 6 & 63] : '=';
    text += left > 2 ? kAlphabet[group & 63] : '=';
  }
  return text;
}

TEST_F(SubtitlePlatformTest, Base64DecodesWhatItsEncodingGivesForEveryLength) {
  std::vector<uint8_t> bytes;
  for (int length = 1; length <= 64; ++length) {
    // The array grows by one byte per round, so tails of one, two and three bytes take turns. The
    // cast wraps modulo 256: 237, then 274 becomes 18.
    bytes.push_back(static_cast<uint8_t>(length * 37 + 200));
    std::vector<uint8_t> out;
    ASSERT_TRUE(platform.DecodeBase64(EncodeBase64(bytes), &out)) << length;
    EXPECT_EQ(out, bytes) << length;
  }
}

TEST_F(SubtitlePlatformTest, LanguageNamesLookUpTheLowerCasedCodeThenTheFallbackThenTheCode) {
  settings.display_names = {{L"pt", L"portugalski"}, {L"de", L"niemiecki"}};
  // "pb" in lower case is looked up as "pt". "PB" misses that mapping, and since its lower-cased
  // form is not in the table, the fallback is used.
  EXPECT_EQ(platform.LocalizedLanguageName("pb", "Brazilian"), L"portugalski");
  EXPECT_EQ(platform.LocalizedLanguageName("PB", "Brazilian"), L"Brazilian");  // looks up "pb"
  EXPECT_EQ(platform.LocalizedLanguageName("DE", ""), L"niemiecki");
  EXPECT_EQ(platform.LocalizedLanguageName("XX", ""), L"xx");
  // The system code is returned with its case unchanged, while the Polish check accepts it in
  // upper case.
  settings.language_code = L"PL";
  EXPECT_EQ(platform.SystemIso639Language(), "PL");
  EXPECT_TRUE(platform.IsSystemLanguagePolish());
  settings.language_code = L"en";
  EXPECT_FALSE(platform.IsSystemLanguagePolish());
}

TEST(LocaleTranscoding, SubtitleCodeSetsBecomeUtf8AndBrokenBytesFail) {
  const std::string zazolc = "Za\xBF\xF3\xB3\xE6 g\xEA\x9C" "l\xB9";  // Windows-1250
  // The length is given because the text contains zero bytes, which would otherwise end it early.
  // The byte order mark selects little-endian and is absent from the result, whereas the UTF-8
  // mark in the next case is kept.
  const std::string bom_utf16 = std::string("\xFF\xFE" "Z\0a\0\x7C\x01", 8);  // "Zaż", UTF-16LE
  const struct {
    const char* from;
    std::string bytes;
    std::optional<std::string> utf8;
  } cases[] = {
      {"WINDOWS-1250", zazolc, "Zażółć gęślą"},
      {"UTF-16", bom_utf16, "Zaż"},
      {"UTF-8", "\xEF\xBB\xBFtekst", "\xEF\xBB\xBFtekst"},
      {"UTF-8", "z\xC5", std::nullopt},   // a truncated sequence
      {"UTF-8", "\xFF\xFE", std::nullopt},
      {"NO-SUCH-CODE-SET", "abc", std::nullopt},
      {"", "abc", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    std::vector<uint8_t> out = Bytes("old");
    const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
    EXPECT_EQ(player::platform::TranscodeBytes(c.from, "UTF-8", data, c.bytes.size(), &out),
              c.utf8.has_value());
    EXPECT_EQ(out, c.utf8 ? Bytes(*c.utf8) : std::vector<uint8_t>{});
  }
  // A long text outgrows the first output buffer.
  const std::string long_text(100000, '\xB9');
  std::vector<uint8_t> out;
  ASSERT_TRUE(player::platform::TranscodeBytes(
      "WINDOWS-1250", "UTF-16LE", reinterpret_cast<const uint8_t*>(long_text.data()),
      long_text.size(), &out));
  EXPECT_EQ(out.size(), 200000u);
}

TEST_F(SubtitlePlatformTest, LocaleBytesFollowTheEnvironmentsCodeSet) {
  const char* saved = std::getenv("LC_ALL");
  // Copied into a string because the setenv calls below may invalidate the pointer from getenv.
  const std::optional<std::string> restore = saved ? std::optional<std::string>(saved) : std::nullopt;
  // LC_ALL overrides the other locale variables. The same platform object is used after the later
  // change to "C", so the code set must be read anew and not kept from construction.
  setenv("LC_ALL", "C.UTF-8", 1);
  const std::string good = "Zażółć";
  EXPECT_EQ(platform.AnsiBytesToWide(reinterpret_cast<const uint8_t*>(good.data()), good.size()),
            L"Zażółć");
  const std::string bad = "Za\xBF";
  EXPECT_EQ(platform.AnsiBytesToWide(reinterpret_cast<const uint8_t*>(bad.data()), bad.size()), L"");
  EXPECT_EQ(platform.AnsiBytesToWide(nullptr, 3), L"");
  EXPECT_EQ(platform.WideToAnsiBytes(L"gęś"), Bytes("gęś"));
  EXPECT_TRUE(platform.WideToAnsiBytes(std::wstring(1, static_cast<wchar_t>(0xD800))).empty());
  // Plain ASCII cannot carry Polish letters: the conversion fails as a whole.
  setenv("LC_ALL", "C", 1);
  EXPECT_TRUE(platform.WideToAnsiBytes(L"gęś").empty());
  // The checks above are EXPECT, not ASSERT, so a failed one still reaches this restore and later
  // tests see the original environment.
  if (restore) {
    setenv("LC_ALL", restore->c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

TEST(PosixSubtitlePlatform, TheProgramsInstanceIsOneAndStoresInTheBackground) {
  const auto first = player::platform::GetPosixSubtitlePlatform();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, player::platform::GetPosixSubtitlePlatform());
  EXPECT_TRUE(first->CanWriteSubtitleInBackground());
  test::FakeSettingsServices settings;
  // An instance built directly refuses background writing, unlike the shared one.
  EXPECT_FALSE(PosixSubtitlePlatform(settings, {}).CanWriteSubtitleInBackground());
}

TEST(PosixSubtitlePlatform, RequestsGoThroughTheInjectedFunction) {
  std::string seen;
  // The lambda answers in place of the network: status 204 can only come from it, and the recorded
  // URL shows the request arrived unchanged.
  const auto platform = player::platform::CreatePosixSubtitlePlatform(
      [&](const player::platform::HttpRequest& request) {
        seen = std::string(request.url);
        player::platform::HttpResponse response;
        response.status = 204;
        return response;
      });
  player::platform::HttpRequest request;
  request.url = "http://127.0.0.1:1/x";
  EXPECT_EQ(platform->SendHttpRequest(request).status, 204);
  EXPECT_EQ(seen, "http://127.0.0.1:1/x");
}

}  // namespace
