/*
 * Feeds the same bytes to each Napisy24 reader in turn and aborts when a result breaks its
 * promise, which the fuzzer reports like a crash.
 */
#include "tests/subtitles/fuzz/napisy24_answer_fuzz_harness.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "subtitles/napisy24_text.h"
#include "subtitles/subtitle_archive.h"

namespace test {

void RunNapisy24AnswerFuzzInput(const uint8_t* data, size_t size) {
  namespace text = player::core::subtitle_services::napisy24_text;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  text::ServiceLinkTexts links;
  if (text::ReadServiceLinks(body, &links) && (links.get_subtitle.empty() || links.send_subtitle.empty())) std::abort();
  std::string name, value;
  text::SplitHeaderLine(body, &name, &value);
  // Name and value are pieces of the line, so together they cannot be longer than the input.
  if (name.size() + value.size() > size) std::abort();
  const std::string imdb = text::ReadImdbId(body);
  // An empty result passes too: the search finds no character that is not a digit.
  if (imdb.find_first_not_of("0123456789") != std::string::npos) std::abort();
  const std::string_view archive = text::ArchiveOfDownloadAnswer(body);
  if (!archive.empty()) {
    if (archive.size() < 22 || archive.substr(0, 2) != "PK") std::abort();
    player::core::subtitle_services::SubtitleArchiveEntry entry;
    // The result is ignored, since damaged archives may be refused; the call only has to return.
    player::core::subtitle_services::ReadSubtitleArchive(reinterpret_cast<const uint8_t*>(archive.data()),
                                                         archive.size(), nullptr, &entry);
  }
}

}  // namespace test
