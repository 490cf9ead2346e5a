/*
 * Chains work per film: each task first waits on the future of that film's previous one, so
 * different films can overlap.
 */
#include "app/film_locks.h"

#include <iterator>
#include <utility>

#include "platform/detached_work.h"

namespace tl::app {
namespace {

bool Finished(const std::shared_future<void>& work) {
  return !work.valid() || work.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

void FilmLocks::Queue(const std::wstring& film, std::function<void()> work) {
  // Dropping finished entries keeps the map from growing with every film; an erased film simply
  // has nothing to wait for.
  for (auto it = last_.begin(); it != last_.end();) it = Finished(it->second) ? last_.erase(it) : std::next(it);
  std::shared_future<void> before = Done(film);
  std::future<void> queued = tl::platform::RunDetached([before, work = std::move(work)] {
    if (before.valid()) before.wait();
    work();
  });
  last_[film] = queued.share();
}

std::shared_future<void> FilmLocks::Done(const std::wstring& film) const {
  const auto found = last_.find(film);
  return found == last_.end() ? std::shared_future<void>() : found->second;
}

bool FilmLocks::AwaitUntil(std::chrono::steady_clock::time_point until) const {
  bool done = true;
  // The wait stands left of && so that each entry is still checked after one has timed out.
  for (const auto& [film, work] : last_) done = work.wait_until(until) == std::future_status::ready && done;
  return done;
}

}  // namespace tl::app
