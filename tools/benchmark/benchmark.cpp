// How light the game is. scripts/benchmark runs this; docs/performance.md has the figures.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/install_check.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/mixer.h"
#include "platform/sdl/rasteriser_threads.h"
#include "playtest/playtest.h"
#include "progress/campaign.h"
#include "shell/config.h"

namespace kingfall {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr auto level15 = "third_level5";
constexpr std::string_view firstFrameFlag = "--first-frame";
constexpr int flightFrames = 60;

template <typename Action>
double secondsFor(Action&& action) {
  const auto start = Clock::now();
  action();
  return Seconds{Clock::now() - start}.count();
}

double residentMegabytes() {
  double pages = 0;
  std::ifstream{"/proc/self/statm"} >> pages >> pages;
  return pages * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

double heapMegabytes() {
  const auto heap = mallinfo2();
  return static_cast<double>(heap.uordblks + heap.hblkhd) / 1e6;
}

// A real one: offscreen, the driver puts its work off and keeps every texture until it has to draw.
sdl::Window& windowOf(Playtest& game) {
  return game.window(sdl::Window::Kind::desktop);
}

// How a turn's touches reach the game: queued for the next frame, as the window queues them, or
// delivered at once, from within a frame, whose touches are already on their way.
enum class Touching { queued, atOnce };

// Touches whatever the battle offers: an OK, guns to raise, a lever to pull, or the fire button.
// Returns whether that fires.
bool takeTurn(Playtest& game, Touching touching = Touching::queued) {
  const auto touch = [&](Touch::Phase phase, Vec2 at) {
    if (touching == Touching::queued) {
      game.runtime().touch({phase, at});
    } else {
      game.stage().pointer.deliver({phase, at});
    }
  };
  bool fires = false;
  for (const SeenObject& control : game.objects(&SeenObject::touchable)) {
    const auto is = [&](const char* name) {
      return control.image()->path.find(name) != std::string::npos;
    };
    if (!is("cannon") && !is("sword") && !is("ok_button") && !is("fire_button")) continue;
    fires = fires || is("sword") || is("fire_button");

    const int degrees = is("sword")    ? 70
                        : is("cannon") ? 28 + static_cast<int>(control.shape->rotation / 0.9)
                                       : 0;
    Vec2 finger = control.screen;
    touch(Touch::Phase::began, finger);
    for (int i = 0; i < degrees; ++i) {
      finger = control.at() + rotated(finger - control.at(), -1);
      touch(Touch::Phase::moved, finger);
    }
    touch(Touch::Phase::ended, finger);
  }
  return fires;
}

void launchBalls(Playtest& game) {
  while (!takeTurn(game)) game.runtime().frame();
  game.runtime().frame();
  game.runtime().frame();
}

// Each iteration reports the mean of one flight's frames.
template <typename Step>
void timeFlight(benchmark::State& state, const char* scene, Step step) {
  Playtest game{{.scene = scene}};
  for ([[maybe_unused]] auto iteration : state) {
    game.runtime().scenes.start(scene);
    game.runtime().data.flush();
    launchBalls(game);
    double seconds = 0;
    for (int i = 0; i < flightFrames; ++i) seconds += step(game);
    state.SetIterationTime(seconds / flightFrames);
  }
  state.counters["bodies"] = static_cast<double>(game.stage().physics.bodies().size());
}

// The renderer only queues while painting; the driver works when the frame is presented.
void issuingDraws(benchmark::State& state, const char* scene) {
  timeFlight(state, scene, [](Playtest& game) {
    game.runtime().frame();
    // Once unmeasured, since a picture's first appearance loads its texture.
    windowOf(game).paint(game.runtime());
    windowOf(game).present();
    windowOf(game).invalidate();  // the same frame again, which would otherwise not be drawn
    const double seconds = secondsFor([&] { windowOf(game).paint(game.runtime()); });
    windowOf(game).present();
    return seconds;
  });
}

// The whole of drawing a frame, the driver's rasterising and presenting with it, in the CPU time of
// every thread: a frame presented waits for the rasteriser's threads to be done with it.
void drawingFrames(benchmark::State& state, const char* scene) {
  double cpuSeconds = 0;
  long drawn = 0;
  timeFlight(state, scene, [&](Playtest& game) {
    game.runtime().frame();
    sdl::Window& window = windowOf(game);
    const std::clock_t start = std::clock();
    const double seconds = secondsFor([&] {
      if (window.paint(game.runtime())) window.present();
    });
    cpuSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    drawn = window.framesPresented();
    return seconds;
  });
  state.counters["CPU ms a frame drawn"] =
      drawn > 0 ? 1e3 * cpuSeconds / static_cast<double>(drawn) : 0;
}

void enterAndDraw(Playtest& game, const std::string& scene) {
  game.runtime().scenes.start(scene);
  windowOf(game).paint(game.runtime());
  windowOf(game).present();
}

void enteringCold(benchmark::State& state, const char* scene) {
  Playtest game{{.scene = "reloader"}};
  for ([[maybe_unused]] auto iteration : state) {
    enterAndDraw(game, "reloader");
    state.SetIterationTime(secondsFor([&] { enterAndDraw(game, scene); }));
  }
}

// What the game's own start-up does, up to the first frame on the screen.
[[noreturn]] void showFirstFrame() {
  const TemporaryFolder documents;
  // As the game starts: the install is checked on a thread of its own, which the window awaits.
  InstallCheck check{applicationName};
  while (!check.awaitFolder(std::chrono::milliseconds{50})) {
  }
  check.awaitPictures(picturesBeforeTheWindow);
  Playtest game{{.documents = documents.path()}};
  sdl::Window& window = windowOf(game);
  const sdl::Mixer mixer{findAssetsFolder(applicationName), [](const std::string&) {}};
  game.runtime().frame();
  window.paint(game.runtime());
  window.present();
  std::filesystem::remove_all(documents.path());
  _exit(EXIT_SUCCESS);
}

void startToFirstFrame(benchmark::State& state) {
  std::string program = "/proc/self/exe";
  std::string flag{firstFrameFlag};
  const std::array<char*, 3> arguments{program.data(), flag.data(), nullptr};
  for ([[maybe_unused]] auto iteration : state) {
    pid_t child = 0;
    int status = -1;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments.data(), environ) == 0) {
      waitpid(child, &status, 0);
    }
    if (status != 0) return state.SkipWithError("the game did not start");
  }
}

// The game's own mixer, with a sound device or with none. A machine without one, such as a virtual
// display, gets SDL's disk driver writing to /dev/null, which takes the sound at a device's pace.
enum class Sound { device, none };

std::optional<sdl::Mixer> mixerWith(Sound sound) {
  if (sound == Sound::device) {
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
  } else {
    setenv("SDL_AUDIODRIVER", "none", 1);  // no such driver, so no device opens
  }
  return std::optional<sdl::Mixer>{std::in_place, findAssetsFolder(applicationName),
                                   [](const std::string&) {}};
}

// Taps the first touchable picture whose path holds the name.
bool tap(Playtest& game, const char* name) {
  for (const SeenObject& control : game.objects(&SeenObject::touchable)) {
    if (control.image() && control.image()->path.find(name) != std::string::npos) {
      game.runtime().touch({Touch::Phase::began, control.screen});
      game.runtime().touch({Touch::Phase::ended, control.screen});
      return true;
    }
  }
  return false;
}

void frames(Playtest& game, int count) {
  for (int i = 0; i < count; ++i) game.runtime().frame();
}

// Plays on in a real window, paced by the wall clock, with something done once a second.
void playInRealWindow(benchmark::State& state, Playtest& game, int seconds,
                      const std::function<void()>& eachSecond) {
  const auto frames = static_cast<std::size_t>(seconds) * framesPerSecond;
  sdl::Window& window = windowOf(game);
  window.paint(game.runtime());
  window.present();
  const long presentedBefore = window.framesPresented();

  std::vector<Clock::time_point> times;
  double mostResident = 0;
  game.stage().everyFrame.add([&] {
    times.push_back(Clock::now());
    if (times.size() == frames) std::raise(SIGTERM);
    if (times.size() % framesPerSecond != 0) return;
    mostResident = std::max(mostResident, residentMegabytes());
    eachSecond();
  });
  const std::clock_t start = std::clock();
  for ([[maybe_unused]] auto iteration : state) window.run(game.runtime());
  const double cpuSeconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;

  const double wallSeconds = Seconds{times.back() - times.front()}.count();
  const auto drawn = static_cast<double>(window.framesPresented() - presentedBefore);
  int late = 0;
  for (std::size_t i = 1; i < times.size(); ++i) {
    late += times[i] - times[i - 1] > framePeriod * 3 / 2;
  }
  state.counters["frames a second"] = static_cast<double>(times.size() - 1) / wallSeconds;
  state.counters["drawn a second"] = drawn / wallSeconds;
  state.counters["late frames"] = late;
  state.counters["% of a core"] = 100.0 * cpuSeconds / wallSeconds;
  state.counters["CPU ms a frame drawn"] = drawn > 0 ? 1e3 * cpuSeconds / drawn : 0;
  state.counters["resident MB"] = mostResident;
}

// Half a minute of battle, with a turn taken every second, so that balls are mostly flying.
void battleInRealWindow(benchmark::State& state, const char* scene, Sound sound) {
  auto mixer = mixerWith(sound);
  Playtest game{{.scene = scene, .speaker = mixer ? &*mixer : nullptr}};
  playInRealWindow(state, game, 30, [&] { takeTurn(game, Touching::atOnce); });
}

// Screens on which nothing moves once they have come up.
void mainMenu(Playtest& game) {
  frames(game, 3 * framesPerSecond);
}

void levelPanel(Playtest& game) {
  mainMenu(game);
  tap(game, "playButton");
  frames(game, 2 * framesPerSecond);
  tap(game, "buttonone");
  frames(game, 3 * framesPerSecond);
}

void pausePanel(Playtest& game) {
  for (int second = 0; second < 30 && !tap(game, "pauseBtn"); ++second) {
    frames(game, framesPerSecond);
  }
  frames(game, 3 * framesPerSecond);
}

void stillInRealWindow(benchmark::State& state, const char* scene, void (*bringUp)(Playtest&),
                       Sound sound) {
  auto mixer = mixerWith(sound);
  Playtest game{{.scene = scene, .speaker = mixer ? &*mixer : nullptr}};
  bringUp(game);
  playInRealWindow(state, game, 20, [] {});
}

// What the renderer itself costs, with none of the game: a window that shows one opaque picture
// over all of it, moving by a fraction of a pixel a frame so that every pixel changes, as in a
// battle whose camera follows a shot. Made as the game's window is, with the game's biggest such
// picture: the least that a battle's frame can cost, and the memory of a window with no game.
void onePictureOverTheWindow(benchmark::State& state) {
  const Size pixels = Playtest::Options{}.device.pixels;
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return state.SkipWithError("no display");
  sdl::limitRasteriserThreads();
  const sdl::Handle<SDL_Window, SDL_DestroyWindow> window{SDL_CreateWindow(
      "Renderer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(pixels.width),
      static_cast<int>(pixels.height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI)};
  const sdl::Handle<SDL_Renderer, SDL_DestroyRenderer> renderer{
      window ? SDL_CreateRenderer(window.get(), -1, 0) : nullptr};
  const auto picture = findAssetsFolder(applicationName) / "images/build_bg@2x.png";
  const sdl::TextureHandle texture{renderer ? IMG_LoadTexture(renderer.get(), picture.c_str())
                                            : nullptr};
  if (!texture) return state.SkipWithError("no window, renderer or picture");
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);

  constexpr int seconds = 10;
  constexpr int frames = seconds * framesPerSecond;
  double mostResident = 0;
  const std::clock_t start = std::clock();
  auto due = Clock::now();
  for ([[maybe_unused]] auto iteration : state) {
    for (int frame = 0; frame < frames; ++frame) {
      for (SDL_Event event; SDL_PollEvent(&event) != 0;) {
      }
      const float shift = 0.37F * static_cast<float>(frame % 64);
      const SDL_FRect over{-24 - shift, -24, static_cast<float>(pixels.width) + 48,
                           static_cast<float>(pixels.height) + 48};
      SDL_RenderCopyF(renderer.get(), texture.get(), nullptr, &over);
      SDL_RenderPresent(renderer.get());
      if (frame % framesPerSecond == 0) mostResident = std::max(mostResident, residentMegabytes());
      due += std::chrono::duration_cast<Clock::duration>(framePeriod);
      std::this_thread::sleep_until(due);
    }
  }
  const double cpuSeconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  state.counters["CPU ms a frame drawn"] = 1e3 * cpuSeconds / frames;
  state.counters["resident MB"] = mostResident;
}

void memoryOverSceneChanges(benchmark::State& state) {
  Playtest game{{.scene = "mainmenu"}};
  const auto tour = [&] {
    for (const CampaignLevel& level : campaign()) enterAndDraw(game, level.scene);
    for (const char* scene : {"castleplay", "onevsone", "castlebuilder", "reloader", "mainmenu"}) {
      enterAndDraw(game, scene);
    }
  };
  tour();
  state.counters["heap MB, first round"] = heapMegabytes();
  state.counters["resident MB, first round"] = residentMegabytes();
  for ([[maybe_unused]] auto iteration : state) tour();
  state.counters["heap MB, 200 changes later"] = heapMegabytes();
  state.counters["resident MB, 200 changes later"] = residentMegabytes();
}

// A frame of logic with balls flying, against Box2D's step of the same world: for each flight, the
// scene is entered twice from the same seed and fired at with the same touches, and one entry is
// played on by frames, the other by bare steps. The kinds alternate, so that a busy machine slows
// both alike, and the medians leave out the flights that it interrupted.

// Whether anything moves at the speed of a shot.
bool ballsFlying(const Playtest& game) {
  return std::ranges::any_of(game.stage().physics.bodies(), [](const auto& body) {
    return body->active() && length(body->velocity()) > 500;
  });
}

// The flight's mean time of a step, from the moment that the first ball is in the air: a tank's
// gun fires a while after its button, and a bare step runs no timer that could fire it.
template <typename Step>
std::optional<double> flightFrom(Playtest& game, const char* scene, std::uint32_t seed, Step step) {
  constexpr int mostFramesToFire = 5 * framesPerSecond;
  game.runtime().random = Random{seed};
  game.runtime().scenes.start(scene);
  game.runtime().data.flush();
  launchBalls(game);
  for (int i = 0; !ballsFlying(game); ++i) {
    if (i == mostFramesToFire) return std::nullopt;
    game.runtime().frame();
  }
  double seconds = 0;
  for (int i = 0; i < flightFrames; ++i) seconds += step(game);
  return seconds / flightFrames;
}

double aFrameOfLogic(Playtest& game) {
  return secondsFor([&] { game.runtime().frame(); });
}

double aPhysicsStep(Playtest& game) {
  return secondsFor([&] { game.stage().physics.step(); });
}

double median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::ranges::nth_element(values, middle);
  return *middle;
}

void frameOfLogic(benchmark::State& state, const char* scene) {
  Playtest game{{.scene = scene}};
  std::vector<double> frames;
  std::vector<double> steps;
  std::uint32_t seed = 0;
  for ([[maybe_unused]] auto iteration : state) {
    const auto frame = flightFrom(game, scene, ++seed, aFrameOfLogic);
    const auto step = flightFrom(game, scene, seed, aPhysicsStep);
    if (!frame || !step) return state.SkipWithError("no ball flew");
    frames.push_back(*frame);
    steps.push_back(*step);
    state.SetIterationTime(*frame);
  }
  state.counters["median us"] = median(frames) * 1e6;
  state.counters["step's median us"] = median(steps) * 1e6;
  state.counters["times the step"] = median(frames) / median(steps);
  state.counters["bodies"] = static_cast<double>(game.stage().physics.bodies().size());
}

// Every battle: the campaign's, that of the player's own castle and that of two players.
void registerLogic() {
  std::vector<const char*> scenes;
  for (const CampaignLevel& level : campaign()) scenes.push_back(level.scene);
  scenes.insert(scenes.end(), {"castleplay", "onevsone"});
  for (const char* scene : scenes) {
    benchmark::RegisterBenchmark((std::string{"FrameOfLogic/"} + scene).c_str(), frameOfLogic,
                                 scene)
        ->UseManualTime()
        ->Iterations(100)
        ->Unit(benchmark::kMicrosecond);
  }
}

void registerAll() {
  using Measure = void (*)(benchmark::State&, const char*);
  const auto add = [](const std::string& name, Measure measure, const char* scene) {
    return benchmark::RegisterBenchmark((name + "/" + scene).c_str(), measure, scene);
  };
  constexpr auto microseconds = benchmark::kMicrosecond;
  constexpr auto milliseconds = benchmark::kMillisecond;
  const std::array<std::pair<const char*, Sound>, 2> sounds{{
      {"sound", Sound::device},
      {"silent", Sound::none},
  }};

  add("IssuingDraws", issuingDraws, level15)->UseManualTime()->Iterations(3)->Unit(microseconds);
  for (int round = 1; round <= roundCount; ++round) {
    add("DrawingFrames", drawingFrames, levelsOfRound(round).back().scene)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(microseconds);
  }
  for (int round = 1; round <= roundCount; ++round) {
    const char* finale = levelsOfRound(round).back().scene;
    add("EnteringCold", enteringCold, finale)->UseManualTime()->Iterations(10)->Unit(milliseconds);
  }
  // Each round's last battle, and the first battle of all, whose page of instructions comes up a
  // few seconds in.
  std::vector<const char*> battles{levelsOfRound(1).front().scene};
  for (int round = 1; round <= roundCount; ++round)
    battles.push_back(levelsOfRound(round).back().scene);
  for (const char* battle : battles) {
    for (const auto& [name, sound] : sounds) {
      benchmark::RegisterBenchmark((std::string{"RealWindow/"} + battle + "/" + name).c_str(),
                                   battleInRealWindow, battle, sound)
          ->Iterations(1)
          ->Unit(milliseconds);
    }
  }
  const std::array<std::tuple<const char*, const char*, void (*)(Playtest&)>, 3> stills{{
      {"mainmenu", "mainmenu", mainMenu},
      {"levelpanel", "mainmenu", levelPanel},
      {"pausepanel", "level2", pausePanel},
  }};
  for (const auto& [name, scene, bringUp] : stills) {
    for (const auto& [soundName, sound] : sounds) {
      benchmark::RegisterBenchmark((std::string{"StillScreen/"} + name + "/" + soundName).c_str(),
                                   stillInRealWindow, scene, bringUp, sound)
          ->Iterations(1)
          ->Unit(milliseconds);
    }
  }
  benchmark::RegisterBenchmark("OnePictureOverTheWindow", onePictureOverTheWindow)
      ->Iterations(1)
      ->Unit(milliseconds);
  benchmark::RegisterBenchmark("StartToFirstFrame", startToFirstFrame)
      ->UseRealTime()
      ->Iterations(10)
      ->Unit(milliseconds);
  benchmark::RegisterBenchmark("MemoryOverSceneChanges", memoryOverSceneChanges)
      ->Iterations(8)
      ->Unit(milliseconds);
}

}  // namespace
}  // namespace kingfall

int main(int argc, char** argv) try {
  if (argc == 2 && argv[1] == kingfall::firstFrameFlag) kingfall::showFirstFrame();
  kingfall::registerLogic();
  kingfall::registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return EXIT_FAILURE;
}
