#include "platform/records/folder_claim.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <thread>

#include "playtest/temporary_folder.h"

namespace kingfall {
namespace {

using namespace std::chrono_literals;

// The claim finds the folder as the start did, locks it, and keeps a second copy off it; one
// already made answers at once, on the thread that asks.
TEST(FolderClaim, LocksThePlayersFolderAndKeepsASecondCopyOff) {
  const TemporaryFolder home;
  const char* before = std::getenv("XDG_DATA_HOME");
  const std::optional<std::string> saved =
      before ? std::optional<std::string>{before} : std::nullopt;
  setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  const Console silent = [](const std::string& line) { ADD_FAILURE() << line; };

  FolderClaim first{"kingfall", silent};
  const ClaimedFolder& claimed = first.await();
  EXPECT_EQ(claimed.documents, home.path() / "kingfall");
  EXPECT_TRUE(claimed.mayBeSavedIn());

  FolderClaim second{"kingfall", silent};
  const ClaimedFolder* other = second.await(30s);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->lock && other->lock->heldElsewhere());
  EXPECT_FALSE(other->mayBeSavedIn());
  std::thread::id answeredOn;
  second.whenClaimed([&](const ClaimedFolder& late) {
    answeredOn = std::this_thread::get_id();
    EXPECT_EQ(&late, other);
  });
  EXPECT_EQ(answeredOn, std::this_thread::get_id());

  if (saved) {
    setenv("XDG_DATA_HOME", saved->c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
}  // namespace kingfall
