/*
 * Checks which folder documentsFolder chooses from XDG_DATA_HOME, HOME and the password entry, in
 * that order, and what it says when none will do. Each case sets both variables through an
 * Environment, whose destructor puts them back before the next case. The case without a password
 * entry needs a child process under another user id.
 */
#include "platform/records/folders.h"

#include <gmock/gmock.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "playtest/temporary_folder.h"
#include "support/child_process.h"

namespace kingfall {
namespace {

namespace fs = std::filesystem;

// Sets the two variables for one case, and puts them back as they were.
class Environment {
 public:
  // The old values are saved in the initialisers, before the body changes anything. A null
  // argument unsets its variable.
  Environment(const char* dataHome, const char* home)
      : dataHome_(saved("XDG_DATA_HOME")), home_(saved("HOME")) {
    put("XDG_DATA_HOME", dataHome);
    put("HOME", home);
  }
  // A copy would put the variables back a second time, perhaps in the middle of another case.
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
  ~Environment() {
    put("XDG_DATA_HOME", dataHome_ ? dataHome_->c_str() : nullptr);
    put("HOME", home_ ? home_->c_str() : nullptr);
  }

 private:
  // Copies the text, since the pointer from getenv may not outlast the next setenv. An unset
  // variable stays distinct from an empty one.
  static std::optional<std::string> saved(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>{value} : std::nullopt;
  }
  static void put(const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }

  std::optional<std::string> dataHome_;
  std::optional<std::string> home_;
};

TEST(DocumentsFolder, FallsBackToThePasswordEntryForAHomeThatIsNotAFolder) {
  const TemporaryFolder folder;
  // Neither this folder nor the home folder is made, yet both are accepted below: a path is passed
  // over when it is relative, empty or names a file.
  const std::string data = folder.path() / "data";
  const std::string homeFolder = folder.path() / "home";
  const std::string file = folder.path() / "a file";
  std::ofstream{file} << "not a folder";
  const fs::path password = getpwuid(getuid())->pw_dir;

  struct Case {
    const char* dataHome;
    const char* home;
    fs::path expected;
  };
  for (const auto& [dataHome, home, expected] : std::vector<Case>{
           {data.c_str(), homeFolder.c_str(), fs::path{data} / "kingfall"},
           {file.c_str(), homeFolder.c_str(), fs::path{homeFolder} / ".local/share/kingfall"},
           {"relative", homeFolder.c_str(), fs::path{homeFolder} / ".local/share/kingfall"},
           {nullptr, nullptr, password / ".local/share/kingfall"},
           {nullptr, "", password / ".local/share/kingfall"},
           {nullptr, "relative", password / ".local/share/kingfall"},
           {file.c_str(), file.c_str(), password / ".local/share/kingfall"},
       }) {
    const Environment environment{dataHome, home};
    std::vector<std::string> console;
    EXPECT_EQ(
        documentsFolder("kingfall", [&](const std::string& line) { console.push_back(line); }),
        expected)
        << (dataHome ? dataHome : "(unset)") << ", " << (home ? home : "(unset)");
    EXPECT_THAT(console, testing::IsEmpty());
  }
}

TEST(DocumentsFolder, IsNoneAndSaysSoWithoutHomeOrPasswordEntry) {
  // Looks upwards from 40000 for a user id that has no password entry.
  uid_t stranger = 40000;
  while (getpwuid(stranger)) ++stranger;
  const Environment environment{nullptr, nullptr};
  const auto said = inChildProcess(stranger, [] {
    std::string lines;
    const auto folder =
        documentsFolder("kingfall", [&lines](const std::string& line) { lines += line + '\n'; });
    // A folder found by mistake comes back as "found ...", which cannot match the pattern below.
    return folder ? "found " + folder->string() : lines;
  });
  if (!said) GTEST_SKIP() << "only root can become a user without a password entry";
  // The pattern has to match the whole text, and [^\n]* cannot cross a line end, so exactly one
  // line may be said.
  EXPECT_THAT(*said, testing::MatchesRegex("No home folder[^\n]*nothing will be saved\n"));
}

}  // namespace
}  // namespace kingfall
