/*
 * Keeps the current job's platform in a thread-local pointer, so that helpers reach it without a
 * parameter. Installations nest like a stack: the latest one wins until its scope ends.
 */
#include "lector/rozozi_zi_worker_platform.h"

#include <stdexcept>

namespace player_core {
namespace {

// A thread started by a job begins with null here, so it must be handed the platform explicitly.
thread_local RozoziZIWorkerPlatform* g_workerPlatform = nullptr;

}  // namespace

player::platform::HttpResponse RozoziZIWorkerPlatform::SendHttpRequest(const player::platform::HttpRequest& request) {
  return player::platform::SendHttpRequest(request);
}

RozoziZIWorkerPlatform& WorkerPlatform() {
  if (g_workerPlatform == nullptr) throw std::logic_error("RozoziZI worker platform is not installed");
  return *g_workerPlatform;
}

// The old pointer is saved in the initializer, before the body overwrites it.
WorkerPlatformInstallation::WorkerPlatformInstallation(RozoziZIWorkerPlatform& platform)
    : previous_(g_workerPlatform) {
  g_workerPlatform = &platform;
}

WorkerPlatformInstallation::~WorkerPlatformInstallation() { g_workerPlatform = previous_; }

}  // namespace player_core
