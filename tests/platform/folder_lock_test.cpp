#include "platform/folder_lock.h"

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "playtest/temporary_folder.h"

namespace kingfall {
namespace {

TEST(FolderLock, KeepsOutASecondCopyUntilTheFirstDiesHoweverItDies) {
  const TemporaryFolder temporary;
  const auto folder = temporary.path() / "share" / "kingfall";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    const FolderLock lock{folder};
    const char held = lock.heldElsewhere() ? 'n' : 'y';
    if (write(ready[1], &held, 1) != 1) _exit(1);
    pause();
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'y') << "the first copy was kept out";
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  EXPECT_TRUE(FolderLock{folder}.heldElsewhere());
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  const FolderLock next{folder};
  EXPECT_FALSE(next.heldElsewhere());
  EXPECT_TRUE(FolderLock{folder}.heldElsewhere()) << "not held by the copy after the dead one";
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace kingfall
