// Work that nobody waits for at a quit: a read on a disk that does not answer keeps its thread
// for as long as the disk does, and the process ends under it. The thread is never joined; the
// work must hold copies (or shared ownership) of everything it touches, and what it finds only
// reaches the program through its future, which a quit simply lets go unread.
#pragma once

#include <future>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace tl::platform {

namespace detail {

// `work` on a thread of its own, its result or what it threw in the future; without a thread to
// spare it runs here (`runHere`) or not at all, with the future left empty.
template <class Work>
auto StartDetached(Work work, bool runHere) -> std::future<decltype(work())> {
  using Result = decltype(work());
  auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
  std::future<Result> result = task->get_future();
  try {
    std::thread([task] { (*task)(); }).detach();
  } catch (const std::system_error&) {
    if (!runHere) return {};
    (*task)();
  }
  return result;
}

}  // namespace detail

// Runs `work` on a thread of its own that is left to end by itself; its result, or what it
// threw, comes in the future. Without a thread to spare nothing runs and the future is left
// empty, for the caller to go on without it (work that must never hold the caller's thread).
template <class Work>
auto TryRunDetached(Work work) -> std::future<decltype(work())> {
  return detail::StartDetached(std::move(work), false);
}

// The same, but without a thread to spare it runs at once, here.
template <class Work>
auto RunDetached(Work work) -> std::future<decltype(work())> {
  return detail::StartDetached(std::move(work), true);
}

}  // namespace tl::platform
