#include <gmock/gmock.h>
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/picture_list.h"
#include "platform/sdl/mixer.h"
#include "platform/sdl/system_font.h"
#include "platform/sdl/textures.h"
#include "playtest/temporary_folder.h"
#include "support/child_process.h"
#include "support/descriptors.h"
#include "support/patience.h"
#include "support/sanitizers.h"

namespace kingfall {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::HasSubstr;

// Why a font, a picture or a sound cannot be used, and the words that the line naming it says for
// each kind, in that order. A library that fails to open a file says nothing of why, or something
// else: so each line is the game's own.
enum class Cause { missing, denied, tooManyOpen, notOfItsKind };
struct Said {
  Cause cause;
  std::array<const char*, 3> words;  // a font's, a picture's, a sound's
};
constexpr std::array<Said, 4> causes{{
    {Cause::missing, {"it is missing", ": missing", "it is missing"}},
    {Cause::denied,
     {"it is not open to this user", ": not open to this user", "it is not open to this user"}},
    {Cause::tooManyOpen,
     {"it is not to be read (Too many open files)", ": not to be read (Too many open files)",
      "it is not to be read (Too many open files)"}},
    {Cause::notOfItsKind,
     {"it holds no font that the game can draw", ": not a whole PNG file",
      "it holds no sound that the game can play"}},
}};

class UnusableFiles : public testing::TestWithParam<Said> {
 protected:
  void SetUp() override {
    if (GetParam().cause == Cause::tooManyOpen && typesCheckedAsUsed()) {
      GTEST_SKIP() << "the sanitizer's type checks need descriptors of their own";
    }
  }
};

std::string nameOf(const testing::TestParamInfo<Said>& cause) {
  constexpr std::array names{"Missing", "Denied", "TooManyOpen", "NotOfItsKind"};
  return names.at(static_cast<std::size_t>(cause.param.cause));
}
INSTANTIATE_TEST_SUITE_P(, UnusableFiles, testing::ValuesIn(causes), nameOf);

// Every descriptor taken, where too many files are to be open, until it goes.
using Starving = std::optional<EveryDescriptorTaken>;
// A file in a folder of its own, as the cause makes it: absent, there but open to nobody, or
// holding no such thing. `use` names it, and runs in a child process, as a plain user where it is
// denied; where too many are open, it takes every descriptor by `starve` before it opens the file.
// What it said, or none where no plain user can be had.
using Use = std::function<std::string(const fs::path& file, const std::function<void(Starving&)>&)>;
std::optional<std::string> saidOf(Cause cause, const std::string& name, const Use& use) {
  const TemporaryFolder folder;
  fs::permissions(folder.path(), static_cast<fs::perms>(0755));
  const fs::path file = folder.path() / name;
  if (cause != Cause::missing) std::ofstream{file} << "no such thing";
  if (cause == Cause::denied) fs::permissions(file, fs::perms::none);
  return inChildProcess(cause == Cause::denied ? plainUser() : std::nullopt, [&] {
    return use(file, [cause](Starving& taken) {
      if (cause == Cause::tooManyOpen) taken.emplace();
    });
  });
}

TEST_P(UnusableFiles, AreFontsNamedWithTheirTrueCause) {
  const auto& [cause, words] = GetParam();
  const auto said = saidOf(cause, "font.ttf", [](const fs::path& file, const auto& starve) {
    const sdl::SystemFont font{file};
    Starving taken;
    starve(taken);
    try {
      font.measure("Kingfall", 20);
    } catch (const std::runtime_error& error) {
      return std::string{error.what()};
    }
    return std::string{"it was opened"};
  });
  if (!said) GTEST_SKIP() << "cannot become a plain user";
  EXPECT_THAT(*said, AllOf(HasSubstr("Cannot open font "),
                           HasSubstr("font.ttf: " + std::string{words[0]})));
  if (cause != Cause::tooManyOpen) return;
  // Nor can the font be looked for then.
  const auto looked = inChildProcess(std::nullopt, [] {
    const EveryDescriptorTaken taken;
    try {
      const sdl::SystemFont font;
      font.measure("Kingfall", 20);
    } catch (const std::runtime_error& error) {
      return std::string{error.what()};
    }
    return std::string{"it was found and opened"};
  });
  EXPECT_THAT(looked, testing::Optional(HasSubstr("Too many open files")));
}

TEST_P(UnusableFiles, ArePicturesNamedWithTheirTrueCause) {
  const auto& [cause, words] = GetParam();
  const auto said = saidOf(cause, "picture.png", [](const fs::path& file, const auto& starve) {
    Starving taken;
    starve(taken);
    return sdl::decodePicture(file).fault;
  });
  if (!said) GTEST_SKIP() << "cannot become a plain user";
  EXPECT_THAT(*said, HasSubstr("picture.png" + std::string{words[1]}));
  if (cause != Cause::tooManyOpen) return;
  // The check at the start blames no picture, nor their build, for it.
  const auto checked = inChildProcess(std::nullopt, [] {
    const TemporaryFolder assets;
    std::ofstream{assets.path() / pictureListName} << "picture.png\n";
    std::ofstream{assets.path() / "picture.png"} << "no such thing";
    const EveryDescriptorTaken taken;
    try {
      requirePictures(assets.path());
    } catch (const std::runtime_error& error) {
      return std::string{error.what()};
    }
    return std::string{"they were checked"};
  });
  EXPECT_THAT(checked, testing::Optional(AllOf(HasSubstr("Cannot check the pictures in"),
                                               HasSubstr("Too many open files"))));
}

// Played through a device that writes to nothing, so that the mixer opens and decodes them.
TEST_P(UnusableFiles, AreSoundsNamedWithTheirTrueCause) {
  const auto& [cause, words] = GetParam();
  const auto said = saidOf(cause, "sound.wav", [](const fs::path& file, const auto& starve) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    std::mutex mutex;
    std::vector<std::string> lines;
    sdl::Mixer mixer{file.parent_path(), [&](const std::string& line) {
                       const std::scoped_lock lock{mutex};
                       lines.push_back(line);
                     }};
    if (!eventually([&] { return mixer.deviceOpen(); })) return std::string{"no device"};
    {
      const std::scoped_lock lock{mutex};
      if (!lines.empty()) return "before any sound: " + lines.front();
    }
    Starving taken;
    starve(taken);
    mixer.load("sound.wav");
    const bool told = eventually([&] {
      const std::scoped_lock lock{mutex};
      return !lines.empty();
    });
    const std::scoped_lock lock{mutex};
    return told ? lines.front() : std::string{"nothing said"};
  });
  if (!said) GTEST_SKIP() << "cannot become a plain user";
  EXPECT_THAT(*said,
              AllOf(HasSubstr("Silence for "), HasSubstr("sound.wav: " + std::string{words[2]})));
}

}  // namespace
}  // namespace kingfall
