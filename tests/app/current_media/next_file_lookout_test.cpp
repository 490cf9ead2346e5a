#include "app/next_file_lookout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tl::app {
namespace {

// A folder "/m/" of two films whose listing waits until the test lets it go, as a disk that
// does not answer.
class HeldFolder final : public player_core::NextFileServices {
 public:
  std::vector<player_core::NextFileEntry> FindEntries(const std::wstring&) const override {
    std::unique_lock<std::mutex> lock(mutex_);
    answered_.wait(lock, [this] { return answers_; });
    return {{L"a.mkv", false}, {L"b.mkv", false}};
  }
  std::wstring DirectoryPath(const std::wstring& path) const override { return path.substr(0, path.rfind(L'/') + 1); }
  std::wstring EnsureTrailingSeparator(std::wstring path) const override {
    return path.empty() || path.back() == L'/' ? path : path + L"/";
  }
  std::wstring Join(const std::wstring& directory, const std::wstring& name) const override {
    return EnsureTrailingSeparator(directory) + name;
  }
  bool IsDirectory(const std::wstring&) const override { return false; }
  bool IsFile(const std::wstring&) const override { return false; }
  bool NamesEqualInsensitive(const std::wstring& a, const std::wstring& b) const override { return a == b; }

  void Answer() {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_ = true;
    answered_.notify_all();
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable answered_;
  bool answers_ = false;
};

NextFileLookout::Asked FolderLook(uint64_t openRequests) {
  NextFileLookout::Asked asked;
  asked.look.stage = player_core::NextFileLook::Stage::kFolderFile;
  asked.look.media_path = L"/m/a.mkv";
  asked.reachedByChain = true;
  asked.openRequests = openRequests;
  return asked;
}

// Waits (a bound only a hang reaches) until the look is answered.
bool Answered(const NextFileLookout& lookout) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (lookout.pending()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A look waits for its disk without holding its caller, and is told waiting since its start;
// once found it is taken once, for the chain that asked, unless an open was asked for since
// or it was given up.
TEST(NextFileLookout, ALookIsTakenOnceFoundOnlyWhileNoOtherOpenWasAskedForAndNotGivenUp) {
  enum class Then { kTaken, kAnotherOpen, kGivenUp };
  for (const Then then : {Then::kTaken, Then::kAnotherOpen, Then::kGivenUp}) {
    SCOPED_TRACE(static_cast<int>(then));
    auto folder = std::make_shared<HeldFolder>();
    NextFileLookout lookout(folder);
    lookout.Start(FolderLook(7), 1000);
    EXPECT_TRUE(lookout.pending()) << "the disk holds the look, not its caller";
    EXPECT_EQ(lookout.sinceMs(), 1000u);
    EXPECT_FALSE(lookout.Take(7)) << "nothing to take while the look waits";
    if (then == Then::kGivenUp) lookout.Cancel();
    folder->Answer();
    ASSERT_TRUE(Answered(lookout));
    const std::optional<NextFileLookout::Answer> answer = lookout.Take(then == Then::kAnotherOpen ? 8 : 7);
    if (then == Then::kTaken) {
      ASSERT_TRUE(answer);
      EXPECT_EQ(answer->found.path, L"/m/b.mkv");
      EXPECT_EQ(answer->found.kind, 4);
      EXPECT_TRUE(answer->asked.reachedByChain);
    } else {
      EXPECT_FALSE(answer) << "let go unheard";
    }
    EXPECT_FALSE(lookout.sinceMs()) << "no look out any more";
    EXPECT_FALSE(lookout.Take(7)) << "taken once";
  }
}

// A new look takes the place of one still out, whose answer is never taken.
TEST(NextFileLookout, ANewLookTakesThePlaceOfOneStillOut) {
  auto held = std::make_shared<HeldFolder>();
  NextFileLookout lookout(held);
  lookout.Start(FolderLook(1), 1000);
  NextFileLookout::Asked second = FolderLook(1);
  second.reachedByChain = false;
  lookout.Start(second, 2000);
  EXPECT_EQ(lookout.sinceMs(), 2000u);
  held->Answer();
  ASSERT_TRUE(Answered(lookout));
  const std::optional<NextFileLookout::Answer> answer = lookout.Take(1);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->asked.reachedByChain) << "the second look's answer";
  EXPECT_FALSE(lookout.Take(1));
}

}  // namespace
}  // namespace tl::app
