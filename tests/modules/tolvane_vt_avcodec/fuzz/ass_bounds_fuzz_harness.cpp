/*
 * Splits the input into header lines and dialogue events, builds one Bounds from the header, and
 * puts the events through it in file order, aborting at the first rule broken. The header is
 * gathered from the whole input first, so a style line written after a dialogue line still counts.
 */
#include "tests/modules/tolvane_vt_avcodec/fuzz/ass_bounds_fuzz_harness.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "modules/tolvane_vt_avcodec/ass_bounds/ass_bounds.h"
#include "modules/tolvane_vt_avcodec/ass_bounds/ass_limits.h"

namespace test {
namespace {

namespace ass = tl::vlc_plugins::ass;

struct Event {
  std::string chunk;
  int64_t start_ms = 0;
  int64_t duration_ms = 0;
};

// Works on a copy because sscanf needs a terminated string, and the parse stops by itself at the
// comma after the time. Text without all four numbers gives 0; "0:01:02.50" gives 62 * 1000 + 50 *
// 10 = 62500.
int64_t Time(std::string_view text) {
  int h = 0, m = 0, s = 0, c = 0;
  const std::string copy(text.substr(0, 32));
  if (std::sscanf(copy.c_str(), "%d:%d:%d.%d", &h, &m, &s, &c) != 4) return 0;
  return ((int64_t{h} * 60 + m) * 60 + s) * 1000 + int64_t{c} * 10;
}

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "ass bounds: %s\n", what);
  std::abort();
}

}  // namespace

void RunAssBoundsFuzzInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string header;
  std::vector<Event> events;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.substr(0, 10) != "Dialogue: ") {
      header.append(line);
      header += '\n';
      continue;
    }
    // "Dialogue: layer,start,end,rest" becomes "read order,layer,rest" timed by start and end.
    const std::string_view fields = line.substr(10);
    // A missing comma is carried on as npos: npos + 1 wraps to 0, so a line with one comma would
    // find it again as its third.
    const size_t a = fields.find(','), b = a == std::string_view::npos ? a : fields.find(',', a + 1);
    const size_t c = b == std::string_view::npos ? b : fields.find(',', b + 1);
    if (c == std::string_view::npos) continue;
    const int64_t start = Time(fields.substr(a + 1)), stop = Time(fields.substr(b + 1));
    // The read order counts kept events only. As the first event,
    // "0,0:00:01.00,0:00:03.00,Default" becomes "0,0,Default" at 1000 for 2000 ms; an end before
    // the start gives a negative duration.
    events.push_back({std::to_string(events.size()) + "," + std::string(fields.substr(0, a)) + "," +
                          std::string(fields.substr(c + 1)),
                      start, stop - start});
  }

  ass::Bounds bounds(header);
  const ass::Script& script = bounds.script();
  // libass makes a resolution left out 4/3 (or 3/4) of the other.
  Check(script.play_res_x >= 1 && script.play_res_x <= ass::kMaxPlayRes * 4 / 3, "play width beyond its bounds");
  Check(script.play_res_y >= 1 && script.play_res_y <= ass::kMaxPlayRes, "play height beyond its bounds");
  Check(ass::Bounds(bounds.header()).header() == bounds.header(), "a bounded header is not bounded as it is");
  // With two styles the header may gain 16 * (2 + 8) = 160 bytes.
  Check(bounds.header().size() <= header.size() + 16 * (script.styles.size() + 8), "the header grew");
  for (const Event& event : events) {
    const auto out = bounds.Event(event.chunk, event.start_ms, event.duration_ms);
    if (!out) continue;
    Check(out->size() <= 8 * event.chunk.size() + 256, "an event grew beyond its writing");
    // The second pass has no earlier events behind it, so the result may not depend on them.
    ass::Bounds again(bounds.header());
    const auto twice = again.Event(*out, event.start_ms, event.duration_ms);
    Check(twice.has_value() && *twice == *out, "a bounded event is not bounded as it is");
  }
}

}  // namespace test
