/*
 * Checks with real processes that a folder can be locked by one copy of the game at a time. A lock
 * lasts as long as its FolderLock, or until its process dies, and a later one finds out through
 * heldElsewhere whether it came second.
 */
#include "platform/folder_lock.h"

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "playtest/temporary_folder.h"
#include "support/child_process.h"

namespace kingfall {
namespace {

TEST(FolderLock, KeepsOutASecondCopyUntilTheFirstDiesHoweverItDies) {
  const TemporaryFolder temporary;
  // Neither of these two folders exists yet: taking the lock has to create both.
  const auto folder = temporary.path() / "share" / "kingfall";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    const FolderLock lock{folder};
    const char held = lock.heldElsewhere() ? 'n' : 'y';
    if (write(ready[1], &held, 1) != 1) _exit(1);
    // Holds the lock until the process is killed. No destructor runs then, so only the system can
    // release it.
    pause();
  }
  char held = 0;
  // Waits until the child has tried to take the lock, without which the parent might get there
  // first.
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'y') << "the first copy was kept out";
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  EXPECT_TRUE(FolderLock{folder}.heldElsewhere());
  kill(first, SIGKILL);
  // Once the child has been waited for it is surely gone, and its lock with it.
  waitpid(first, nullptr, 0);
  const FolderLock next{folder};
  EXPECT_FALSE(next.heldElsewhere());
  // Both locks are in one process here, so a kind of lock that a process shares with itself would
  // not do.
  EXPECT_TRUE(FolderLock{folder}.heldElsewhere()) << "not held by the copy after the dead one";
  close(ready[0]);
  close(ready[1]);
}

// Such a folder cannot be opened to be locked itself.
TEST(FolderLock, KeepsOutASecondCopyOfAFolderThatMayBeWrittenButNotRead) {
  const TemporaryFolder temporary;
  const auto folder = temporary.path() / "kingfall";
  std::filesystem::create_directory(folder);
  // Root may read anything, so the folder is locked as a plain user would lock it.
  std::filesystem::permissions(temporary.path(), std::filesystem::perms::all);
  // Entries may be made in the folder and reached by name, but not listed.
  std::filesystem::permissions(folder, static_cast<std::filesystem::perms>(0333));
  // Expectations that fail in a child process would not reach this one, so the child returns what
  // went wrong as text. No text at all means that it could not become a plain user.
  const auto said = inChildProcess(plainUser(), [&folder] {
    std::string wrong;
    {
      const FolderLock first{folder};
      if (first.heldElsewhere()) wrong += "the first copy was kept out\n";
      if (!FolderLock{folder}.heldElsewhere()) wrong += "a second copy was let in\n";
    }
    // The first lock ended with the block above, so the folder must be free again.
    if (FolderLock{folder}.heldElsewhere()) wrong += "kept out once the first had gone\n";
    return wrong;
  });
  if (!said) GTEST_SKIP() << "cannot become a plain user";
  EXPECT_EQ(*said, "");
}

}  // namespace
}  // namespace kingfall
