/*
 * Plays sounds through the real mixer and measures what would reach the device. SDL's disk driver
 * writes the output into a file, which is read back as samples between -1 and 1 once the mixer and
 * SDL have shut down. The measured peaks are compared with full scale or with those of the sound
 * files themselves. The last tests give the mixer missing and broken files, with a device and
 * without, and look at the console instead.
 */
#include "platform/sdl/mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/folders.h"
#include "playtest/temporary_folder.h"
#include "shell/config.h"

namespace kingfall {
namespace {

namespace fs = std::filesystem;

// Anything at or above this is the largest value that a 16-bit device can take.
constexpr float fullScale = 32767.0F / 32768;

// Looked up on the first call and kept for the rest.
const fs::path& assets() {
  static const fs::path folder = findAssetsFolder(applicationName);
  return folder;
}

// While it lives, SDL's sound goes through this driver, and the disk driver's into `file`, faster
// than the clock.
class SoundDriver {
 public:
  // SDL reads these variables when it opens its sound, so this object must exist before the mixer
  // does.
  SoundDriver(const char* driver, const fs::path& file) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // milliseconds for each buffer
  }
  // A copy would shut SDL down a second time, under whoever was still using it.
  SoundDriver(const SoundDriver&) = delete;
  SoundDriver& operator=(const SoundDriver&) = delete;
  ~SoundDriver() {
    // SDL must let go of its driver, or the next test would go on with this one. In heard this
    // also comes before the file is read.
    SDL_Quit();
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"}) {
      unsetenv(name);
    }
  }
};

// What the mixer sends to the device, as SDL's disk driver writes it. Samples are in units of full
// scale.
std::vector<float> heard(const std::function<void(sdl::Mixer&)>& play, double seconds) {
  const TemporaryFolder folder;
  const fs::path file = folder.path() / "output.raw";
  // Optional, so that it can be ended before the function does, after the mixer but before the
  // file is read.
  std::optional<SoundDriver> driver{std::in_place, "disk", file};

  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  {
    sdl::Mixer mixer{assets(), [](const std::string& line) { ADD_FAILURE() << line; }};
    // The device settles the rate, the format and the channels, so they are known only once the
    // mixer is open.
    Mix_QuerySpec(&frequency, &format, &channels);
    play(mixer);
    // Two seconds of stereo at 44100 Hz are 176,400 samples, and at 16 bits each 352,800 bytes.
    const auto bytes =
        static_cast<std::uintmax_t>(seconds * frequency * channels) * SDL_AUDIO_BITSIZE(format) / 8;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds{30};
    while (!fs::exists(file) || fs::file_size(file) < bytes) {
      // Ends the wait after half a minute; what has been written by then is what gets measured.
      if (std::chrono::steady_clock::now() > giveUp) break;
      std::this_thread::sleep_for(std::chrono::milliseconds{5});
    }
  }
  // The mixer went with the block above, and now SDL goes too, so nothing is written to the file
  // while it is read.
  driver.reset();

  std::ifstream input{file, std::ios::binary};
  const std::string raw{std::istreambuf_iterator<char>{input}, {}};
  std::vector<float> samples;
  if (format == AUDIO_F32SYS) {
    samples.resize(raw.size() / sizeof(float));
    // Copied, because the bytes of a string need not be aligned for a float.
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
  } else if (format == AUDIO_S16SYS) {
    std::vector<Sint16> whole(raw.size() / sizeof(Sint16));
    std::memcpy(whole.data(), raw.data(), whole.size() * sizeof(Sint16));
    // Divided by 32768, so the largest positive sample becomes 32767 / 32768, which is the value
    // counted as full scale.
    for (const Sint16 sample : whole) samples.push_back(static_cast<float>(sample) / 32768);
  } else {
    ADD_FAILURE() << "The mixer chose the format " << format;
  }
  return samples;
}

float peakOf(const std::vector<float>& samples) {
  float peak = 0;
  for (const float sample : samples) peak = std::max(peak, std::abs(sample));
  return peak;
}

// Counts both ends of the range, since clipping flattens troughs as well as crests.
long fullScaleSamples(const std::vector<float>& samples) {
  return std::ranges::count_if(samples, [](float sample) { return std::abs(sample) >= fullScale; });
}

// Each of the game's effects, as its file has it.
struct Effect {
  std::string path;
  float peak = 0;
  double seconds = 0;
};

std::vector<Effect> effectsOnFile() {
  std::vector<Effect> effects;
  for (const auto& entry : fs::directory_iterator{assets() / "sounds"}) {
    const std::string name = entry.path().filename();
    // The music is left out, as are files that are not WAV, which SDL_LoadWAV cannot read.
    if (entry.path().extension() != ".wav" || name == "bgmusic.wav") continue;
    SDL_AudioSpec sound{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(entry.path().c_str(), &sound, &buffer, &length)) continue;
    EXPECT_EQ(sound.format, AUDIO_S16SYS) << name;
    float peak = 0;
    // Two bytes make a sample; the condition leaves out an odd byte at the end.
    for (Uint32 i = 0; i + 1 < length; i += 2) {
      Sint16 sample = 0;
      std::memcpy(&sample, buffer + i, sizeof sample);
      // The same scale as in heard, so that the two peaks can be compared directly.
      peak = std::max(peak, std::abs(static_cast<float>(sample) / 32768));
    }
    // SDL allocated the buffer and has to free it; its length is still needed after that.
    SDL_FreeWAV(buffer);
    // The length is in bytes, two to a sample: 88,200 bytes of one channel at 44100 Hz last one
    // second.
    effects.push_back(
        {"sounds/" + name, peak, static_cast<double>(length) / (sound.freq * sound.channels * 2)});
  }
  return effects;
}

TEST(Mixer, TheLoudestMomentOfABattleStaysBelowFullScale) {
  // A four-ball volley of round 2 that breaks two cells through to their inner layers, with music.
  const auto samples = heard(
      [](sdl::Mixer& mixer) {
        mixer.playMusic("sounds/bgmusic.wav", 0ms);
        for (int ball = 0; ball < 4; ++ball) mixer.play("sounds/explosion2.wav");
        for (int cell = 0; cell < 2; ++cell) {
          mixer.play("sounds/crackinglvl2.mp3");
          mixer.play("sounds/brickboom.wav");
        }
      },
      2);
  // The mix must be loud as well as unclipped, or silence would pass the test.
  EXPECT_GT(peakOf(samples), 0.9);
  EXPECT_EQ(fullScaleSamples(samples), 0);
}

TEST(Mixer, PlaysEachEffectAloneAtItsOwnPeak) {
  const auto effects = effectsOnFile();
  // Without this, an empty or wrong folder would leave the loop nothing to check and the test
  // would pass.
  ASSERT_GT(effects.size(), 10);
  for (const Effect& effect : effects) {
    // Listens a tenth of a second longer than the effect lasts, so that a late start does not cut
    // off its end.
    const auto samples =
        heard([&](sdl::Mixer& mixer) { mixer.play(effect.path); }, effect.seconds + 0.1);
    // The tolerance is about three steps of a 16-bit sample, each 1 / 32768.
    EXPECT_NEAR(peakOf(samples), effect.peak, 1e-4) << effect.path;
  }
}

TEST(Mixer, SilencesTheMusicWithTheMasterVolume) {
  const auto play = [](double volume) {
    // The volume is captured by value, since the returned function runs after the outer one has
    // ended.
    return [volume](sdl::Mixer& mixer) {
      mixer.setMasterVolume(volume);
      mixer.playMusic("sounds/bgmusic.wav", 0ms);
    };
  };
  // Shows that the music is audible within these three seconds, without which the silence expected
  // next would prove nothing.
  EXPECT_GT(peakOf(heard(play(1), 3)), 0.1);
  EXPECT_EQ(peakOf(heard(play(0), 3)), 0);
}

// Sounds that are missing or broken, in a folder of their own, with a sound device or without.
class SoundsThatCannotPlay : public testing::TestWithParam<const char*> {
 protected:
  SoundsThatCannotPlay() {
    for (const char* prefix : {"", "music_"}) {
      // Creates the sounds folder on the way, which the stream below needs. A folder with a
      // sound's name exists but cannot be played. Music gets files of its own, so that its lines
      // can be told from those of the effects.
      fs::create_directories(folder_.path() / "sounds" / (prefix + std::string{"folder.wav"}));
      std::ofstream{folder_.path() / "sounds" / (prefix + std::string{"broken.wav"})} << "no sound";
    }
  }

  // Must come before the driver, whose output file lies in it.
  TemporaryFolder folder_;
  SoundDriver driver_{GetParam(), folder_.path() / "output.raw"};
};
INSTANTIATE_TEST_SUITE_P(, SoundsThatCannotPlay, testing::Values("disk", "no such driver"));

TEST_P(SoundsThatCannotPlay, AreSilenceNamedOnceOnTheConsole) {
  // Declared before the mixer, which writes to it through the reference in its callback.
  std::vector<std::string> console;
  sdl::Mixer mixer{folder_.path(), [&](const std::string& line) { console.push_back(line); }};
  // A mixer that finds no device says so while it is being constructed, so a console still empty
  // here means that there is one.
  const bool device = console.empty();
  // The second round, after a reset, meets the same files again and must add no lines.
  for (int scene = 0; scene < 2; ++scene) {
    for (const char* sound : {"none.wav", "folder.wav", "broken.wav"}) {
      mixer.load("sounds/" + std::string{sound});
      mixer.play("sounds/" + std::string{sound});
      mixer.playMusic("sounds/music_" + std::string{sound}, 1300ms);
      mixer.play("sounds/" + std::string{sound});
    }
    mixer.stopMusic();
    mixer.reset();
  }
  using testing::HasSubstr;
  const auto line = [&](const std::string& sound) {
    // The path includes the sounds folder and ends in a colon, so none.wav does not match the line
    // about music_none.wav.
    return HasSubstr((folder_.path() / "sounds" / sound).string() + ": ");
  };
  if (device) {
    // Only the mixer can tell that a file which is there holds no sound.
    EXPECT_THAT(console,
                testing::UnorderedElementsAre(line("none.wav"), line("folder.wav"),
                                              line("broken.wav"), line("music_none.wav"),
                                              line("music_folder.wav"), line("music_broken.wav")));
  } else {
    // The broken files are not named here: without a device only what can be seen of the file
    // itself is reported, and these exist as ordinary files.
    EXPECT_THAT(console, testing::ElementsAre(HasSubstr("No sound device"), line("none.wav"),
                                              line("music_none.wav"), line("folder.wav"),
                                              line("music_folder.wav")));
  }
}

}  // namespace
}  // namespace kingfall
