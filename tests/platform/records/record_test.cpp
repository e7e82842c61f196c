#include "platform/records/record.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <tuple>

#include "platform/core/random.h"
#include "platform/records/folder_lock.h"
#include "playtest/temporary_folder.h"
#include "progress/fields.h"
#include "support/child_process.h"
#include "support/patience.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

std::string contentOf(const fs::path& file) {
  std::ostringstream text;
  text << std::ifstream{file}.rdbuf();
  return text.str();
}

// While it lives, writing a file fails after a few bytes, as it does on a full disk.
class FullDisk {
 public:
  FullDisk() {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &before_);
    const rlimit tiny{8, before_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~FullDisk() { setrlimit(RLIMIT_FSIZE, &before_); }

 private:
  rlimit before_{};
};

class Saving : public testing::Test {
 protected:
  SaveFile file(const FolderLock* locked = nullptr) {
    return {path,
            [this](const std::string& line) {
              {
                const std::lock_guard lock{consoleMutex};
                console.push_back(line);
              }
              spoken.notify_all();
            },
            locked};
  }
  Fields onDisk() { return file().read(); }
  // What the player is told, in a box in the game.
  PlayerNotice notice() {
    return [this](const SaveTrouble& trouble) { told.push_back(trouble); };
  }

  // Whether a line that says `line` came from a record's own thread within the tests' patience.
  [[nodiscard]] bool said(std::string_view line) {
    std::unique_lock lock{consoleMutex};
    return spoken.wait_for(lock, patience, [&] {
      return std::ranges::any_of(
          console, [&](const auto& said) { return said.find(line) != std::string::npos; });
    });
  }

  TemporaryFolder folder;
  fs::path path = folder.path() / "progress.json";
  std::mutex consoleMutex;  // a record's own thread writes to the console too
  std::condition_variable spoken;
  std::vector<std::string> console;
  std::vector<SaveTrouble> told;
};

// Trouble of a kind, whose reason says `why`.
testing::Matcher<const SaveTrouble&> trouble(SaveTrouble::Kind kind, const std::string& why) {
  return AllOf(testing::Field(&SaveTrouble::kind, kind),
               testing::Field(&SaveTrouble::why, HasSubstr(why)));
}

TEST_F(Saving, ComesASecondAfterTheLastChange) {
  Record data{file()};
  data.set("wins", 1);
  data.advance(999ms);
  data.set("wins", 2);
  data.advance(999ms);
  EXPECT_FALSE(fs::exists(path));
  data.advance(1ms);
  EXPECT_EQ(onDisk(), (Fields{{"wins", 2}}));
}

TEST_F(Saving, ComesWithinFourSecondsOfSteadyChangeAndAtTheEnd) {
  {
    Record data{file()};
    for (int i = 0; i < 10; ++i) {
      data.add("blocks_broken", 1);
      data.advance(500ms);
    }
    EXPECT_EQ(onDisk().at("blocks_broken"), 8);
  }
  EXPECT_EQ(onDisk().at("blocks_broken"), 10);
}

TEST_F(Saving, KeepsOddNumbersAndTreatsTheRestAsAbsent) {
  std::ofstream{path}
      << R"({"a": 1.5, "b": 1e300, "c": -7, "d": 1e999, "e": "3", "f": null, "g": [1]})";
  Record{file()}.set("h", 2);
  EXPECT_EQ(onDisk(), (Fields{{"a", 1.5}, {"b", 1e300}, {"c", -7}, {"h", 2}}));
}

TEST_F(Saving, NeverOverwritesADamagedFile) {
  {
    Record real{file()};
    fillRecordDefaults(real);
  }
  const std::string whole = contentOf(path);
  // The parser takes a NUL for the end of its text.
  std::vector<std::string> damaged{"not JSON", "[1, 2]", "42", std::string(64, '\0'),
                                   whole + std::string(1, '\0') + "garbage"};
  for (std::size_t size = 0; size <= whole.rfind('}'); ++size)
    damaged.push_back(whole.substr(0, size));

  const fs::path earlier = path.string() + ".damaged-1";
  const fs::path aside = path.string() + ".damaged-2";
  std::ofstream{earlier} << "from an earlier run";
  for (const std::string& text : damaged) {
    std::ofstream{path} << text;
    console.clear();
    told.clear();
    {
      Record data{file(), Record::Writing::inTheCall, notice()};
      EXPECT_TRUE(data.fields().empty());
      data.advance(framePeriod);
    }
    // Told once, in the player's words, and not again on the console.
    EXPECT_THAT(told, ElementsAre(testing::Field(&SaveTrouble::keptAs, aside.string())));
    EXPECT_THAT(console, IsEmpty());
    ASSERT_EQ(contentOf(aside), text);
    ASSERT_TRUE(fs::remove(aside));
  }
  EXPECT_EQ(contentOf(earlier), "from an earlier run");
}

// The player, who may see no console, is told at the first frame where what they had is kept, since
// all their progress seems gone; but not of a record that was read in part.
TEST_F(Saving, TellsThePlayerOnceWhereARecordThatMadeNoSenseIsKept) {
  using enum SaveTrouble::Kind;
  const std::string aside = path.string() + ".damaged-1";
  const std::vector<std::tuple<std::string, std::function<void()>, std::vector<SaveTrouble>>>
      records{
          {"not JSON",
           [&] { std::ofstream{path} << "not JSON"; },
           {{damaged, "not a JSON object", aside}}},
          {"a folder",
           [&] { fs::create_directory(path); },
           {{damaged, "not a regular file", aside}}},
          {"some values not numbers",
           [&] { std::ofstream{path} << R"({"wins": 3, "music": "on"})"; },
           {}},
      };
  for (const auto& [what, make, expected] : records) {
    make();
    told.clear();
    {
      Record data{file(), Record::Writing::inTheCall, notice()};
      EXPECT_THAT(told, IsEmpty()) << what << ": told before the first frame";
      data.advance(framePeriod);
      data.advance(framePeriod);
      EXPECT_EQ(told, expected) << what;
    }
    fs::remove_all(path);
    fs::remove_all(aside);
  }
}

TEST_F(Saving, KeepsAsItWasReadAFileWhoseValuesAreNotAllNumbers) {
  const fs::path aside = path.string() + ".damaged-1";
  for (const std::string text : {R"({"wins": "3", "volume": "0", "level_2_lock": "1"})",
                                 R"({"wins": 3, "loss": null, "music": true, "volume": [1]})",
                                 R"({"wins": 3, "loss": 1e999, "music": {"on": 1}})"}) {
    std::ofstream{path} << text;
    console.clear();
    { const Record record{file()}; }
    EXPECT_EQ(contentOf(path), text) << "set aside, though nothing was saved over it";
    EXPECT_THAT(console, IsEmpty());

    Record{file()}.set("blocks_broken", 1);
    EXPECT_EQ(contentOf(aside), text);
    EXPECT_THAT(console, ElementsAre(HasSubstr(aside.filename())));
    EXPECT_EQ(onDisk().at("blocks_broken"), 1);
    fs::remove(aside);
  }
}

TEST_F(Saving, SetsAsideWhatIsNoRegularFileOrFarTooLarge) {
  alarm(20);  // a pipe, or a device without end, must not hold up the start for ever
  const std::vector<std::pair<std::string, std::function<void()>>> places{
      {"a pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", path); }},
      {"a folder", [&] { fs::create_directory(path); }},
      {"a file of 2 MB",
       [&] { std::ofstream{path} << R"({"wins": 1)" << std::string(2 << 20, ' ') << '}'; }},
  };
  const fs::path aside = path.string() + ".damaged-1";
  for (const auto& [what, make] : places) {
    make();
    console.clear();
    told.clear();
    Record data{file(), Record::Writing::inTheCall, notice()};
    EXPECT_THAT(data.fields(), IsEmpty()) << what;
    data.advance(framePeriod);
    EXPECT_THAT(told, ElementsAre(testing::Field(&SaveTrouble::keptAs, aside.string()))) << what;
    EXPECT_THAT(console, IsEmpty()) << what;
    data.set("wins", 2);
    data.flush();
    EXPECT_EQ(onDisk(), (Fields{{"wins", 2}})) << what;
    EXPECT_TRUE(fs::is_symlink(aside) || fs::exists(aside)) << what;
    fs::remove_all(aside);
    fs::remove(path);
  }
  alarm(0);
}

TEST_F(Saving, MakesItsTemporaryFileAfreshWhateverHoldsItsName) {
  const fs::path temporary = path.string() + ".new";
  const fs::path elsewhere = folder.path() / "elsewhere";
  std::ofstream{elsewhere} << "not to be written through";
  const std::vector<std::pair<std::string, std::function<void()>>> stale{
      {"a folder", [&] { fs::create_directory(temporary); }},
      {"a link", [&] { fs::create_symlink(elsewhere, temporary); }},
      {"a file that a killed copy left", [&] { std::ofstream{temporary} << R"({"wi)"; }},
  };
  double wins = 0;
  for (const auto& [what, make] : stale) {
    make();
    const bool stays = fs::is_directory(temporary);
    Record data{file()};
    data.set("wins", ++wins);
    data.flush();
    EXPECT_THAT(console, IsEmpty()) << what;
    EXPECT_EQ(onDisk(), (Fields{{"wins", wins}})) << what;
    EXPECT_EQ(contentOf(elsewhere), "not to be written through") << what;

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator{folder.path()}) {
      names.push_back(entry.path().filename());
    }
    std::vector<std::string> expected{"progress.json", "elsewhere"};
    if (stays) expected.push_back(temporary.filename());
    EXPECT_THAT(names, UnorderedElementsAreArray(expected)) << what;
    fs::remove_all(temporary);
  }
}

TEST_F(Saving, KeepsThePermissionsOfTheFileItReplaces) {
  using enum fs::perms;
  SaveFile saving = file();
  for (const fs::perms permissions :
       {owner_read | owner_write, owner_read | group_read | others_read}) {
    ASSERT_EQ(saving.write({{"wins", 1}}), SaveOutcome{});
    fs::permissions(path, permissions);
    ASSERT_EQ(saving.write({{"wins", 2}}), SaveOutcome{});
    EXPECT_EQ(fs::status(path).permissions(), permissions);
  }
}

TEST_F(Saving, LeavesAFileThatMayNotBeReadAndSavesNothingOverIt) {
  const std::string text = R"({"wins": 7, "level_2_lock": 1})";
  std::ofstream{path} << text;
  // Root may read anything, so the record is opened as a plain user would open it.
  fs::permissions(folder.path(), fs::perms::all);
  fs::permissions(path, fs::perms::owner_write);
  const auto said = inChildProcess(plainUser(), [this] {
    std::string lines;
    {
      Record data{SaveFile{path, [&lines](const std::string& line) { lines += line + '\n'; }}};
      if (!data.fields().empty()) lines += "read something\n";
      data.set("wins", 1);
      data.flush();
    }
    return lines;
  });
  if (!said) GTEST_SKIP() << "cannot become a plain user";

  EXPECT_THAT(*said, HasSubstr("Cannot read " + path.string()));
  EXPECT_THAT(*said, testing::Not(HasSubstr("Cannot save")));
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(contentOf(path), text);
  EXPECT_EQ(std::distance(fs::directory_iterator{folder.path()}, {}), 1) << "something set aside";
}

TEST_F(Saving, ThatFailsLeavesTheOldFileAndIsTriedAgain) {
  Record data{file()};
  data.set("wins", 1);
  data.flush();
  data.set("wins", 2);
  {
    const FullDisk full;
    data.advance(1s);
    data.advance(1s);
  }
  EXPECT_EQ(onDisk().at("wins"), 1);
  // Named as the file whose writing failed, which is not the record itself.
  EXPECT_THAT(console,
              ElementsAre(AllOf(HasSubstr("Cannot save"), HasSubstr("progress.json.new"))));
  data.advance(1s);
  EXPECT_EQ(onDisk().at("wins"), 2);
}

TEST_F(Saving, WaitsForAFolderThatCannotBeMadeYet) {
  const fs::path obstacle = folder.path() / "share";
  path = obstacle / "kingfall" / "progress.json";
  std::ofstream{obstacle} << "a file, where a folder should be";
  Record data{file()};
  data.set("wins", 1);
  data.advance(1s);
  EXPECT_THAT(console, ElementsAre(HasSubstr("Cannot save")));
  // Said in the game's words, for a player to read.
  fs::remove(obstacle);
  fs::create_symlink(obstacle.filename(), obstacle);
  EXPECT_THAT(
      file().write({{"wins", 1}}),
      testing::Field(&SaveOutcome::why,
                     testing::StrEq("cannot make the folder " + path.parent_path().string() +
                                    ": a loop of links stands in the way")));
  fs::remove(obstacle);
  data.advance(1s);
  EXPECT_EQ(onDisk().at("wins"), 1);
}

TEST_F(Saving, TellsThePlayerOnceOfFailuresThatOutlastTheirRetriesAndAtTheEndOfWhatIsLost) {
  const fs::path obstacle = folder.path() / "share";
  path = obstacle / "kingfall" / "progress.json";
  for (const bool mended : {false, true}) {
    told.clear();
    std::ofstream{obstacle} << "a file, where a folder should be";
    {
      Record data{file(), Record::Writing::inTheCall, notice()};
      data.set("wins", 1);
      data.advance(1s);
      data.advance(1s);
      EXPECT_THAT(told, IsEmpty()) << "told of a failure that a retry may mend";
      if (mended) fs::remove(obstacle);
      for (int frames = 0; frames < 10; ++frames) data.advance(1s);
      data.set("wins", 2);
    }
    if (mended) {
      EXPECT_THAT(told, IsEmpty());
      EXPECT_EQ(onDisk(), (Fields{{"wins", 2}}));
    } else {
      EXPECT_THAT(told, ElementsAre(trouble(SaveTrouble::Kind::failing, "Not a directory"),
                                    trouble(SaveTrouble::Kind::lost, "Not a directory")));
    }
    fs::remove_all(obstacle);
  }
}

// Each kind of trouble is told once, whatever came before it.
TEST_F(Saving, TellsThePlayerOfARefusalThatFollowsFailures) {
  const fs::path obstacle = folder.path() / "share";
  path = obstacle / "kingfall" / "progress.json";
  std::ofstream{obstacle} << "a file, where a folder should be";
  {
    Record data{file(), Record::Writing::inTheCall, notice()};
    data.set("wins", 1);
    for (int tries = 0; tries < 5; ++tries) data.advance(1s);
    fs::remove(obstacle);
    fs::create_directories(path.parent_path());
    std::ofstream{path} << R"({"wins": 7})";  // not the record that this one read
    data.advance(1s);
    data.advance(1s);
  }
  EXPECT_THAT(told, ElementsAre(trouble(SaveTrouble::Kind::failing, "Not a directory"),
                                trouble(SaveTrouble::Kind::stopped, ""),
                                trouble(SaveTrouble::Kind::lost, "")));
  EXPECT_EQ(onDisk(), (Fields{{"wins", 7}}));
}

TEST_F(Saving, TellsThePlayerAtTheEndWhenOnlyTheLastSaveFails) {
  std::optional<Record> data{std::in_place, file(), Record::Writing::onItsOwnThread, notice()};
  data->set("wins", 1);
  data->flush();
  data->set("wins", 2);
  {
    const FullDisk full;
    data.reset();
  }
  EXPECT_EQ(onDisk(), (Fields{{"wins", 1}}));
  EXPECT_THAT(told, ElementsAre(trouble(SaveTrouble::Kind::lost, "File too large")));
}

// A copy of the game locks its folder as it starts, and its record then saves there. The lock is
// taken on the folder as opened, so two locks in one process keep each other out as two copies do.
class SavingInAFolderOfItsOwn : public Saving {
 protected:
  SavingInAFolderOfItsOwn() { path = saves / "progress.json"; }

  fs::path saves = folder.path() / "kingfall";
  fs::path elsewhere = folder.path() / "elsewhere";
};

TEST_F(SavingInAFolderOfItsOwn, SavesAllItHasInTheFolderThatTakesItsPlaceAndLocksThat) {
  const std::vector<std::pair<std::string, std::function<void()>>> happenings{
      {"deleted", [&] { fs::remove_all(saves); }},
      {"deleted and made again",
       [&] {
         fs::remove_all(saves);
         fs::create_directory(saves);
       }},
      {"moved away", [&] { fs::rename(saves, elsewhere); }},
      {"moved away and back",
       [&] {
         fs::rename(saves, elsewhere);
         fs::rename(elsewhere, saves);
       }},
  };
  for (const auto& [what, happen] : happenings) {
    {
      const FolderLock lock{saves};
      ASSERT_FALSE(lock.heldElsewhere()) << what;
      Record data{file()};
      data.set("music", 0);
      data.flush();
      happen();
      data.set("wins", 1);
      data.flush();
      EXPECT_EQ(onDisk(), (Fields{{"music", 0}, {"wins", 1}})) << what;
      EXPECT_TRUE(FolderLock{saves}.heldElsewhere()) << what << ": a second copy would be let in";
      data.set("wins", 2);
    }
    EXPECT_EQ(onDisk(), (Fields{{"music", 0}, {"wins", 2}})) << what;
    EXPECT_THAT(console, IsEmpty()) << what;
    fs::remove_all(saves);
    fs::remove_all(elsewhere);
  }
}

// The record is read from and saved into the folder that was locked, not whatever is at its path
// by the time the record is made: one put in its place meanwhile is locked before anything is
// saved in it, as one put there later would be.
TEST_F(SavingInAFolderOfItsOwn, SavesInTheFolderThatWasLockedThoughAnotherTookItsPlaceSince) {
  const FolderLock lock{saves};
  ASSERT_FALSE(lock.heldElsewhere());
  std::ofstream{path} << R"({"wins": 3})";
  fs::rename(saves, elsewhere);
  fs::create_directory(saves);
  {
    Record data{file(&lock)};
    EXPECT_EQ(data.fields(), (Fields{{"wins", 3}}));
    data.set("music", 0);
    data.flush();
    EXPECT_TRUE(FolderLock{saves}.heldElsewhere()) << "a second copy would be let in beside it";
    EXPECT_EQ(onDisk(), (Fields{{"music", 0}, {"wins", 3}}));
  }
  EXPECT_THAT(console, IsEmpty());
}

// The folder moved away, and the game saves in one made in its place; that one moved away, and the
// first put back. The first, locked all along, is saved in again, with all that the record holds,
// and the one that stood in for it is let go, until it comes back in its turn. Where the first's
// record was written over meanwhile, that is the player's, and nothing is saved over it.
TEST_F(SavingInAFolderOfItsOwn, SavesAllItHasInTheFirstFolderOncePutBackOrSaysWhyNot) {
  const fs::path standIn = folder.path() / "stand-in";
  const std::string edited = R"({"wins": 9})";
  struct Case {
    std::string what;
    std::function<void()> meanwhile;
    std::string refusal;  // none where the first is saved in
    bool standInBack = false;
  };
  const std::vector<Case> cases{
      {"as it was", [] {}, ""},
      {"as it was, the stand-in put back after it", [] {}, "", true},
      {"written over while away", [&] { std::ofstream{elsewhere / "progress.json"} << edited; },
       "written over"},
  };
  for (const Case& test : cases) {
    const std::string& what = test.what;
    console.clear();
    told.clear();
    Fields all{{"music", 0}, {"wins", 1}, {"volume", 0}};
    {
      const FolderLock lock{saves};
      ASSERT_FALSE(lock.heldElsewhere()) << what;
      Record data{file(&lock), Record::Writing::inTheCall, notice()};
      data.set("music", 0);
      data.flush();
      fs::rename(saves, elsewhere);
      data.set("wins", 1);
      data.flush();
      ASSERT_EQ(onDisk(), (Fields{{"music", 0}, {"wins", 1}}))
          << what << ": not saved in its place";
      fs::rename(saves, standIn);
      test.meanwhile();
      fs::rename(elsewhere, saves);
      data.set("volume", 0);
      data.flush();
      data.advance(1s);
      EXPECT_TRUE(FolderLock{saves}.heldElsewhere()) << what << ": a second copy would be let in";
      EXPECT_FALSE(FolderLock{standIn}.heldElsewhere()) << what << ": the stand-in is still held";
      if (test.standInBack) {
        EXPECT_EQ(onDisk(), all) << what << ": not saved in the first";
        fs::rename(saves, elsewhere);
        fs::rename(standIn, saves);
        data.set("wins", 2);
        all["wins"] = 2;
        data.flush();
        EXPECT_TRUE(FolderLock{saves}.heldElsewhere()) << what << ": the stand-in was not locked";
      }
    }
    if (test.refusal.empty()) {
      EXPECT_EQ(onDisk(), all) << what;
      EXPECT_THAT(console, IsEmpty()) << what;
      EXPECT_THAT(told, IsEmpty()) << what;
    } else {
      EXPECT_EQ(contentOf(path), edited) << what;
      EXPECT_THAT(console, ElementsAre(AllOf(HasSubstr("Cannot save " + path.string()),
                                             HasSubstr(test.refusal))))
          << what;
      EXPECT_THAT(told, ElementsAre(trouble(SaveTrouble::Kind::stopped, test.refusal),
                                    trouble(SaveTrouble::Kind::lost, test.refusal)))
          << what;
    }
    for (const fs::path& left : {saves, standIn, elsewhere}) fs::remove_all(left);
  }
}

TEST_F(SavingInAFolderOfItsOwn, SavesNothingMoreOnceAnotherCopyHasTheFolderAndSaysSoOnce) {
  const FolderLock lock{saves};
  Record data{file()};
  data.set("music", 0);
  data.flush();
  fs::remove_all(saves);
  {
    const FolderLock second{saves};
    ASSERT_FALSE(second.heldElsewhere());
    Record other{file()};
    other.set("volume", 0);
    other.flush();

    data.set("wins", 1);
    data.flush();
    data.set("wins", 2);
    data.advance(1s);
    EXPECT_EQ(onDisk(), (Fields{{"volume", 0}}));
    other.set("wins", 5);
  }
  // Not even once the other has gone, since it would lose that one's progress to this one's.
  data.set("wins", 3);
  data.flush();
  EXPECT_EQ(onDisk(), (Fields{{"volume", 0}, {"wins", 5}}));
  EXPECT_THAT(console, ElementsAre(AllOf(HasSubstr("Cannot save " + path.string()),
                                         HasSubstr("another copy"))));
}

// As a folder that may be written but not read, whose .lock is a link: a second copy could save
// there unseen.
TEST_F(SavingInAFolderOfItsOwn, SavesNothingInAFolderInItsPlaceThatCannotBeLocked) {
  fs::permissions(folder.path(), fs::perms::all);
  const auto said = inChildProcess(plainUser(), [this] {
    std::string wrong;
    const FolderLock lock{saves};
    SaveFile record = file();
    if (record.write({{"wins", 1}}) != SaveOutcome{}) wrong += "the first save failed; ";
    fs::remove_all(saves);
    fs::create_directory(saves);
    fs::create_symlink("nowhere", saves / ".lock");
    fs::permissions(saves, static_cast<fs::perms>(0333));
    const SaveOutcome outcome = record.write({{"wins", 2}});
    if (outcome.kind != SaveOutcome::Kind::refused ||
        outcome.why.find("locked") == std::string::npos) {
      wrong += "not refused: " + outcome.why + "; ";
    }
    if (fs::exists(path)) wrong += "saved; ";
    fs::permissions(saves, fs::perms::owner_all);
    return wrong;
  });
  if (!said) GTEST_SKIP() << "cannot become a plain user";
  EXPECT_EQ(*said, "");
}

// What a copy that was let in once this one's folder had gone leaves behind: its whole record.
TEST_F(SavingInAFolderOfItsOwn, SavesNothingOverTheRecordThatAnotherCopyLeftInItsPlace) {
  const std::vector<std::pair<std::string, std::function<fs::path()>>> happenings{
      {"deleted, and the other copy started in the one made in its place",
       [&] {
         fs::remove_all(saves);
         return saves;
       }},
      {"replaced by a link to the other copy's folder",
       [&] {
         fs::remove_all(saves);
         fs::create_directory_symlink(elsewhere, saves);
         return elsewhere;
       }},
  };
  for (const auto& [what, happen] : happenings) {
    console.clear();
    told.clear();
    {
      const FolderLock lock{saves};
      Record data{file(), Record::Writing::inTheCall, notice()};
      data.set("music", 0);
      data.flush();
      const fs::path others = happen();
      {
        const FolderLock second{others};
        ASSERT_FALSE(second.heldElsewhere()) << what;
        Record other{SaveFile{others / "progress.json", {}}};
        other.set("wins", 5);
      }
      data.set("wins", 1);
      data.flush();
      EXPECT_EQ(onDisk(), (Fields{{"wins", 5}})) << what;
      EXPECT_FALSE(FolderLock{saves}.heldElsewhere())
          << what << ": the other copy could not start again";
      data.advance(1s);
      data.set("wins", 2);
    }
    EXPECT_EQ(onDisk(), (Fields{{"wins", 5}})) << what;
    EXPECT_THAT(console, ElementsAre(AllOf(HasSubstr("Cannot save " + path.string()),
                                           HasSubstr("another copy"))))
        << what;
    EXPECT_THAT(told, ElementsAre(trouble(SaveTrouble::Kind::stopped, "another copy"),
                                  trouble(SaveTrouble::Kind::lost, "another copy")))
        << what;
    fs::remove_all(saves);
    fs::remove_all(elsewhere);
  }
}

// Two copies that no lock keeps apart, as in a folder whose permissions changed between their
// starts: the one that saves first keeps its record.
TEST_F(Saving, SavesOnlyOverTheRecordThatItReadOrWrote) {
  for (const bool recordAtFirst : {false, true}) {
    if (recordAtFirst) {
      ASSERT_EQ(file().write({{"wins", 1}}), SaveOutcome{});
    }
    Record first{file()};
    Record second{file()};
    second.set("volume", 0);
    second.flush();
    first.set("music", 0);
    first.flush();
    EXPECT_EQ(onDisk(), second.fields()) << recordAtFirst;
    fs::remove(path);
  }
}

// Written over in place, the record is the same file as before, as cp, the shell and many editors
// leave it: the player's, put back by hand, which no save may lose.
TEST_F(Saving, SavesNothingOverARecordWrittenOverInPlace) {
  const std::vector<std::pair<std::string, std::function<void()>>> writes{
      {"a digit changed",
       [&] {
         const std::string text = contentOf(path);
         const int record = open(path.c_str(), O_WRONLY | O_CLOEXEC);
         ASSERT_EQ(pwrite(record, "7", 1, static_cast<off_t>(text.find_last_of("01"))), 1);
         close(record);
       }},
      {"emptied and written afresh", [&] { std::ofstream{path} << R"({"wins": 7})"; }},
      {"added to",
       [&] {
         std::ofstream{path, std::ios::app} << ' ';
       }},
  };
  for (const auto& [what, write] : writes) {
    for (const bool savedSince : {false, true}) {
      const std::string when = what + (savedSince ? ", after a save" : ", after the start");
      console.clear();
      ASSERT_EQ(file().write({{"wins", 0}}), SaveOutcome{});
      SaveFile record = file();
      record.read();
      if (savedSince) {
        ASSERT_EQ(record.write({{"wins", 1}}), SaveOutcome{}) << when;
      }
      write();
      const std::string restored = contentOf(path);
      EXPECT_EQ(record.write({{"wins", 2}}).kind, SaveOutcome::Kind::refused) << when;
      EXPECT_EQ(contentOf(path), restored) << when;
      EXPECT_THAT(console, ElementsAre(HasSubstr("written over"))) << when;
      fs::remove(path);
    }
  }
}

// The record's own thread writes in its own time, which these wait for as long as the tests'
// patience allows; they measure nothing.
TEST_F(Saving, OnItsOwnThreadWritesTheLatestFieldsByTheEndOfAFlushAndOfTheRecord) {
  {
    Record data{file(), Record::Writing::onItsOwnThread};
    data.set("wins", 1);
    data.advance(1s);
    ASSERT_TRUE(eventually([&] { return fs::exists(path); })) << "the first save was not written";
    data.set("wins", 2);
    data.flush();
    EXPECT_EQ(onDisk(), (Fields{{"wins", 2}}));
    data.set("wins", 3);
  }
  EXPECT_EQ(onDisk(), (Fields{{"wins", 3}}));
  EXPECT_THAT(console, testing::IsEmpty());
}

TEST_F(Saving, OnItsOwnThreadThatFailsIsTriedAgainASecondLater) {
  Record data{file(), Record::Writing::onItsOwnThread};
  data.set("wins", 1);
  {
    const FullDisk full;
    data.flush();
  }
  EXPECT_THAT(console, ElementsAre(HasSubstr("Cannot save")));
  EXPECT_FALSE(fs::exists(path));
  data.advance(1s);
  ASSERT_TRUE(eventually([&] { return fs::exists(path); }))
      << "the failed save was not tried again";
  EXPECT_EQ(onDisk().at("wins"), 1);
}

TEST_F(Saving, OnItsOwnThreadThatFailedUnseenIsTriedAgainByAFlush) {
  Record data{file(), Record::Writing::onItsOwnThread};
  data.set("wins", 1);
  {
    const FullDisk full;
    data.advance(1s);
    ASSERT_TRUE(said("Cannot save")) << "the save did not fail on the full disk";
  }
  data.flush();
  EXPECT_EQ(onDisk().at("wins"), 1);
}

TEST_F(Saving, OnItsOwnThreadKeepsASaveHandedOverDuringAWrite) {
  // Large enough that its writing lasts a while, so that the next save mostly comes meanwhile.
  Record data{file(), Record::Writing::onItsOwnThread};
  for (int i = 0; i < 200'000; ++i) data.set("field" + std::to_string(i), i);
  data.set("wins", 1);
  data.advance(1s);
  const fs::path temporary = path.string() + ".new";
  ASSERT_TRUE(eventually([&] { return fs::exists(temporary) || fs::exists(path); }))
      << "the first save was not begun";
  data.set("wins", 2);
  data.advance(1s);
  // Written with no flush to make it: the thread takes on the waiting save by itself.
  EXPECT_TRUE(eventually([&] { return contentOf(path).find(R"("wins": 2)") != std::string::npos; }))
      << "the save handed over during a write was not written";
}

TEST_F(Saving, OnItsOwnThreadThatFailsIsTriedAgainASecondAfterItHoweverLateThatIsKnown) {
  // Large enough that the failing save is mostly still being made while the first frames go by.
  Record data{file(), Record::Writing::onItsOwnThread};
  for (int i = 0; i < 200'000; ++i) data.set("field" + std::to_string(i), i);
  {
    const FullDisk full;
    data.advance(1s);
    data.advance(300ms);
    data.advance(300ms);
    ASSERT_TRUE(said("Cannot save")) << "the save did not fail on the full disk";
  }
  data.advance(400ms);
  // A second has gone by since the failed save, and the next comes as soon as its failure is known,
  // with no more time for the game: at a frame of no length, however late that frame comes.
  EXPECT_TRUE(eventually([&] {
    data.advance(0ms);
    return fs::exists(path);
  })) << "the failed save was not tried again once its failure was known";
}

// A file opened by a record on its own thread, held until it is let go, as by a disk that does not
// answer.
class HeldOpening {
 public:
  std::function<SaveFile()> opening(std::function<SaveFile()> open) {
    return [this, open = std::move(open)] {
      std::unique_lock lock{mutex_};
      letGo_.wait(lock, [this] { return free_; });
      return open();
    };
  }
  void letGo() {
    {
      const std::lock_guard lock{mutex_};
      free_ = true;
    }
    letGo_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable letGo_;
  bool free_ = false;
};

// What the player does before the record is read, such as a tap on the sound button, is made again
// over what was read, in its order, and nothing is saved over the file until then.
TEST_F(Saving, ReadLateKeepsWhatWasReadUnderTheChangesMadeMeanwhile) {
  const std::string before = R"({"level_2_lock": 1, "music": 0, "volume": 1, "wins": 3})";
  std::ofstream{path} << before;
  HeldOpening held;
  {
    Record data{held.opening([this] { return file(); }), notice()};
    EXPECT_THAT(data.fields(), IsEmpty());
    fillRecordDefaults(data);  // as the menu does
    data.set(field::volume, 0);
    data.set(field::music, 1);  // the same as its default, but not as what will be read
    data.add(field::wins, 2);
    data.setIfAbsent(field::wins, 7);
    for (int frame = 0; frame < 200; ++frame) data.advance(framePeriod);
    EXPECT_EQ(contentOf(path), before) << "saved before the record was read";

    held.letGo();
    ASSERT_TRUE(eventually([&] {
      data.advance(framePeriod);
      return data.get(field::wins) == 5;
    })) << "what was read did not come in";
    EXPECT_EQ(data.get("level_2_lock"), 1);
    EXPECT_EQ(data.get("level_3_lock"), 0);
    EXPECT_EQ(data.get(field::volume), 0);
    EXPECT_EQ(data.get(field::music), 1);
    data.advance(1s);
    ASSERT_TRUE(eventually([&] { return onDisk() == data.fields(); }))
        << "what was played before the read was not saved after it";
  }
  EXPECT_THAT(told, IsEmpty());
  EXPECT_THAT(console, IsEmpty());
}

// A record that ends before its file is read waits for it, so that what was played is saved over
// what it held rather than lost or saved in its place.
TEST_F(Saving, ReadLateIsAwaitedAtTheEnd) {
  const std::vector<std::tuple<std::string, std::string, Fields>> cases{
      {"a record", R"({"wins": 3, "loss": 1})", {{"loss", 1}, {"wins", 4}}},
      {"a damaged record", "not JSON", {{"wins", 1}}},
  };
  for (const auto& [what, text, saved] : cases) {
    std::ofstream{path} << text;
    HeldOpening held;
    std::thread letGo;
    {
      Record data{held.opening([this] { return file(); }), notice()};
      data.add(field::wins, 1);
      letGo = std::thread{[&held] {
        std::this_thread::sleep_for(100ms);
        held.letGo();
      }};
    }
    letGo.join();
    EXPECT_EQ(onDisk(), saved) << what;
    EXPECT_THAT(console, IsEmpty()) << what;
    fs::remove(path.string() + ".damaged-1");
  }
}

TEST_F(Saving, ReadLateTellsThePlayerOnceOfADamagedRecordAsItComesIn) {
  std::ofstream{path} << "not JSON";
  HeldOpening held;
  Record data{held.opening([this] { return file(); }), notice()};
  data.advance(framePeriod);
  held.letGo();
  ASSERT_TRUE(eventually([&] {
    data.advance(framePeriod);
    return !told.empty();
  })) << "the damaged record was not told of";
  data.advance(framePeriod);
  EXPECT_THAT(told,
              ElementsAre(testing::Field(&SaveTrouble::keptAs, path.string() + ".damaged-1")));
  EXPECT_THAT(console, IsEmpty());
}

TEST_F(Saving, SurvivesBeingKilledAtAnyMoment) {
  const auto generation = [](double number) {
    Fields fields;
    for (int i = 0; i < 500; ++i) fields[std::to_string(i)] = number;
    return fields;
  };
  ASSERT_EQ(file().write(generation(0)), SaveOutcome{});

  Random random{1};
  double latest = 0;
  for (int kills = 0; kills < 200; ++kills) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      endChildWith(STDERR_FILENO, [&]() -> std::string {
        SaveFile saving = file();
        saving.read();
        for (;;) saving.write(generation(++latest));
      });
    }
    std::this_thread::sleep_for(random.draw({0, 20'000}) * 1us);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    const Fields found = onDisk();
    ASSERT_FALSE(found.empty());
    ASSERT_GE(found.at("0"), latest);
    latest = found.at("0");
    ASSERT_EQ(found, generation(latest));
  }
  EXPECT_GT(latest, 0) << "no save ever got through";
}

}  // namespace
}  // namespace kingfall
