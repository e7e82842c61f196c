/*
 * Checks that a folder can be held by one FolderLock at a time, whether the two that meet are in
 * different processes or in the same one. The first test kills a child process that holds the
 * lock, then takes the folder over. The other two run in a child as a plain user, since root
 * passes over the permissions that they depend on. Such a child returns its complaints as one
 * string, empty when all went well, and the test is skipped when no string comes back.
 */
#include "platform/records/folder_lock.h"

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>

#include "playtest/temporary_folder.h"
#include "support/child_process.h"

namespace kingfall {
namespace {

TEST(FolderLock, KeepsOutASecondCopyUntilTheFirstDiesHoweverItDies) {
  const TemporaryFolder temporary;
  // Neither this folder nor its parent exists yet: the child's lock has to make both, which is
  // checked below.
  const auto folder = temporary.path() / "share" / "kingfall";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    endChildWith(ready[1], [&]() -> std::string {
      const FolderLock lock{folder};
      const char held = lock.heldElsewhere() ? 'n' : 'y';
      if (write(ready[1], &held, 1) != 1) _exit(1);
      // Keeps the lock in scope until SIGKILL ends the child, so no destructor runs and the lock
      // has to go with the process itself.
      pause();
      return {};
    });
  }
  // So that a first copy that dies before it tells ends the reading.
  close(ready[1]);
  // The read blocks until the child has tried for the lock, so the attempt below cannot come
  // before it.
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1) << "the first copy died before it had the lock";
  EXPECT_EQ(held, 'y') << "the first copy was kept out";
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  EXPECT_TRUE(FolderLock{folder}.heldElsewhere());
  kill(first, SIGKILL);
  // kill only sends the signal. Waiting for the child's end makes sure that its files are closed,
  // and the lock with them, before the next attempt.
  waitpid(first, nullptr, 0);
  const FolderLock next{folder};
  EXPECT_FALSE(next.heldElsewhere());
  EXPECT_TRUE(FolderLock{folder}.heldElsewhere()) << "not held by the copy after the dead one";
  close(ready[0]);
}

// Such a folder cannot be opened to be locked itself.
TEST(FolderLock, KeepsOutASecondCopyOfAFolderThatMayBeWrittenButNotRead) {
  const TemporaryFolder temporary;
  const auto folder = temporary.path() / "kingfall";
  std::filesystem::create_directory(folder);
  // Root may read anything, so the folder is locked as a plain user would lock it.
  std::filesystem::permissions(temporary.path(), std::filesystem::perms::all);
  // 0333 lets everyone write and enter, and nobody list, not even the owner.
  std::filesystem::permissions(folder, static_cast<std::filesystem::perms>(0333));
  const auto said = inChildProcess(plainUser(), [&folder] {
    std::string wrong;
    {
      const FolderLock first{folder};
      if (first.heldElsewhere()) wrong += "the first copy was kept out\n";
      if (!FolderLock{folder}.heldElsewhere()) wrong += "a second copy was let in\n";
    }
    if (FolderLock{folder}.heldElsewhere()) wrong += "kept out once the first had gone\n";
    return wrong;
  });
  if (!said) GTEST_SKIP() << "cannot become a plain user";
  EXPECT_EQ(*said, "");
}

// However the folder's permissions change between the starts of two copies, and whatever stands in
// the place of the file that is locked where the folder may not be read.
TEST(FolderLock, IsOneThingThatEveryCopyTakesAlikeOrIsRefused) {
  namespace fs = std::filesystem;
  const TemporaryFolder temporary;
  std::filesystem::permissions(temporary.path(), fs::perms::all);
  struct Case {
    std::string what;
    fs::perms first;   // the folder's, as the first copy starts
    fs::perms second;  // as the second starts
    std::function<void(const fs::path&)> make = [](const fs::path&) {};
    // False where both copies must be refused, each with a reason in cannotLock().
    bool lockable = true;
  };
  const auto unreadable = static_cast<fs::perms>(0333);
  const auto readable = static_cast<fs::perms>(0755);
  const auto linkNowhere = [](const fs::path& folder) {
    fs::create_symlink("nowhere", folder / ".lock");
  };
  const std::vector<Case> cases{
      {"made unreadable", readable, unreadable},
      {"made readable", unreadable, readable},
      {"with a folder .lock", unreadable, unreadable,
       [](const fs::path& folder) { fs::create_directory(folder / ".lock"); }},
      {"with a .lock that may not be written", unreadable, unreadable,
       [](const fs::path& folder) {
         std::ofstream{folder / ".lock"}.close();
         fs::permissions(folder / ".lock", fs::perms::owner_read);
       }},
      {"with a .lock that links nowhere, readable", readable, readable, linkNowhere},
      {"with a .lock that links nowhere", unreadable, unreadable, linkNowhere, false},
  };
  int number = 0;
  for (const Case& test : cases) {
    const fs::path folder = temporary.path() / std::to_string(++number);
    // The child makes the folder itself, so that as its owner it may change the permissions
    // between the two locks.
    const auto said = inChildProcess(plainUser(), [&] {
      std::string wrong;
      fs::create_directory(folder);
      test.make(folder);
      fs::permissions(folder, test.first);
      const FolderLock first{folder};
      if (first.heldElsewhere()) wrong += "the first copy was kept out; ";
      // A reason must be there exactly when the case is not lockable: with lockable false and an
      // empty reason, false != true adds a complaint.
      if (test.lockable != first.cannotLock().empty()) {
        wrong += "the first copy says it cannot lock: '" + first.cannotLock() + "'; ";
      }
      // The first lock is still held here, so the second meets it under the new permissions.
      fs::permissions(folder, test.second);
      const FolderLock second{folder};
      if (test.lockable && !second.heldElsewhere()) wrong += "a second copy was let in; ";
      if (!test.lockable && second.cannotLock().find(".lock") == std::string::npos) {
        wrong += "a second copy was not refused; ";
      }
      fs::permissions(folder, fs::perms::owner_all);
      return wrong;
    });
    if (!said) GTEST_SKIP() << "cannot become a plain user";
    EXPECT_EQ(*said, "") << test.what;
  }
}

}  // namespace
}  // namespace kingfall
