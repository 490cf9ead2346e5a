#include "app/buffering_notice.h"

#include <gtest/gtest.h>

namespace {

using tl::app::BufferingFacts;
using tl::app::BufferingNoticeWaits;

TEST(BufferingNotice, WaitsOnlyForANetworkMediaStillItsOwnAndWithoutNewPictures) {
  struct Case {
    const char* what;
    BufferingFacts facts;
    bool waits;
  };
  // open pending, end handled, network media, new frame, library waits
  const Case cases[] = {
      {"a stream waiting for data", {false, false, true, false, true}, true},
      {"a stream waiting while a file replacing it is probed", {true, false, true, false, true}, false},
      {"a stream that ended or was stopped", {false, true, true, false, true}, false},
      {"a local file", {false, false, false, false, true}, false},
      {"a stream that brought a picture this pass", {false, false, true, true, true}, false},
      {"a stream the library does not wait for", {false, false, true, false, false}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(BufferingNoticeWaits(c.facts), c.waits) << c.what;
}

}  // namespace
