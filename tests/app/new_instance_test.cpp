/*
 * Checks how a second copy of the program is started: the argument list, the saving that comes
 * before the launch, and the record that the outcome lands in. The launcher reports through a
 * completion, which fills a shared InstanceResult; TakeLaunchError then reads the error text out
 * of it and clears it.
 */
#include "app/new_instance.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

TEST(NewInstance, ArgumentsFollowTheFixedOrderAndLeaveOutWhatIsEmpty) {
  // Spaces, quotes, a "$(x)" and a line break must come through as one unchanged argument, with no
  // quoting or splitting.
  const std::string odd = "/m/-rf a 'b' $(x)\n.mkv";
  EXPECT_EQ(tl::app::NewInstanceArguments("/a", odd, "/c"),
            (Arguments{"--no-autoresume", "--assets", "/a", "--media", odd, "--config-dir", "/c"}));
  EXPECT_EQ(tl::app::NewInstanceArguments("/a", "/m/f.mkv", ""),
            (Arguments{"--no-autoresume", "--assets", "/a", "--media", "/m/f.mkv"}));
  EXPECT_EQ(tl::app::NewInstanceArguments("/a", "", "/c"),
            (Arguments{"--no-autoresume", "--assets", "/a", "--config-dir", "/c"}))
      << "the keyboard's new window opens empty";
  EXPECT_EQ(tl::app::NewInstanceArguments("/a", "", ""), (Arguments{"--no-autoresume", "--assets", "/a"}));
}

TEST(NewInstance, TheSettingsAreSavedBeforeTheCopyStarts) {
  // The launch reports a process at once, as the system's thread would later.
  struct Launcher : tl::app::InstanceLauncher {
    std::vector<std::string> order;
    Arguments launched;
    bool SaveSettingsAndResumePoint() override {
      order.push_back("save");
      return true;
    }
    void launch(const Arguments& arguments, tl::platform::InstanceCompletion completion) override {
      order.push_back("launch");
      launched = arguments;
      // A process number with an empty text is a success: it raises launchCount to 1 and is kept
      // as processId. The failures in the next test pass 0 and a text, and the count stays 0.
      completion(4242, "");
    }
  } launcher;
  auto result = std::make_shared<tl::app::InstanceResult>();
  tl::app::OpenInNewInstance("/m/f.mkv", "/a", "", result, launcher);
  EXPECT_EQ(launcher.order, (std::vector<std::string>{"save", "launch"}));
  EXPECT_EQ(launcher.launched, (Arguments{"--no-autoresume", "--assets", "/a", "--media", "/m/f.mkv"}));
  EXPECT_EQ(result->launchCount, 1);
  EXPECT_EQ(result->processId, 4242);
  EXPECT_EQ(tl::app::TakeLaunchError(*result), "") << "a successful launch shows nothing";
}

TEST(NewInstance, AFailedLaunchIsShownOnceAndALateOneStillLands) {
  auto result = std::make_shared<tl::app::InstanceResult>();
  tl::platform::InstanceCompletion first = tl::app::RecordLaunchIn(result);
  tl::platform::InstanceCompletion second = tl::app::RecordLaunchIn(result);
  first(0, "Permission denied");
  second(0, "No such file or directory");  // replaces the unshown earlier one
  EXPECT_EQ(tl::app::TakeLaunchError(*result), "No such file or directory");
  EXPECT_EQ(tl::app::TakeLaunchError(*result), "");
  EXPECT_EQ(result->launchCount, 0);
  // Each completion shares ownership of the record, so both are let go here; otherwise the expiry
  // check at the end would fail.
  first = nullptr;
  second = nullptr;

  // A completion from the system's thread after the root let go writes into a live record.
  std::weak_ptr<tl::app::InstanceResult> watch = result;
  tl::platform::InstanceCompletion late = tl::app::RecordLaunchIn(result);
  result.reset();
  // Joined before the record is read, so the write is complete and the thread's own copy of the
  // completion is gone.
  std::thread([late] { late(0, "Resource temporarily unavailable"); }).join();
  std::shared_ptr<tl::app::InstanceResult> kept = watch.lock();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(tl::app::TakeLaunchError(*kept), "Resource temporarily unavailable");
  late = nullptr;
  // Now kept is the sole owner, and the record goes with it.
  EXPECT_FALSE(watch.expired());
  kept.reset();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
