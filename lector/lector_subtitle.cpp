/*
 * Prepares the subtitle for a voice-over job as a UTF-8 SubRip file in the temporary folder.
 * PrepareLectorSubtitle copies the external file or extracts a track, has the result normalised
 * and checked, and then makes the lyrics-free text and the hash from it. The lyrics filter splits
 * the text into cues, cuts passages between music notes and numbers the remaining cues anew.
 * Failures before the hash go through Fail, which shows a status and enables the button again.
 */
#include "lector/lector_subtitle.h"

#include <stdexcept>
#include <vector>

#include "lector/rozozi_zi_job_updates.h"
#include "lector/rozozi_zi_worker_platform.h"
#include "lector/sub_hash.h"
#include "lector/text_keys.h"
#include "playback/vlc_lib/vlc_lib_media_tools.h"
#include "settings/setup_form_names.h"

namespace player_core {
namespace {

// The playback library's code of Blu-ray PGS picture subtitles, "bdpg".
constexpr uint32_t kPgsCodec = 'b' | ('d' << 8) | ('p' << 16) | (static_cast<uint32_t>('g') << 24);
constexpr std::string_view kNoteSigns[] = {"\xE2\x99\xAA", "\xE2\x99\xAB"};  // ♪ ♫
// Both signs take three bytes in UTF-8. The offsets in DropSungPassages rely on it, so a sign of
// another length cannot simply be added to the list.
constexpr size_t kSignBytes = 3;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Where the next music-note sign starts at or after `from`; npos when none.
size_t FindSign(std::string_view text, size_t from) {
  // npos is the largest size_t, so a sign that is not found never wins the minimum.
  size_t best = std::string_view::npos;
  for (const auto sign : kNoteSigns) best = std::min(best, text.find(sign, from));
  return best;
}

// The lead and continuation structure only; overlong forms and surrogates are let through.
bool IsUtf8Structure(std::string_view bytes) {
  // Decides whether a file is taken as UTF-8 or converted from the ANSI code page. Plain ASCII and
  // an empty file pass.
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<uint8_t>(bytes[i]);
    size_t follow = 0;
    if (lead < 0x80) {
      follow = 0;
    } else if (lead >= 0xC0 && lead <= 0xDF) {
      follow = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      follow = 2;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
      follow = 3;
    } else {
      // A continuation byte with no lead before it, or a byte from 0xF8 up, ends here.
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (follow > bytes.size() - i - 1) return false;
    for (size_t k = 1; k <= follow; ++k) {
      const auto next = static_cast<uint8_t>(bytes[i + k]);
      if (next < 0x80 || next > 0xBF) return false;
    }
    i += follow + 1;
  }
  return true;
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// Something is left of the line once tags ("<...>"), spaces, tabs and dashes are gone.
bool HasSpokenText(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '<') {
      const size_t close = line.find('>', i + 1);
      // A "<" that is never closed is no tag and counts as spoken text.
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    if (c != ' ' && c != '\t' && c != '-') return true;
  }
  return false;
}

// Drops every passage from one sign through the next when something other than white
// space lies between them; true when anything was dropped.
bool DropSungPassages(std::string_view text, std::string& out) {
  // "♪ la ♪ Hi" becomes " Hi". Line breaks inside a passage do not end it, so a song line spread
  // over two rows of a cue goes as a whole.
  bool dropped = false;
  size_t pos = 0;
  while (true) {
    const size_t first = FindSign(text, pos);
    if (first == std::string_view::npos) break;
    const size_t second = FindSign(text, first + kSignBytes);
    if (second == std::string_view::npos) break;
    const std::string_view between = text.substr(first + kSignBytes, second - first - kSignBytes);
    if (between.find_first_not_of(" \t\r\n") != std::string_view::npos) {
      out.append(text.substr(pos, first - pos));
      pos = second + kSignBytes;
      dropped = true;
    } else {
      // Only white space lies between the two signs, so the first is kept and the second may open
      // the next passage: in "♪ ♪ la ♪" the part from the second sign on is dropped.
      out.append(text.substr(pos, first + kSignBytes - pos));
      pos = first + kSignBytes;
    }
  }
  // Whatever follows the last pair stays, including a sign that has no partner.
  out.append(text.substr(pos));
  return dropped;
}

// The lines are views into `text`, which must outlive them. A carriage return at the end is
// removed, so text rebuilt from them has plain line feeds; a final line feed adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

void Fail(const RozoziZIRequest& request) {
  // The picture-subtitle message fits only a track of the media itself; with an external file the
  // codec is not considered.
  const bool pgs = request.external_subtitle_path.empty() && request.subtitle_codec == kPgsCodec;
  QueueStatus(request, pgs ? lector_text_keys::kSubtitlePgsUnsupported : lector_text_keys::kSubtitleSrtOnly,
              kStatusRed);
  QueueSetEnabled(request, player_setup::core::setup_form::kBtnRozoziZIGet, true);
}

// A regular file of a sensible size: a FIFO, a folder or a huge file named like a
// subtitle is refused before anything reads it.
bool IsUsableSubtitleFile(const std::wstring& path) {
  RozoziZIWorkerPlatform& platform = WorkerPlatform();
  if (!platform.FileExists(path)) return false;
  try {
    return platform.GetFileSize(path) <= kMaxSubtitleFileBytes;
  } catch (const std::runtime_error&) {
    return false;  // vanished since: no subtitle to use
  }
}

bool IsSubRipFile(const std::wstring& path, std::string& text) {
  return NormalizeSubtitleFileToUtf8(path, text) && CheckSRT(text);
}

}  // namespace

bool HasMusicNoteSign(std::string_view text) { return FindSign(text, 0) != std::string_view::npos; }

bool NormalizeSubtitleFileToUtf8(const std::wstring& path, std::string& text) {
  text.clear();
  RozoziZIWorkerPlatform& platform = WorkerPlatform();
  if (!IsUsableSubtitleFile(path)) return false;
  std::vector<uint8_t> bytes;
  // The size is checked again on the bytes read, since the file may have grown after the first
  // check.
  if (!platform.ReadFileBytes(path, &bytes) || bytes.size() > kMaxSubtitleFileBytes) return false;
  std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The mark is left out of `text` only; a file that is already UTF-8 is not rewritten and keeps
  // it.
  if (raw.starts_with(kBom)) raw.remove_prefix(kBom.size());
  if (IsUtf8Structure(raw)) {
    text.assign(raw);
    return true;
  }
  const std::string utf8 = platform.WideToUtf8(platform.AnsiBytesToWide(bytes));
  // The converted text replaces the file's content, so the path must be one the caller may
  // overwrite. PrepareLectorSubtitle passes its temporary file.
  if (!platform.WriteFileBytes(path, std::vector<uint8_t>(utf8.begin(), utf8.end()))) return false;
  text = utf8;
  return true;
}

bool CheckSRT(std::string_view text) {
  std::string_view s = text;
  if (s.size() >= 3 && s.starts_with(kBom)) s.remove_prefix(kBom.size());
  // The first arrow must lie within the first 20 bytes. After "1", a line feed and "00:00:01,000 "
  // it is at 15.
  const size_t arrow = s.find("-->");
  if (arrow == std::string_view::npos || arrow > 20) return false;
  const auto number_at = [&](size_t at, std::string_view end) {
    return s.size() > at && (s[at] == '0' || s[at] == '1') && s.substr(at + 1, end.size()) == end;
  };
  // The first cue must be numbered 0 or 1, either at the very start or after one line break. A
  // text starting with "10" fails.
  return number_at(0, "\r\n") || number_at(0, "\n") || number_at(2, "\r\n") || number_at(1, "\n");
}

std::optional<std::string> SubtitleTextWithoutLyrics(std::string_view text) {
  if (!HasMusicNoteSign(text)) return std::nullopt;
  std::string result;
  int sung_cues = 0;
  int counter = 0;
  std::vector<std::string_view> cue;
  const auto close_cue = [&] {
    if (cue.empty()) return;
    // The timing is the cue's first line when the number is missing, otherwise its second.
    const size_t timing = cue[0].find("-->") != std::string_view::npos ? 0 : 1;
    if (timing < cue.size() && cue[timing].find("-->") != std::string_view::npos) {
      std::string cue_text;
      for (size_t i = timing + 1; i < cue.size(); ++i) {
        cue_text.append(cue[i]);
        cue_text.push_back('\n');
      }
      std::string walked;
      // The cue's lines are joined before the search, so that a passage can run across them. Lines
      // left with only tags or dashes are removed just in cues that lost something; other cues
      // keep theirs.
      if (DropSungPassages(cue_text, walked)) {
        ++sung_cues;
        std::string kept;
        for (const auto line : SplitLines(walked)) {
          if (!HasSpokenText(line)) continue;
          kept.append(line);
          kept.push_back('\n');
        }
        walked = std::move(kept);
      }
      // A cue with no text left is omitted, and the counter moves on only for written cues, so the
      // numbers stay without gaps.
      if (!walked.empty()) {
        ++counter;
        result.append(std::to_string(counter)).append("\n");
        result.append(cue[timing]).append("\n");
        result.append(walked).append("\n");
      }
    } else {
      // A block without a timing line is copied as it stands and takes no number.
      for (const auto line : cue) result.append(line).append("\n");
      result.append("\n");
    }
    cue.clear();
  };
  for (const auto line : SplitLines(text)) {
    if (IsBlank(line)) {
      close_cue();
    } else {
      cue.push_back(line);
    }
  }
  // The last cue may end with the text instead of a blank line.
  close_cue();
  // At least six cues must have lost a passage; with five or fewer the caller gets no lyrics-free
  // text.
  if (sung_cues > 5) return result;
  return std::nullopt;
}

bool PrepareLectorSubtitle(const RozoziZIRequest& request, std::wstring& subtitle_path, std::string& subtitle_hash,
                           std::optional<std::string>& lyrics_free_text) {
  RozoziZIWorkerPlatform& platform = WorkerPlatform();
  subtitle_hash.clear();
  lyrics_free_text.reset();
  subtitle_path = platform.TempFilePath(L"TOLtemp.srt");
  if (subtitle_path.empty()) {
    Fail(request);
    return false;
  }
  // Clears what an earlier run left behind, because the copy below does not replace an existing
  // file.
  platform.RemoveFile(subtitle_path);
  std::string text;
  const std::wstring& external = request.external_subtitle_path;
  const bool has_external = !external.empty();
  if (has_external && !IsUsableSubtitleFile(external)) {
    Fail(request);
    return false;
  }
  bool ready = has_external && platform.CopyFileNoReplace(external, subtitle_path) &&
               IsSubRipFile(subtitle_path, text);
  // Second attempt: an external file that is not SubRip as it stands has its track 0 extracted,
  // otherwise the chosen track of the media is. With no external file and a negative ordinal there
  // is nothing to extract.
  if (!ready && (has_external || request.subtitle_ordinal >= 0)) {
    QueueStatus(request, lector_text_keys::kAiWorking, kStatusGrey);
    QueueProgress(request, 0);
    // The failed copy may still be there and has to make way for the extracted file.
    platform.RemoveFile(subtitle_path);
    const bool extracted = has_external
                               ? vlc_lib::ExtractSubtitle(external, 0, subtitle_path, nullptr)
                               : vlc_lib::ExtractSubtitle(request.media_path, request.subtitle_ordinal,
                                                          subtitle_path, nullptr);
    ready = extracted && IsSubRipFile(subtitle_path, text);
    if (ready) QueueProgress(request, 100);
  }
  if (!ready) {
    Fail(request);
    return false;
  }
  if (HasMusicNoteSign(text)) lyrics_free_text = SubtitleTextWithoutLyrics(text);
  // Taken from the file after normalising, so it covers the converted bytes and still includes the
  // lyrics.
  subtitle_hash = SubHash(subtitle_path);
  return !subtitle_hash.empty();
}

}  // namespace player_core
