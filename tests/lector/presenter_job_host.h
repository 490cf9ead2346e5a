// A recording presenter host whose jobs really run: each gets the Linux worker platform
// with its HTTP answered by the test's function (nothing reaches a network), file sizes
// come from a table, and the voice-sample choice waits for the test to complete it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lector/posix_lector_worker.h"
#include "platform/http_client.h"
#include "platform/posix_temp_scope.h"
#include "tests/lector/presenter_fake_host.h"

namespace test {

// What a job sent: the method, the address and the body as bytes.
struct SentRequest {
  std::string method;
  std::string url;
  std::string body;
  bool Has(const std::string& text) const { return body.find(text) != std::string::npos; }
  // A multipart field with this plain value.
  bool HasField(const std::string& name, const std::string& value) const {
    return Has("name=\"" + name + "\"\r\n\r\n" + value + "\r\n");
  }
};

class PresenterJobHost : public PresenterFakeHost {
 public:
  using Answer = std::function<player::platform::HttpResponse(const SentRequest&)>;

  std::unique_ptr<player_core::RozoziZIWorkerPlatform> CreateWorkerPlatform(
      player_core::RozoziZIController& controller) override {
    ++platforms_made;
    if (refuse_platforms) return nullptr;
    return std::make_unique<tl::PosixLectorWorker>(
        controller, [this] { NotifyWorkerUpdate(); }, [this](const std::wstring&) { return confirm_answer; }, scope,
        [this](const player::platform::HttpRequest& r) { return Send(r); }, L"");
  }
  void NotifyWorkerUpdate() override { ++wakes; }
  bool TryGetFileSize(const std::wstring& path, uint64_t* size) const override {
    const auto it = sizes.find(path);
    if (it == sizes.end() || size == nullptr) return false;
    *size = it->second;
    return true;
  }
  void RequestVoiceSample(const std::wstring& title, const std::wstring& filter_name, const std::wstring& filter,
                          std::function<void(const std::wstring&)> done) override {
    sample_requests.push_back({title, filter_name, filter});
    sample_done = std::move(done);
  }

  // Every request a job sent, in order.
  std::vector<SentRequest> Sent() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sent_;
  }
  // The requests whose address or body holds `text`.
  size_t Count(const std::string& text) {
    size_t n = 0;
    for (const auto& r : Sent()) n += (r.url.find(text) != std::string::npos || r.Has(text)) ? 1 : 0;
    return n;
  }
  void SetAnswer(Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = std::move(answer);
  }

  static player::platform::HttpResponse Reply(int32_t status, const std::string& body) {
    player::platform::HttpResponse response;
    response.status = status;
    response.body.assign(body.begin(), body.end());
    response.completed = true;
    return response;
  }

  // Waits until the controller's job has returned; a job that never ends fails the test
  // instead of hanging it.
  static void WaitIdle(const player_core::RozoziZIController& controller) {
    for (int i = 0; i < 20000 && controller.IsWorkerRunning(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(controller.IsWorkerRunning()) << "a job did not end";
  }

  player::platform::PosixTempScope scope;
  std::map<std::wstring, uint64_t> sizes;
  struct SampleRequest {
    std::wstring title, filter_name, filter;
  };
  std::vector<SampleRequest> sample_requests;
  std::function<void(const std::wstring&)> sample_done;
  std::atomic<int> wakes{0};
  std::atomic<int> platforms_made{0};
  bool refuse_platforms = false;
  // What the user answers a job's question; read on job threads, set before a job starts.
  bool confirm_answer = false;

 private:
  player::platform::HttpResponse Send(const player::platform::HttpRequest& r) {
    SentRequest sent{std::string(r.method), std::string(r.url), std::string()};
    if (r.body.size > 0) sent.body.assign(reinterpret_cast<const char*>(r.body.data), static_cast<size_t>(r.body.size));
    Answer answer;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      sent_.push_back(sent);
      answer = answer_;
    }
    if (r.cancel && r.cancel()) {
      player::platform::HttpResponse cancelled;
      cancelled.cancelled = true;
      return cancelled;
    }
    return answer ? answer(sent) : Reply(404, "");
  }

  std::mutex mutex_;  // guards the fields below: written on job threads, read by the test
  std::vector<SentRequest> sent_;
  Answer answer_;
};

}  // namespace test
