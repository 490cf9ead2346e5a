// tolvane_code_page_text: offered every stream the core opens, it takes only an ASS/SSA or
// WebVTT file whose first bytes are no UTF-8 (nor UTF-16 or UTF-32, which the wide text filter
// reads) while a code page other than UTF-8 is named for the subtitles. It reads the whole
// file at once, up to a bound larger than any subtitle, and serves its UTF-8 text from memory,
// which no filter of this kind takes again.
#include "modules/tolvane_vt_avcodec/stream_filters/code_page_text_filter.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <vlc_common.h>
#include <vlc_stream.h>
#include <vlc_variables.h>

#include "modules/tolvane_vt_avcodec/subtitle_text/code_page_text.h"
#include "modules/tolvane_vt_avcodec/stream_filters/memory_text_stream.h"
#include "modules/tolvane_vt_avcodec/stream_filters/stream_filter_setup.h"
#include "platform/text_kind.h"

namespace {

// Enough of the file to tell UTF-8 from a one-byte code page.
constexpr size_t kProbeBytes = 64 * 1024;

std::string CodePageOf(stream_t* stream) {
  char* named = var_InheritString(stream, "subsdec-encoding");
  std::string codePage = named != nullptr ? named : "";
  std::free(named);
  return codePage;
}

}  // namespace

int OpenCodePageTextFilter(vlc_object_t* object) {
  auto* stream = reinterpret_cast<stream_t*>(object);
  if (stream->psz_url == nullptr || !tl::vlc_plugins::IsUtf8OnlySubtitleName(stream->psz_url)) return VLC_EGENERIC;
  const std::string codePage = CodePageOf(stream);
  if (tl::vlc_plugins::IsUtf8CodePage(codePage)) return VLC_EGENERIC;
  const std::string_view start = tl::vlc_plugins::PeekSource(stream, kProbeBytes);
  if (start.empty()) return VLC_EGENERIC;
  // UTF-8 with a stray byte stays UTF-8: read in the page, each of its letters would become two.
  if (!tl::platform::TextKindOf(start, start.size() == kProbeBytes).OneByte()) return VLC_EGENERIC;
  return tl::vlc_plugins::ServeWholeText(stream, [&](const std::string& bytes) {
    std::optional<std::string> text = tl::vlc_plugins::CodePageTextToUtf8(bytes, codePage);
    if (text) msg_Dbg(stream, "subtitle text read as UTF-8 from %s", codePage.c_str());
    return text;
  });
}
