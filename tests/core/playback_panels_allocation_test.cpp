// The panels are shown in every pass of the main loop: a pass whose shown second did not move
// formats no text and allocates nothing. This test program counts its allocations.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/panel_presentation.h"
#include "tests/core/playback_panels_form.h"

// The address sanitizer's allocator owns every form of new and delete: a replacement of a
// few of them there pairs its blocks with the wrong release, so that build counts nothing.
#if defined(__SANITIZE_ADDRESS__)
#define TL_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TL_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef TL_COUNTS_ALLOCATIONS
#define TL_COUNTS_ALLOCATIONS 1
#endif

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

#if TL_COUNTS_ALLOCATIONS
void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// The replacement pair: the compiler sees only that a delete calls free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
#pragma GCC diagnostic pop
void operator delete(void* block, std::size_t) noexcept { ::operator delete(block); }
#endif

namespace player::core::playback_presentation {
namespace {

TEST(PlaybackPanels, PassesWithinTheShownSecondAllocateNothing) {
  if (!TL_COUNTS_ALLOCATIONS) GTEST_SKIP() << "the sanitizer's allocator is not counted";
  test::PlaybackPanelsForm form;
  ASSERT_NE(form.scene(), nullptr);
  const std::wstring clock = L"21:07:05";
  // Label modes with the OSD modes that format a time of their own.
  for (const auto& [labelMode, osdMode] : {std::pair{0, 2}, std::pair{1, 3}, std::pair{2, 0}}) {
    PlaybackPanels panels;
    const TimeState first{61500, 120000, 58500};
    panels.ShowBottom(form.scene(), true, true, 0.5, labelMode, first, clock);
    panels.ShowOsdTime(form.scene(), first, osdMode, clock);
    allocations = 0;
    counting = true;
    for (int64_t ms = 61550; ms < 62000; ms += 50) {
      const TimeState time{ms, 120000, 120000 - ms};
      panels.ShowBottom(form.scene(), true, true, static_cast<double>(ms) / 120000, labelMode, time, clock);
      panels.ShowOsdTime(form.scene(), time, osdMode, clock);
    }
    counting = false;
    EXPECT_EQ(allocations, 0) << "label mode " << labelMode << ", time mode " << osdMode;
  }
}

}  // namespace
}  // namespace player::core::playback_presentation
