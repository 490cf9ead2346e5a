// The text layout engine on Pango, HarfBuzz and ICU.
// Goals: a cache hit under 1 microsecond; a new short label under 50 microseconds; a line of
// 100,000 characters laid out in under 500 milliseconds and hit-tested in under 1 millisecond.
// Also measured: 100 long wrapped paragraphs, and a glowing label repainted frame after frame.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "render/text_glow.h"
#include "tests/render/text_engine_fixture.h"

namespace {

using tl::skia::TextLayoutOptions;

// Step 5 shares no factor with the 12 words, so each word turns up once in twelve steps; seed 0
// picks 0, 5, 10, 3 and so on. The seed only shifts the start, and seeds 12 apart pick the same
// words, so the seed appended at the end is what keeps all paragraphs distinct. The Hebrew word
// makes the text mix writing directions.
std::wstring Paragraph(int seed) {
  static const wchar_t* const kWords[] = {L"Zażółć", L"gęślą", L"jaźń", L"odtwarzacz", L"napisy",
                                          L"głośność", L"lista", L"\u05E9\u05DC\u05D5\u05DD",
                                          L"film", L"ścieżka", L"dźwiękowa", L"pobrane"};
  std::wstring text;
  for (int i = 0; text.size() < 1500; ++i) {
    text += kWords[(seed * 7 + i * 5) % 12];
    text += (i % 11 == 10) ? L". " : L" ";
  }
  return text + std::to_wstring(seed);
}

// Every ninth character is a space, which gives the wrapped benchmark places to break. The letter
// index runs on over the space, so each word starts one letter later than the last: i = 0 takes
// letter 0, i = 9 takes letter 1. The pattern repeats after 72 characters.
std::wstring LongLine() {
  std::wstring text;
  for (size_t i = 0; text.size() < 100000; ++i) text += (i % 9 == 8) ? L' ' : L"aąbćdeęź"[i % 8];
  return text;
}

void BM_CacheHit(benchmark::State& state) {
  auto engine = test::MakeTextEngine();
  TextLayoutOptions options;
  options.family = "Segoe UI";
  options.fontSize = 12;
  // Fills the cache before timing, so even the first timed call asks for a known text with equal
  // options.
  engine->layout(L"Odtwarzaj od początku", options);
  for (auto _ : state) benchmark::DoNotOptimize(engine->layout(L"Odtwarzaj od początku", options));
}
BENCHMARK(BM_CacheHit);

// 10,000 distinct labels per run; each iteration is one new label.
void BM_NewShortLabel(benchmark::State& state) {
  auto engine = test::MakeTextEngine();
  std::vector<std::wstring> labels;
  for (int i = 0; i < 10000; ++i) labels.push_back(L"Etykieta " + std::to_wstring(i) + L" – głośność");
  TextLayoutOptions options;
  options.family = "Segoe UI";
  options.fontSize = 12;
  size_t next = 0;
  int round = 0;
  for (auto _ : state) {
    // The registered 10,000 iterations use each label once, so this branch runs only if that count
    // is raised; the first wrap would then set size 12.5.
    if (next == labels.size()) {
      next = 0;
      options.fontSize = 12 + static_cast<float>(++round) * 0.5f;  // a new size: new keys
    }
    benchmark::DoNotOptimize(engine->layout(labels[next++], options));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewShortLabel)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// 100 distinct paragraphs of about 1,500 characters, wrapped at 400 pixels.
void BM_LongParagraph(benchmark::State& state) {
  auto engine = test::MakeTextEngine();
  std::vector<std::wstring> paragraphs;
  for (int i = 0; i < 100; ++i) paragraphs.push_back(Paragraph(i));
  TextLayoutOptions options;
  options.maxWidth = 400;
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine->layout(paragraphs[next++ % paragraphs.size()], options));
    // Runs after paragraph 99, so a further pass would lay the texts out again instead of finding
    // them cached.
    if (next % paragraphs.size() == 0) engine->clearCache();
  }
}
BENCHMARK(BM_LongParagraph)->Iterations(100)->Unit(benchmark::kMicrosecond);

void BM_HundredThousandCharacterLine(benchmark::State& state) {
  // Every iteration repeats the same text and options, so this measures layout only while the
  // engine does not answer from its cache.
  auto engine = test::MakeTextEngine(0, 0);
  const std::wstring text = LongLine();
  for (auto _ : state) benchmark::DoNotOptimize(engine->layout(text, {}));
}
BENCHMARK(BM_HundredThousandCharacterLine)->Unit(benchmark::kMillisecond);

void BM_HundredThousandCharacterLineWrapped(benchmark::State& state) {
  auto engine = test::MakeTextEngine(0, 0);
  const std::wstring text = LongLine();
  TextLayoutOptions options;
  options.maxWidth = 300;
  for (auto _ : state) benchmark::DoNotOptimize(engine->layout(text, options));
}
BENCHMARK(BM_HundredThousandCharacterLineWrapped)->Unit(benchmark::kMillisecond);

void BM_HitTestHundredThousandCharacterLine(benchmark::State& state) {
  auto engine = test::MakeTextEngine();
  const auto layout = engine->layout(LongLine(), {});
  float x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(layout->hitTestPosition(x, 5));
    // Moves successive queries far apart (0, 997, 1994), so they do not repeat one position.
    x += 997;
  }
}
BENCHMARK(BM_HitTestHundredThousandCharacterLine)->Unit(benchmark::kMicrosecond);

void BM_PaintGlowingLabel(benchmark::State& state) {
  auto engine = test::MakeTextEngine();
  TextLayoutOptions options;
  options.fontSize = 24;
  // Laid out once, outside the timing. The loop measures painting alone, each frame drawn over the
  // last on an uncleared canvas.
  const auto layout = engine->layout(L"Tolvane – odtwarzanie", options);
  const tl::skia::TextGlow glow{0xFFFFD700u, 7, 0, 0};
  test::Canvas canvas(400, 80);
  for (auto _ : state) {
    layout->paint(canvas.cr(), 20, 20, 0xFF202020u, &glow);
  }
}
BENCHMARK(BM_PaintGlowingLabel)->Unit(benchmark::kMicrosecond);

}  // namespace
