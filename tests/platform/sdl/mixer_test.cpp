#include "platform/sdl/mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/core/assets.h"
#include "platform/core/soft_limiter.h"
#include "platform/sdl/sound_priority.h"
#include "playtest/temporary_folder.h"
#include "shell/config.h"
#include "support/console_lines.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

// Anything at or above this is the largest value that a 16-bit device can take.
constexpr float fullScale = 32767.0F / 32768;

const fs::path& assets() {
  static const fs::path folder = findAssetsFolder(applicationName);
  return folder;
}

// While it lives, SDL's sound goes through this driver, and the disk driver's into `file`: faster
// than the clock, at a device's pace, or as fast as a reader of the file takes it, where that is a
// pipe.
class SoundDriver {
 public:
  enum class Pace { fast, device, reader };

  SoundDriver(const char* driver, const fs::path& file, Pace pace = Pace::fast) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    // Milliseconds between buffers.
    if (pace == Pace::fast) setenv("SDL_DISKAUDIODELAY", "1", 1);
    if (pace == Pace::reader) setenv("SDL_DISKAUDIODELAY", "0", 1);
  }
  SoundDriver(const SoundDriver&) = delete;
  SoundDriver& operator=(const SoundDriver&) = delete;
  ~SoundDriver() {
    if (!ending_) return;
    SDL_Quit();
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"}) {
      unsetenv(name);
    }
  }

  // SDL's sound goes on to the end of the process, as the game leaves it where the mixer has
  // stopped waiting for the device: the sound thread may still be inside SDL.
  void leaveToTheEnd() { ending_ = false; }

 private:
  bool ending_ = true;
};

// Waits, for a while, for what the mixer does on its own thread.
bool eventually(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds{20};
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
  return true;
}

// The samples of a recording, in units of full scale, appended to `samples`.
void appendSamples(std::string_view raw, Uint16 format, std::vector<float>& samples) {
  if (format == AUDIO_F32SYS) {
    const std::size_t start = samples.size();
    samples.resize(start + raw.size() / sizeof(float));
    std::memcpy(samples.data() + start, raw.data(), (samples.size() - start) * sizeof(float));
  } else if (format == AUDIO_S16SYS) {
    for (std::size_t i = 0; i + sizeof(Sint16) <= raw.size(); i += sizeof(Sint16)) {
      Sint16 sample = 0;
      std::memcpy(&sample, raw.data() + i, sizeof sample);
      samples.push_back(static_cast<float>(sample) / 32768);
    }
  } else {
    ADD_FAILURE() << "The mixer chose the format " << format;
  }
}

// Samples of the stereo stream at 44.1 kHz that the mixer opens, in so many seconds of it.
std::size_t ofStream(double seconds) {
  return static_cast<std::size_t>(seconds * 44100) * 2;
}

// A sound server that the test runs: SDL's disk driver writes into a pipe, and the listener reads
// it, keeping every sample in order. Held up, as SIGSTOP would hold up a server, it stops reading;
// SDL's sound thread then waits in its write, with no lock held, and asks the mixer for no sound
// until the reading goes on. So what the mix holds is judged by where it falls in the stream, which
// is the same however late the machine runs the test's threads or SDL's. Only the time at which
// each read arrived is stamped with the clock.
class Listener {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Listener(SoundDriver::Pace pace) {
    EXPECT_EQ(mkfifo(pipe_.c_str(), 0600), 0);
    // Opened first, so that the driver's opening never waits for a reader.
    heard_->reading = open(pipe_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(heard_->reading, 0);
    // As little as a pipe holds, so that the driver is held up soon after the reading stops.
    fcntl(heard_->reading, F_SETPIPE_SZ, 4096);
    heard_->pipeBytes = static_cast<std::size_t>(fcntl(heard_->reading, F_GETPIPE_SZ));
    driver_.emplace("disk", pipe_, pace);
    reader_ = std::thread{[heard = heard_] { read(*heard); }};
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  ~Listener() {
    if (left_) {
      // The reading goes on, so that SDL's sound thread is never held up in its write.
      driver_->leaveToTheEnd();
      reader_.detach();
      return;
    }
    answer();
    driver_.reset();
    {
      const std::scoped_lock lock{heard_->mutex};
      heard_->done = true;
    }
    reader_.join();
    close(heard_->reading);
  }

  // Stops reading, and says where in the stream it stopped. Stopped inside a buffer, far enough
  // from its end that the pipe cannot take the rest of it, it leaves SDL's thread waiting in the
  // write of a buffer that was mixed before: the next is mixed only once the reading goes on.
  std::size_t hold(bool insideABuffer = false) {
    std::unique_lock lock{heard_->mutex};
    if (!insideABuffer) {
      heard_->held = true;
    } else {
      heard_->holding = true;
      EXPECT_TRUE(heard_->stopped.wait_for(lock, std::chrono::seconds{20}, [&] {
        return heard_->held;
      })) << "the stream did not go on";
    }
    return heard_->samples.size();
  }
  // Reads again, from where it stopped.
  std::size_t answer() {
    const std::scoped_lock lock{heard_->mutex};
    heard_->held = false;
    heard_->holding = false;
    return heard_->samples.size();
  }
  // What has been read.
  std::size_t position() const {
    const std::scoped_lock lock{heard_->mutex};
    return heard_->samples.size();
  }
  // Whether the stream reaches `position` within a while.
  bool reaches(std::size_t position) const {
    return eventually([&] { return this->position() >= position; });
  }
  std::vector<float> between(std::size_t from, std::size_t to) const {
    const std::scoped_lock lock{heard_->mutex};
    const auto& samples = heard_->samples;
    from = std::min(from, samples.size());
    to = std::clamp(to, from, samples.size());
    return {samples.begin() + static_cast<std::ptrdiff_t>(from),
            samples.begin() + static_cast<std::ptrdiff_t>(to)};
  }
  // Where the first sample louder than `above` lies from `from` on, and when it was read.
  std::optional<std::pair<std::size_t, Clock::time_point>> firstSound(std::size_t from,
                                                                      float above = 0) const {
    const std::scoped_lock lock{heard_->mutex};
    const auto& samples = heard_->samples;
    for (std::size_t i = from; i < samples.size(); ++i) {
      if (std::abs(samples[i]) <= above) continue;
      const auto read = std::ranges::upper_bound(heard_->arrivals, i, {},
                                                 [](const auto& arrival) { return arrival.first; });
      return std::pair{i, std::prev(read)->second};
    }
    return std::nullopt;
  }

  // SDL's sound goes on to the end of the process, as the game leaves it where the mixer has
  // stopped waiting for the device, and so does the reading.
  void leaveToTheEnd() { left_ = true; }

 private:
  struct Heard {
    std::mutex mutex;
    std::condition_variable stopped;
    int reading = -1;
    std::size_t pipeBytes = 0;
    bool held = false;
    bool holding = false;  // to be held inside a buffer
    bool done = false;
    std::size_t bytes = 0;
    std::vector<float> samples;
    std::vector<std::pair<std::size_t, Clock::time_point>> arrivals;  // where each read began
  };

  static void read(Heard& heard) {
    std::vector<char> chunk(1 << 14);
    std::string unread;  // part of a sample
    for (;;) {
      pollfd readable{.fd = heard.reading, .events = POLLIN, .revents = 0};
      const bool ready = poll(&readable, 1, 5) > 0 && (readable.revents & POLLIN) != 0;
      std::unique_lock lock{heard.mutex};
      if (heard.done) return;
      std::size_t most = chunk.size();
      if (heard.holding) {
        constexpr std::size_t buffer =
            std::size_t{sdl::SoundDevice::bufferFrames} * 2 * sizeof(float);
        const std::size_t into = heard.bytes % buffer;
        if (into > 0 && into + heard.pipeBytes < buffer) {
          heard.held = true;
          heard.holding = false;
          heard.stopped.notify_all();
        } else {
          most = buffer - into + sizeof(float);  // a little way into the next
        }
      }
      const ssize_t bytes = ready && !heard.held ? ::read(heard.reading, chunk.data(), most) : 0;
      if (bytes <= 0) {
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds{1});
        continue;
      }
      heard.bytes += static_cast<std::size_t>(bytes);
      unread.append(chunk.data(), static_cast<std::size_t>(bytes));
      const std::size_t whole = unread.size() - unread.size() % sizeof(float);
      heard.arrivals.emplace_back(heard.samples.size(), Clock::now());
      appendSamples(std::string_view{unread}.substr(0, whole), AUDIO_F32SYS, heard.samples);
      unread.erase(0, whole);
    }
  }

  TemporaryFolder folder_;
  fs::path pipe_ = folder_.path() / "server";
  std::shared_ptr<Heard> heard_ = std::make_shared<Heard>();
  std::optional<SoundDriver> driver_;
  std::thread reader_;
  bool left_ = false;
};

// What is to sound together, as the game asks for it in one frame.
struct Moment {
  std::vector<std::string> effects;
  std::string music;  // none where empty
  double volume = 1;
};

// What the mixer sends to the device from the first sound of `moment` on, for as long as `seconds`.
// It is given while the listener holds the device up between two buffers: so all of it starts in
// the same buffer, and the mix is the same on every run, however the machine runs the sound
// threads. The driver has no pace of its own, and writes as fast as the test reads.
//
// An effect that the sound thread, starved on a busy machine, starts too late is left unplayed, as
// the game would; so is music that starts late enough to go on from a later second. The moment is
// then given again, to a mixer of its own.
std::vector<float> heard(const Moment& moment, double seconds) {
  constexpr int tries = 3;
  for (int attempt = 0; attempt < tries; ++attempt) {
    Listener listener{SoundDriver::Pace::reader};
    sdl::Mixer mixer{assets(), [](const std::string& line) { ADD_FAILURE() << line; }};
    for (const auto& effect : moment.effects) mixer.load(effect);
    if (!eventually([&] { return mixer.deviceOpen(); })) {
      ADD_FAILURE() << "The device did not open";
      return {};
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    if (frequency != 44100 || format != AUDIO_F32SYS || channels != 2) {
      ADD_FAILURE() << "The mixer opened " << frequency << " Hz, format " << format << ", "
                    << channels << " channels";
      return {};
    }
    const std::size_t from = listener.hold(true);
    mixer.setMasterVolume(moment.volume);
    if (!moment.music.empty()) mixer.playMusic(moment.music, 0ms);
    for (const auto& effect : moment.effects) mixer.play(effect);
    if (!eventually([&] { return mixer.deviceOpen(); })) {
      ADD_FAILURE() << "The device was not given the moment";
      return {};
    }
    const bool whole =
        moment.volume == 0 || (Mix_Playing(-1) == static_cast<int>(moment.effects.size()) &&
                               Mix_PlayingMusic() == (moment.music.empty() ? 0 : 1) &&
                               (moment.music.empty() || Mix_GetMusicPosition(nullptr) == 0));
    listener.answer();
    if (!whole) continue;
    // A mixer that closes its device (with nothing that could sound) writes no more.
    std::optional<std::size_t> first;
    eventually([&] {
      if (const auto sound = first ? std::nullopt : listener.firstSound(from)) first = sound->first;
      if (first) return listener.position() >= *first + ofStream(seconds);
      return !mixer.deviceOpen() && SDL_WasInit(SDL_INIT_AUDIO) == 0;
    });
    if (!first) return {};
    return listener.between(*first, *first + ofStream(seconds));
  }
  ADD_FAILURE() << "The mixer did not start all of the moment at once in " << tries << " tries";
  return {};
}

float peakOf(const std::vector<float>& samples) {
  float peak = 0;
  for (const float sample : samples) peak = std::max(peak, std::abs(sample));
  return peak;
}

long fullScaleSamples(const std::vector<float>& samples) {
  return std::ranges::count_if(samples, [](float sample) { return std::abs(sample) >= fullScale; });
}

// The mean square of the loudest quarter second of a stereo mix at 44.1 kHz, in dB of full scale,
// in steps of 10 ms: a rough measure of how loud it is to the ear.
double loudestQuarterSecond(const std::vector<float>& samples) {
  constexpr std::size_t window = std::size_t{2} * 44100 / 4;
  constexpr std::size_t step = std::size_t{2} * 441;
  std::vector<double> sums{0};
  for (const float sample : samples) sums.push_back(sums.back() + double{sample} * sample);
  double loudest = 0;
  for (std::size_t start = 0; start + window < sums.size(); start += step) {
    loudest = std::max(loudest, (sums[start + window] - sums[start]) / window);
  }
  return 10 * std::log10(loudest);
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
    if (entry.path().extension() != ".wav" || name == "bgmusic.wav") continue;
    SDL_AudioSpec sound{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(entry.path().c_str(), &sound, &buffer, &length)) continue;
    EXPECT_EQ(sound.format, AUDIO_S16SYS) << name;
    float peak = 0;
    for (Uint32 i = 0; i + 1 < length; i += 2) {
      Sint16 sample = 0;
      std::memcpy(&sample, buffer + i, sizeof sample);
      peak = std::max(peak, std::abs(static_cast<float>(sample) / 32768));
    }
    SDL_FreeWAV(buffer);
    effects.push_back(
        {"sounds/" + name, peak, static_cast<double>(length) / (sound.freq * sound.channels * 2)});
  }
  return effects;
}

TEST(Mixer, TheLoudestMomentsOfBattlesStayUnderTheCeilingBetweenTheSamplesToo) {
  // Each as loud as a mix that only bent its samples towards -0.26 dBFS made it (-3.1 and -5.5
  // dBFS), less the 0.7 dB that the lower ceiling costs and 1 dB more.
  const struct {
    const char* what;
    std::vector<std::string> effects;
    double loudness;
  } moments[] = {
      {"a four-ball volley of round 2 that breaks two cells through to their inner layers",
       {"sounds/explosion2.wav", "sounds/explosion2.wav", "sounds/explosion2.wav",
        "sounds/explosion2.wav", "sounds/crackinglvl2.mp3", "sounds/brickboom.wav",
        "sounds/crackinglvl2.mp3", "sounds/brickboom.wav"},
       -4.8},
      // Its turrets and double barrels fire together, and their shells break outer and inner
      // bricks of the keep as they land.
      {"level 20's volley as it lands",
       {"sounds/explosion3.wav", "sounds/explosion3.wav", "sounds/lvl4cracking.wav",
        "sounds/brickboom_level4.wav", "sounds/lvl4cracking.wav", "sounds/brickboom_level4.wav",
        "sounds/lvl4cracking.wav", "sounds/brickboom_level4.wav"},
       -7.2},
  };
  for (const auto& moment : moments) {
    const char* const what = moment.what;
    const auto samples = heard({.effects = moment.effects, .music = "sounds/bgmusic.wav"}, 2);
    EXPECT_GT(peakOf(samples), 0.8) << what;
    // What a sound server's conversion to another rate rebuilds between the samples, at most a
    // little over the ceiling where the gain changes between two samples.
    EXPECT_LT(truePeak(samples, 2), SoftLimiter::ceiling * 1.002F) << what;
    EXPECT_EQ(fullScaleSamples(samples), 0) << what;
    EXPECT_GT(loudestQuarterSecond(samples), moment.loudness) << what;
  }
}

TEST(Mixer, PlaysEachEffectAloneAtItsOwnPeak) {
  const auto effects = effectsOnFile();
  ASSERT_GT(effects.size(), 10);
  for (const Effect& effect : effects) {
    const auto samples = heard({.effects = {effect.path}}, effect.seconds + 0.1);
    EXPECT_NEAR(peakOf(samples), effect.peak, 1e-4) << effect.path;
  }
}

TEST(Mixer, SilencesTheMusicWithTheMasterVolume) {
  EXPECT_GT(peakOf(heard({.music = "sounds/bgmusic.wav"}, 3)), 0.1);
  EXPECT_EQ(peakOf(heard({.music = "sounds/bgmusic.wav", .volume = 0}, 3)), 0);
}

// The largest step between two samples of a channel of the music, as its file has it.
float musicsOwnStep() {
  SDL_AudioSpec sound{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV((assets() / "sounds/bgmusic.wav").c_str(), &sound, &buffer, &length)) return 0;
  std::vector<float> samples;
  appendSamples({reinterpret_cast<const char*>(buffer), length}, sound.format, samples);
  SDL_FreeWAV(buffer);
  float step = 0;
  for (std::size_t i = 2; i < samples.size(); ++i) {
    step = std::max(step, std::abs(samples[i] - samples[i - 2]));
  }
  return step;
}

TEST(Mixer, FadesOutWhatItStopsRatherThanCuttingIt) {
  const float ownStep = musicsOwnStep();
  ASSERT_GT(ownStep, 0);
  const struct {
    const char* what;
    std::function<void(sdl::Mixer&)> stop;
    bool silenceAfter;
  } stops[] = {
      {"a scene's end", [](sdl::Mixer& mixer) { mixer.reset(); }, true},
      {"the music switched off", [](sdl::Mixer& mixer) { mixer.stopMusic(); }, true},
      {"a mute", [](sdl::Mixer& mixer) { mixer.setMasterVolume(0); }, true},
      {"a scene whose music starts afresh",
       [](sdl::Mixer& mixer) {
         mixer.reset();
         mixer.playMusic("sounds/bgmusic.wav", 1300ms);
       },
       false},
  };
  for (const auto& [what, stop, silenceAfter] : stops) {
    const TemporaryFolder folder;
    const fs::path file = folder.path() / "output.raw";
    std::vector<float> samples;
    {
      const SoundDriver driver{"disk", file, SoundDriver::Pace::device};
      Uint16 format = 0;
      {
        sdl::Mixer mixer{assets(), [](const std::string& line) { ADD_FAILURE() << line; }};
        mixer.playMusic("sounds/bgmusic.wav", 0ms);
        ASSERT_TRUE(eventually([&] { return mixer.deviceOpen(); })) << what;
        Mix_QuerySpec(nullptr, &format, nullptr);
        std::this_thread::sleep_for(600ms);
        stop(mixer);
        std::this_thread::sleep_for(400ms);
      }
      std::ifstream input{file, std::ios::binary};
      const std::string raw{std::istreambuf_iterator<char>{input}, {}};
      appendSamples(raw, format, samples);
    }
    const auto first = std::ranges::find_if(samples, [](float sample) { return sample != 0; });
    samples.erase(samples.begin(), first);
    ASSERT_GT(samples.size(), 44100U / 2) << what;
    float step = 0;
    for (std::size_t i = 2; i < samples.size(); ++i) {
      step = std::max(step, std::abs(samples[i] - samples[i - 2]));
    }
    EXPECT_LE(step, ownStep) << what;
    if (!silenceAfter) continue;
    // Where the sound stops, it has faded almost to nothing over the last frames before the
    // silence, which a cut would leave at the music's own level.
    const auto last = std::ranges::find_if(samples.rbegin(), samples.rend(),
                                           [](float sample) { return sample != 0; });
    const auto silence = static_cast<std::size_t>(samples.rend() - last);
    // Silent after the stop, or closed at a mute: either way well before the end.
    ASSERT_LT(silence, 2 * 44100 * 9 / 10) << what << ": it never fell silent";
    const float tail = peakOf({samples.begin() + static_cast<std::ptrdiff_t>(silence - 64),
                               samples.begin() + static_cast<std::ptrdiff_t>(silence)});
    EXPECT_LT(tail, 0.005) << what;
  }
}

// Sounds that are missing, broken or not files at all, in a folder of their own, with a sound
// device or without, and what the console says of each: only the mixer can tell that a file which
// is there holds no sound.
class SoundsThatCannotPlay : public testing::TestWithParam<const char*> {
 protected:
  SoundsThatCannotPlay() {
    for (const std::string prefix : {"", "music_"}) {
      const fs::path sounds = folder_.path() / "sounds";
      fs::create_directories(sounds / (prefix + "folder.wav"));
      std::ofstream{sounds / (prefix + "broken.wav")} << "no sound";
      EXPECT_EQ(mkfifo((sounds / (prefix + "pipe.wav")).c_str(), 0600), 0);
      fs::create_symlink("/dev/null", sounds / (prefix + "device.wav"));
      fs::create_symlink(prefix + "loop.wav", sounds / (prefix + "loop.wav"));
    }
  }

  static constexpr std::array<std::pair<const char*, const char*>, 6> sounds_{{
      {"none.wav", "it is missing"},
      {"folder.wav", "it is a folder, not a file"},
      {"pipe.wav", "it is a pipe, not a file"},
      {"device.wav", "it is a device, not a file"},
      {"loop.wav", "it is a loop of links"},
      {"broken.wav", "it holds no sound that the game can play"},
  }};

  TemporaryFolder folder_;
  SoundDriver driver_{GetParam(), folder_.path() / "output.raw"};
};
INSTANTIATE_TEST_SUITE_P(, SoundsThatCannotPlay, testing::Values("disk", "no such driver"));

TEST_P(SoundsThatCannotPlay, AreSilenceNamedOnceOnTheConsoleInTheGamesWords) {
  ConsoleLines console;
  sdl::Mixer mixer{folder_.path(), console.console()};
  ASSERT_TRUE(eventually([&] { return mixer.deviceOpen() || !console.get().empty(); }));
  const bool device = console.get().empty();
  for (int scene = 0; scene < 2; ++scene) {
    for (const auto& [sound, why] : sounds_) {
      mixer.load("sounds/" + std::string{sound});
      mixer.play("sounds/" + std::string{sound});
      mixer.playMusic("sounds/music_" + std::string{sound}, 1300ms);
      mixer.play("sounds/" + std::string{sound});
    }
    if (device) {
      ASSERT_TRUE(eventually([&] { return mixer.deviceOpen(); }));  // and has read them
    }
    mixer.stopMusic();
    mixer.reset();
  }
  std::vector<std::string> expected;
  for (const std::string prefix : {"", "music_"}) {
    for (const auto& [sound, why] : sounds_) {
      if (device || std::string_view{why}.starts_with("it is ")) {
        expected.push_back("Silence for " +
                           (folder_.path() / "sounds" / (prefix + sound)).string() + ": " + why);
      }
    }
  }
  // The sound thread looks at the files, whether or not a device is open.
  const std::size_t lines = expected.size() + (device ? 0 : 1);
  EXPECT_TRUE(eventually([&] { return console.get().size() >= lines; }));
  auto said = console.get();
  if (!device) {
    ASSERT_THAT(said, testing::Not(testing::IsEmpty()));
    EXPECT_THAT(said.front(), testing::HasSubstr("No sound device"));
    said.erase(said.begin());
  }
  EXPECT_THAT(said, testing::UnorderedElementsAreArray(expected));
}

TEST(Mixer, LeavesTheWindowItsEventsWhenNoDeviceOpens) {
  const TemporaryFolder folder;
  const SoundDriver driver{"no such driver", folder.path() / "output.raw"};
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);  // as the window's video does
  ConsoleLines console;
  const sdl::Mixer mixer{assets(), console.console()};
  ASSERT_TRUE(eventually([&] { return !console.get().empty(); }));
  EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0U);
}

// The music that the mixer plays went on, as the device opened between `letGo` and `seen`, from
// where it would have reached then, had it played on from `since`; but for SDL_mixer, which seeks
// in a wav file to whole seconds only. Where it went on from is where it is now, less what the
// device has played since it opened into `output`, and so the same however fast SDL's sound thread
// has been run since.
void expectMusicFrom(std::chrono::steady_clock::time_point since,
                     std::chrono::steady_clock::time_point letGo,
                     std::chrono::steady_clock::time_point seen, const fs::path& output) {
  ASSERT_EQ(Mix_PlayingMusic(), 1);
  const unsigned id = sdl::SoundDevice::openedId();
  SDL_LockAudioDevice(id);
  const double now = Mix_GetMusicPosition(nullptr);
  const auto played = static_cast<double>(fs::file_size(output)) / ofStream(1) / sizeof(float);
  SDL_UnlockAudioDevice(id);
  const double length = Mix_MusicDuration(nullptr);
  ASSERT_GT(length, 0);
  const double wentOnFrom = std::fmod(now - played + length, length);
  const std::chrono::duration<double> earliest = letGo - since;
  const std::chrono::duration<double> latest = seen - since;
  // Where it would have reached, laps of the music and all.
  const double reached = wentOnFrom + std::floor(earliest.count() / length) * length;
  const bool within = std::ranges::any_of(
      std::array{reached - length, reached, reached + length}, [&](double position) {
        return position > earliest.count() - 0.8 && position < latest.count() + 0.8;
      });
  EXPECT_TRUE(within) << "it went on from " << wentOnFrom << " s, though it had played for "
                      << earliest.count() << " to " << latest.count() << " s as the device opened";
}

constexpr auto longEffect = "sounds/victory_yell.wav";  // still sounding when the test looks

TEST(Mixer, ClosesTheDeviceWhileNothingCanSoundAndOpensItForTheNextSound) {
  const TemporaryFolder folder;
  const SoundDriver driver{"disk", folder.path() / "output.raw", SoundDriver::Pace::device};
  sdl::Mixer mixer{assets(), [](const std::string& line) { ADD_FAILURE() << line; }};
  const auto musicSince = std::chrono::steady_clock::now();
  mixer.playMusic("sounds/bgmusic.wav", 0ms);
  mixer.setMasterVolume(0);
  // The stream is gone, not only quiet.
  ASSERT_TRUE(eventually([&] { return !mixer.deviceOpen() && SDL_WasInit(SDL_INIT_AUDIO) == 0; }));

  std::this_thread::sleep_for(std::chrono::seconds{2});  // the music plays on unheard
  const auto unmuted = std::chrono::steady_clock::now();
  mixer.setMasterVolume(1);
  mixer.play(longEffect);
  ASSERT_TRUE(eventually([&] { return mixer.deviceOpen(); }));
  const auto opened = std::chrono::steady_clock::now();
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
  expectMusicFrom(musicSince, unmuted, opened, folder.path() / "output.raw");
}

// Stands in for the machine's device. It opens SDL's, as the game's device does, but fails while
// the test's sound server is down, and waits while the test holds it.
struct DeviceControl {
  std::mutex mutex;
  std::condition_variable changed;
  bool serverUp = true;
  bool held = false;
  bool closeHeld = false;
  bool heldTooLong = false;  // so the test did not let go in time
  int tries = 0;
  int opened = 0;  // openings that have returned, whether or not the device opened
  int closes = 0;
  bool gone = false;  // and so is all that the mixer kept
};

class StandInDevice : public sdl::SoundDevice {
 public:
  explicit StandInDevice(std::shared_ptr<DeviceControl> control) : control_(std::move(control)) {}

  bool open() override {
    std::unique_lock lock{control_->mutex};
    ++control_->tries;
    control_->changed.notify_all();
    if (!control_->changed.wait_for(lock, std::chrono::seconds{10},
                                    [&] { return !control_->held; })) {
      control_->heldTooLong = true;
    }
    bool opened = false;
    if (control_->serverUp) {
      lock.unlock();
      opened = SoundDevice::open();
      lock.lock();
    } else {
      SDL_SetError("the sound server is down");
    }
    ++control_->opened;
    control_->changed.notify_all();
    return opened;
  }

  void close() override {
    std::unique_lock lock{control_->mutex};
    if (!control_->changed.wait_for(lock, std::chrono::seconds{10},
                                    [&] { return !control_->closeHeld; })) {
      control_->heldTooLong = true;
    }
    lock.unlock();
    SoundDevice::close();
    lock.lock();
    ++control_->closes;
    control_->changed.notify_all();
  }

  StandInDevice(const StandInDevice&) = delete;
  StandInDevice& operator=(const StandInDevice&) = delete;
  ~StandInDevice() override {
    const std::scoped_lock lock{control_->mutex};
    control_->gone = true;
    control_->changed.notify_all();
  }

 private:
  std::shared_ptr<DeviceControl> control_;
};

// SDL's disk driver, paced as a device is, opened through a stand-in that the test controls.
struct StandIn {
  TemporaryFolder folder;
  SoundDriver driver{"disk", folder.path() / "output.raw", SoundDriver::Pace::device};
  std::shared_ptr<DeviceControl> control = std::make_shared<DeviceControl>();

  std::unique_ptr<sdl::SoundDevice> device() const {
    return std::make_unique<StandInDevice>(control);
  }
};

// As SDL tells of a device that has gone, whether or not it is the one that the game opened.
void removeDevice(unsigned id, bool capture = false) {
  SDL_Event removed{};
  removed.type = SDL_AUDIODEVICEREMOVED;
  removed.adevice.which = id;
  removed.adevice.iscapture = capture ? 1 : 0;
  SDL_PushEvent(&removed);
}

int triesOf(DeviceControl& control) {
  const std::scoped_lock lock{control.mutex};
  return control.tries;
}

enum class Outage { whilePlaying, fromTheStart };

class ASoundDeviceThatComesBack : public testing::TestWithParam<Outage> {};
INSTANTIATE_TEST_SUITE_P(, ASoundDeviceThatComesBack,
                         testing::Values(Outage::whilePlaying, Outage::fromTheStart));

TEST_P(ASoundDeviceThatComesBack, PlaysOnWithTheMusicWhereItWouldHaveReached) {
  const StandIn standIn;
  const auto& control = standIn.control;
  const auto withControl = [&](const std::function<void()>& change) {
    const std::scoped_lock lock{control->mutex};
    change();
    control->changed.notify_all();
  };
  control->serverUp = GetParam() == Outage::whilePlaying;
  ConsoleLines console;
  sdl::Mixer mixer{assets(), console.console(), standIn.device()};
  mixer.load(longEffect);
  const auto musicSince = std::chrono::steady_clock::now();
  mixer.playMusic("sounds/bgmusic.wav", 1300ms);
  int failedTries = 1;
  if (GetParam() == Outage::whilePlaying) {
    ASSERT_TRUE(eventually([&] { return mixer.deviceOpen(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds{500});
    withControl([&] { control->serverUp = false; });
    removeDevice(sdl::SoundDevice::openedId());
    failedTries = 2;  // and the one at once after it
  }
  // It tries again now and then, and only the first failure is told.
  const auto tried = [&](int tries) {
    return eventually([&] {
      const std::scoped_lock lock{control->mutex};
      return control->tries >= tries;
    });
  };
  ASSERT_TRUE(tried(failedTries + 1));
  EXPECT_FALSE(mixer.deviceOpen());

  // The server comes back, and is slow to let the mixer in; the game's calls do not wait for it.
  withControl([&] {
    control->serverUp = true;
    control->held = true;
  });
  ASSERT_TRUE(tried(failedTries + 2));
  mixer.play(longEffect);
  mixer.load("sounds/brickboom.wav");
  mixer.setMasterVolume(1);
  const auto letGo = std::chrono::steady_clock::now();
  withControl([&] { control->held = false; });
  ASSERT_TRUE(eventually([&] { return mixer.deviceOpen(); }));
  const auto opened = std::chrono::steady_clock::now();
  EXPECT_FALSE(control->heldTooLong);
  EXPECT_EQ(Mix_Playing(-1), 1) << "what was played while it opened";
  expectMusicFrom(musicSince, letGo, opened, standIn.folder.path() / "output.raw");

  using testing::HasSubstr;
  EXPECT_THAT(console.get(), testing::ElementsAre(HasSubstr(GetParam() == Outage::whilePlaying
                                                                ? "Lost the sound device"
                                                                : "No sound device"),
                                                  HasSubstr("has sound")));
}

TEST(Mixer, LeavesTheSoundServerToMoveItsSoundFromOtherDevicesThatGo) {
  const StandIn standIn;
  const auto& control = standIn.control;
  ConsoleLines console;
  sdl::Mixer mixer{assets(), console.console(), standIn.device()};
  ASSERT_TRUE(eventually([&] { return mixer.deviceOpen(); }));
  const unsigned opened = sdl::SoundDevice::openedId();
  // SDL tells of a device that no one opened as number 0.
  removeDevice(0);
  removeDevice(opened + 1);
  removeDevice(opened, true);  // a microphone
  std::this_thread::sleep_for(std::chrono::milliseconds{500});
  EXPECT_TRUE(mixer.deviceOpen());
  EXPECT_EQ(triesOf(*control), 1);
  EXPECT_THAT(console.get(), testing::IsEmpty());

  removeDevice(opened);
  ASSERT_TRUE(eventually([&] { return triesOf(*control) == 2 && mixer.deviceOpen(); }));
  EXPECT_THAT(console.get(), testing::ElementsAre(testing::HasSubstr("Lost the sound device"),
                                                  testing::HasSubstr("has sound")));
}

// Waits, for a while, for what the stand-in's control says.
bool eventually(DeviceControl& control, const std::function<bool()>& done) {
  std::unique_lock lock{control.mutex};
  return control.changed.wait_for(lock, std::chrono::seconds{10}, done);
}

TEST(Mixer, NeitherTheStartNorTheEndWaitsForADeviceThatDoesNotAnswer) {
  const StandIn standIn;
  const auto& control = standIn.control;
  control->held = true;  // as by a sound server that has stopped
  ConsoleLines console;
  {
    sdl::Mixer mixer{assets(), console.console(), standIn.device()};
    mixer.playMusic("sounds/bgmusic.wav", 0ms);
    mixer.play(longEffect);
    ASSERT_TRUE(eventually([&] { return !console.get().empty(); }));
    EXPECT_THAT(console.get(), testing::ElementsAre(testing::HasSubstr("No sound device")));
    {
      const std::scoped_lock lock{control->mutex};
      EXPECT_TRUE(control->held) << "the game waited for the device to open";
      control->held = false;
      control->changed.notify_all();
    }
    ASSERT_TRUE(eventually([&] { return mixer.deviceOpen(); }));
    EXPECT_THAT(console.get().back(), testing::HasSubstr("has sound"));
    const std::scoped_lock lock{control->mutex};
    control->closeHeld = true;  // the server stops again
  }
  {
    const std::scoped_lock lock{control->mutex};
    EXPECT_EQ(control->closes, 0) << "the game waited for the device to close";
  }
  EXPECT_THAT(console.get().back(), testing::HasSubstr("does not answer"));
  // The window's end follows at once, on the game's thread (as SDL_QuitSubSystem(SDL_INIT_VIDEO)).
  // The closing, let go, returns into calling SDL no more: the device stays open to the end of the
  // process, mixing on unheard, and SDL's sound is not ended beside the window's.
  {
    const std::scoped_lock lock{control->mutex};
    control->closeHeld = false;
    control->changed.notify_all();
  }
  ASSERT_TRUE(eventually(*control, [&] { return control->closes == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds{300});
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0U);
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 1) << "SDL_mixer was closed";
  EXPECT_FALSE(control->heldTooLong);
  Mix_CloseAudio();  // as the end of the process would
}

TEST(Mixer, CallsSDLNoMoreOnceItStopsWaitingAtTheEndForAnOpening) {
  const StandIn standIn;
  const auto& control = standIn.control;
  control->held = true;  // as by a sound server that has stopped
  ConsoleLines console;
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);  // as the window's video does
  {
    sdl::Mixer mixer{assets(), console.console(), standIn.device()};
    mixer.load(longEffect);
    mixer.playMusic("sounds/bgmusic.wav", 0ms);
    mixer.play(longEffect);
    ASSERT_TRUE(eventually([&] { return !console.get().empty(); }));
  }
  EXPECT_THAT(console.get(), testing::ElementsAre(testing::HasSubstr("No sound device"),
                                                  testing::HasSubstr("does not answer")));
  // The server answers, after the game has stopped waiting for it, as the window ends; what the
  // opening returns into neither opens SDL's sound, nor loads a sound, nor plays the music.
  {
    const std::scoped_lock lock{control->mutex};
    control->held = false;
    control->changed.notify_all();
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  ASSERT_TRUE(eventually(*control, [&] { return control->opened == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds{300});
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0U);
  EXPECT_FALSE(fs::exists(standIn.folder.path() / "output.raw")) << "the device was opened";
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(triesOf(*control), 1);
  EXPECT_FALSE(control->heldTooLong);
}

// As a sound server that is stopped, and continued: the device asks for no sound meanwhile.
class Stall {
 public:
  Stall() : id_(sdl::SoundDevice::openedId()) { SDL_LockAudioDevice(id_); }
  Stall(const Stall&) = delete;
  Stall& operator=(const Stall&) = delete;
  ~Stall() { SDL_UnlockAudioDevice(id_); }

 private:
  unsigned id_;
};

// Whether the device writes more within `within`.
bool playsWithin(const fs::path& output, std::chrono::milliseconds within) {
  const auto size = fs::file_size(output);
  const auto until = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < until) {
    if (fs::file_size(output) > size) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
  return false;
}

TEST(Mixer, PlaysOnAtOnceThroughADeviceThatStallsHoweverOften) {
  const StandIn standIn;
  const auto& control = standIn.control;
  const fs::path output = standIn.folder.path() / "output.raw";
  ConsoleLines console;
  const sdl::Patience patience{.answerWithin = 200ms, .stallTold = 20s};
  sdl::Mixer mixer{assets(), console.console(), standIn.device(), patience};
  mixer.playMusic("sounds/bgmusic.wav", 0ms);
  ASSERT_TRUE(eventually([&] { return mixer.deviceOpen(); }));
  // Stopped for longer than an opening may take, again and again.
  for (int stall = 0; stall < 3; ++stall) {
    {
      const Stall stalled;
      std::this_thread::sleep_for(patience.answerWithin * 2);
    }
    EXPECT_TRUE(playsWithin(output, std::chrono::milliseconds{500})) << "stall " << stall;
    std::this_thread::sleep_for(std::chrono::milliseconds{500});
  }
  EXPECT_TRUE(mixer.deviceOpen());
  EXPECT_EQ(triesOf(*control), 1) << "it was opened again";
  EXPECT_THAT(console.get(), testing::IsEmpty());
  // It goes on from where the stall held it, as any program that the server held does.
  EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST(Mixer, TellsOnceOfADeviceThatStallsForLong) {
  const StandIn standIn;
  const auto& control = standIn.control;
  ConsoleLines console;
  const sdl::Patience patience{.stallTold = 300ms};
  sdl::Mixer mixer{assets(), console.console(), standIn.device(), patience};
  mixer.playMusic("sounds/bgmusic.wav", 0ms);
  ASSERT_TRUE(eventually([&] { return mixer.deviceOpen(); }));
  {
    const Stall stalled;
    ASSERT_TRUE(eventually([&] { return !console.get().empty(); }));
    // Told once, however long it stalls.
    std::this_thread::sleep_for(patience.stallTold * 3);
    EXPECT_THAT(console.get(), testing::ElementsAre(testing::HasSubstr("has not answered")));
  }
  ASSERT_TRUE(eventually([&] { return console.get().size() == 2; }));
  EXPECT_THAT(console.get().back(), testing::HasSubstr("answers again"));
  EXPECT_EQ(triesOf(*control), 1);
}

TEST(Mixer, TriesLessOftenForADeviceLostAgainSoonAfterItOpened) {
  const StandIn standIn;
  const auto& control = standIn.control;
  ConsoleLines console;
  sdl::Mixer mixer{assets(), console.console(), standIn.device()};
  ASSERT_TRUE(eventually([&] { return mixer.deviceOpen(); }));
  // Lost as soon as it opens: once, at once again, and then after 2 s, and 4 s more.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds{3500};
  while (std::chrono::steady_clock::now() < until) {
    if (mixer.deviceOpen()) removeDevice(sdl::SoundDevice::openedId());
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
  EXPECT_EQ(triesOf(*control), 3);
  using testing::HasSubstr;
  EXPECT_THAT(console.get(),
              testing::ElementsAre(HasSubstr("Lost the sound device"), HasSubstr("has sound"),
                                   HasSubstr("Lost the sound device")));
}

// What the console says of a sound server that holds the game up: in an opening, as the stand-in
// holds it, or in its mixing, as a stall holds it. Each case ends with the server answering, and
// the lines are all that the console is told, in their order.
enum class HeldIn { firstOpening, openingAtAnUnmute, stallThatEndsInPlay, stallThatEndsMuted };
struct HeldUpWords {
  const char* name;
  HeldIn held;
  std::vector<std::string> said;
};

void PrintTo(const HeldUpWords& words, std::ostream* out) {
  *out << words.name;
}

// Holds the opening that `open` begins until the console has said why the game is silent.
void holdTheOpening(DeviceControl& control, const ConsoleLines& console,
                    const std::function<void()>& open) {
  {
    const std::scoped_lock lock{control.mutex};
    control.held = true;
  }
  open();
  EXPECT_TRUE(eventually([&] { return !console.get().empty(); }));
  const std::scoped_lock lock{control.mutex};
  control.held = false;
  control.changed.notify_all();
}

bool closesItsDevice(const sdl::Mixer& mixer) {
  return eventually([&] { return !mixer.deviceOpen() && SDL_WasInit(SDL_INIT_AUDIO) == 0; });
}

constexpr auto notAnswered =
    "The sound device has not answered for ten seconds, so the game is silent until it does";

class ASoundServerThatHoldsTheGameUp : public testing::TestWithParam<HeldUpWords> {};
INSTANTIATE_TEST_SUITE_P(
    , ASoundServerThatHoldsTheGameUp,
    testing::Values(
        // No device has answered yet, so none is known to be there.
        HeldUpWords{"AtTheStart",
                    HeldIn::firstOpening,
                    {"No sound device, so the game is silent: it does not answer",
                     "The sound device has opened, so the game has sound"}},
        // The device that the mute closed is there, only held.
        HeldUpWords{"AtAnUnmute",
                    HeldIn::openingAtAnUnmute,
                    {"The sound device does not answer, so the game is silent until it does",
                     "The sound device answers again, so the game has sound"}},
        HeldUpWords{"InAStallThatEndsInPlay",
                    HeldIn::stallThatEndsInPlay,
                    {notAnswered, "The sound device answers again, so the game has sound"}},
        HeldUpWords{"InAStallThatEndsMuted",
                    HeldIn::stallThatEndsMuted,
                    {notAnswered, "The sound device answers again, and the game's sound is off"}}),
    [](const auto& each) { return std::string{each.param.name}; });

TEST_P(ASoundServerThatHoldsTheGameUp, IsToldInWordsThatStayTrueOnceItAnswers) {
  const HeldUpWords& words = GetParam();
  const StandIn standIn;
  auto& control = *standIn.control;
  control.held = words.held == HeldIn::firstOpening;
  ConsoleLines console;
  // Long enough that a busy machine neither delays an opening nor leaves a gap in the mix as long.
  const sdl::Patience patience{.stallTold = 1s};
  sdl::Mixer mixer{assets(), console.console(), standIn.device(), patience};
  mixer.playMusic("sounds/bgmusic.wav", 0ms);
  switch (words.held) {
    case HeldIn::firstOpening:
      holdTheOpening(control, console, [] {});
      break;
    case HeldIn::openingAtAnUnmute:
      ASSERT_TRUE(eventually([&] { return mixer.deviceOpen(); }));
      mixer.setMasterVolume(0);
      ASSERT_TRUE(closesItsDevice(mixer));
      holdTheOpening(control, console, [&] { mixer.setMasterVolume(1); });
      break;
    case HeldIn::stallThatEndsInPlay:
    case HeldIn::stallThatEndsMuted: {
      ASSERT_TRUE(eventually([&] { return mixer.deviceOpen(); }));
      const Stall stalled;
      ASSERT_TRUE(eventually([&] { return !console.get().empty(); }));
      if (words.held == HeldIn::stallThatEndsMuted) mixer.setMasterVolume(0);
      std::this_thread::sleep_for(100ms);
      break;
    }
  }
  if (words.held == HeldIn::stallThatEndsMuted) {
    ASSERT_TRUE(closesItsDevice(mixer));
  } else {
    ASSERT_TRUE(eventually([&] { return mixer.deviceOpen(); }));
  }
  EXPECT_TRUE(eventually([&] { return console.get().size() >= words.said.size(); }));
  std::this_thread::sleep_for(500ms);  // and nothing more is said once the sound holds
  EXPECT_EQ(console.get(), words.said);
}

TEST(Mixer, TriesAgainWithTheDriversThatItTriedFirst) {
  // A device of the driver that SDL is told to use, which cannot open until its folder is made.
  const TemporaryFolder folder;
  const fs::path output = folder.path() / "later" / "output.raw";
  setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "disk");
  {
    ConsoleLines console;
    sdl::Mixer mixer{assets(), console.console()};
    ASSERT_TRUE(eventually([&] { return !console.get().empty(); }));
    fs::create_directory(output.parent_path());
    ASSERT_TRUE(eventually([&] { return mixer.deviceOpen(); }));
    EXPECT_THAT(console.get(), testing::ElementsAre(testing::HasSubstr("No sound device"),
                                                    testing::HasSubstr("has sound")));
  }
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  SDL_Quit();
  unsetenv("SDL_DISKAUDIOFILE");
}

constexpr auto tapSound = "sounds/tapsound.wav";

// What the player does, each with what sounds before it, and whether anything sounds after it.
enum class Change { freshScene, pageOverMusic, musicOff, musicOn, mute, unmute, quit };
enum class When { before, during, after };

std::string nameOf(Change change) {
  switch (change) {
    case Change::freshScene:
      return "ASceneWhoseMusicStartsAfresh";
    case Change::pageOverMusic:
      return "APageThatKeepsTheMusic";
    case Change::musicOff:
      return "MusicOff";
    case Change::musicOn:
      return "MusicOn";
    case Change::mute:
      return "Mute";
    case Change::unmute:
      return "Unmute";
    case Change::quit:
      return "Quit";
  }
  return "";
}

std::string nameOf(When when) {
  switch (when) {
    case When::before:
      return "BeforeAStallOf";
    case When::during:
      return "DuringAStallOf";
    case When::after:
      return "AfterAStallOf";
  }
  return "";
}

using HeldUpCase = std::tuple<Change, When, std::chrono::milliseconds>;

std::string caseName(const testing::TestParamInfo<HeldUpCase>& info) {
  const auto& [change, when, stall] = info.param;
  return nameOf(change) + nameOf(when) + std::to_string(stall.count()) + "ms";
}

class AHeldUpSoundServer : public testing::TestWithParam<HeldUpCase> {};
INSTANTIATE_TEST_SUITE_P(
    , AHeldUpSoundServer,
    testing::Combine(testing::Values(Change::freshScene, Change::pageOverMusic, Change::musicOff,
                                     Change::musicOn, Change::mute, Change::unmute, Change::quit),
                     testing::Values(When::before, When::during, When::after),
                     testing::Values(100ms, 600ms, 3000ms)),
    caseName);

// Once the server answers, what should sound is heard within 0.2 s of the stream and goes on, and
// what stopped stays silent. Then the next music is heard, whatever was left of the stop. Each is
// judged by where it falls in the stream after the answer; only the first sound is timed, to tell
// that the game has not left the device silent until it tries another.
TEST_P(AHeldUpSoundServer, HearsWhatShouldSoundAndNoMoreOnceItAnswers) {
  using Clock = Listener::Clock;
  const Change change = std::get<0>(GetParam());
  const When when = std::get<1>(GetParam());
  const std::chrono::milliseconds stall = std::get<2>(GetParam());
  Listener server{SoundDriver::Pace::device};
  std::optional<sdl::Mixer> mixer;
  std::atomic<bool> leftOpen = false;
  // Only the end, held up for longer than it waits, has anything to say.
  mixer.emplace(assets(), [&](const std::string& line) {
    if (change != Change::quit || line.find("does not answer") == std::string::npos) {
      ADD_FAILURE() << line;
    } else {
      leftOpen = true;
    }
  });
  mixer->load(tapSound);
  if (change != Change::musicOn) mixer->playMusic("sounds/bgmusic.wav", 0ms);
  ASSERT_TRUE(eventually([&] { return mixer->deviceOpen(); }));
  if (change == Change::unmute) {
    mixer->setMasterVolume(0);
    ASSERT_TRUE(
        eventually([&] { return !mixer->deviceOpen() && SDL_WasInit(SDL_INIT_AUDIO) == 0; }));
  } else {
    std::this_thread::sleep_for(300ms);
    Uint16 format = 0;
    Mix_QuerySpec(nullptr, &format, nullptr);
    ASSERT_EQ(format, AUDIO_F32SYS);
  }
  const bool soundsAfter =
      change != Change::musicOff && change != Change::mute && change != Change::quit;
  const auto make = [&] {
    switch (change) {
      case Change::freshScene:
        mixer->reset();
        mixer->load(tapSound);
        mixer->playMusic("sounds/bgmusic.wav", 1300ms);
        break;
      case Change::pageOverMusic:
        mixer->play(tapSound);
        break;
      case Change::musicOff:
        mixer->stopMusic();
        break;
      case Change::musicOn:
        mixer->playMusic("sounds/bgmusic.wav", 1300ms);
        break;
      case Change::mute:
        mixer->setMasterVolume(0);
        break;
      case Change::unmute:
        mixer->setMasterVolume(1);
        break;
      case Change::quit: {
        const auto asked = Clock::now();
        mixer.reset();
        EXPECT_LT(Clock::now() - asked, sdl::Mixer::quitWithin + 300ms) << "the end waited";
        break;
      }
    }
  };
  const auto holdUp = [&](std::chrono::milliseconds length) {
    server.hold();
    std::this_thread::sleep_for(length);
    return server.answer();
  };
  // Where the server answered in the stream, and when. Where the game changes after the answer,
  // the stream has moved on since by no more than the pipe and one buffer hold, which the 0.2 s
  // covers, since the driver waits in its write while the pipe is full.
  std::size_t answer = 0;
  Clock::time_point answered;
  switch (when) {
    case When::before:
      make();
      answer = holdUp(stall);
      answered = Clock::now();
      break;
    case When::during: {
      // The server answers when it does, whatever the game waits for meanwhile.
      server.hold();
      std::thread answers{[&] {
        std::this_thread::sleep_for(stall);
        answer = server.answer();
        answered = Clock::now();
      }};
      std::this_thread::sleep_for(50ms);
      make();
      answers.join();
      break;
    }
    case When::after:
      holdUp(stall);
      make();
      answer = server.position();
      answered = Clock::now();
      break;
  }
  const auto stream = [&](double seconds) { return answer + ofStream(seconds); };
  if (soundsAfter) {
    const auto first = eventually([&] { return server.firstSound(answer, 1e-3).has_value(); })
                           ? server.firstSound(answer, 1e-3)
                           : std::nullopt;
    ASSERT_TRUE(first) << "silent after the server answered";
    EXPECT_LT(first->second - answered, sdl::Mixer::retryAfter / 2)
        << "the first sound came "
        << std::chrono::duration<double>(first->second - answered).count()
        << " s after the server answered";
    ASSERT_TRUE(server.reaches(stream(0.8))) << "the stream stopped";
    for (int tenth = 2; tenth < 8; ++tenth) {
      EXPECT_GT(peakOf(server.between(stream(tenth / 10.0), stream((tenth + 1) / 10.0))), 1e-3)
          << "silent " << tenth / 10.0 << " s of the stream after the server answered";
    }
  } else {
    // Time for what stopped to sound again, were it to; an open device plays on meanwhile.
    std::this_thread::sleep_for(800ms);
    if (change == Change::musicOff) {
      EXPECT_TRUE(server.reaches(stream(0.8))) << "the stream stopped";
    }
    EXPECT_LT(peakOf(server.between(stream(0.2), stream(0.8))), 1e-3)
        << "what stopped sounds again";
  }
  if (!mixer) {
    if (leftOpen) server.leaveToTheEnd();
    return;
  }
  // Nothing is left faded: the next music is heard.
  mixer->setMasterVolume(1);
  mixer->reset();
  mixer->playMusic("sounds/bgmusic.wav", 0ms);
  const std::size_t asked = server.position();
  ASSERT_TRUE(server.reaches(asked + ofStream(0.9))) << "the stream stopped";
  EXPECT_GT(peakOf(server.between(asked + ofStream(0.5), asked + ofStream(0.9))), 1e-3)
      << "the next music is silent";
}

// How a thread that runs `set` first stands after asking where it is refused: its policy, and its
// nice level.
std::pair<int, int> raisedAfter(const std::function<void()>& set) {
  std::pair<int, int> after;
  std::thread{[&] {
    set();
    sdl::raiseWhereRefused();
    after = {sched_getscheduler(0), getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()))};
  }}.join();
  return after;
}

TEST(SoundThread, AsksForAHighPriorityOnlyWhereItHasNeitherThatNorARealTimeOne) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may set every priority that the cases start from";
  const auto nice = [](int level) {
    return [level] { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), level); };
  };
  // Refused: the game's own priority. It takes root's -20 here, as SDL would without the hint.
  EXPECT_EQ(raisedAfter(nice(0)), std::make_pair(SCHED_OTHER, -20));
  // Refused by RealtimeKit, after SDL has marked the thread for it as RealtimeKit requires.
  const auto refusedRealTime = [] {
    const sched_param parameter{.sched_priority = 0};
    ASSERT_EQ(sched_setscheduler(0, SCHED_OTHER | SCHED_RESET_ON_FORK, &parameter), 0);
  };
  EXPECT_EQ(raisedAfter(refusedRealTime), std::make_pair(SCHED_OTHER | SCHED_RESET_ON_FORK, -20));
  // Granted a high one already, as by RealtimeKit's nice level.
  EXPECT_EQ(raisedAfter(nice(-15)), std::make_pair(SCHED_OTHER, -15));
  // Granted a real-time one.
  const auto realTime = [] {
    const sched_param parameter{.sched_priority = 20};
    ASSERT_EQ(sched_setscheduler(0, SCHED_RR, &parameter), 0);
  };
  EXPECT_EQ(raisedAfter(realTime).first, SCHED_RR);
}

}  // namespace
}  // namespace kingfall
