// libvlc keeps its per-thread error text (libvlc_errmsg) only while an instance exists;
// without one, libvlc_printerr writes into whatever thread key happens to be number 0. The
// player always holds an instance, so the test programs do too.
#include <gtest/gtest.h>
#include <vlc/vlc.h>

namespace {

class LibvlcInstanceEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    // The user's own configuration stays out of the tests.
    const char* const args[] = {"--ignore-config", "--quiet"};
    instance_ = libvlc_new(2, args);
    ASSERT_NE(instance_, nullptr) << "libvlc could not start";
  }
  void TearDown() override {
    if (instance_ != nullptr) libvlc_release(instance_);
    instance_ = nullptr;
  }

 private:
  libvlc_instance_t* instance_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new LibvlcInstanceEnvironment);

}  // namespace
