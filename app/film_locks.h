// The unlocks and locks of this run's password-locked films, off the window's thread: each
// film's in the order they were asked, one at a time, each on a thread of the one
// detached-work helper, so that a film's disk that does not answer holds neither the window,
// nor a quit, nor the changes of another film. Main thread.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <string>

namespace tl::app {

class FilmLocks {
 public:
  // Runs `work` (which must hold copies of all it uses) once the work asked before for the same
  // film is done. Without a thread to spare it runs at once, here.
  void Queue(const std::wstring& film, std::function<void()> work);
  // Ready once the work asked so far for `film` is done; not valid when there is none.
  std::shared_future<void> Done(const std::wstring& film) const;
  // Waits until `until` at most for all the work asked so far; true when it is done.
  bool AwaitUntil(std::chrono::steady_clock::time_point until) const;

 private:
  std::map<std::wstring, std::shared_future<void>> last_;  // each film's last work
};

}  // namespace tl::app
