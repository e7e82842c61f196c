#include <SDL_image.h>
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <tuple>

#include "platform/core/assets.h"
#include "platform/core/picture_list.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/textures.h"
#include "playtest/temporary_folder.h"
#include "shell/config.h"
#include "support/pictures.h"
#include "support/playthrough.h"
#include "support/software_canvas.h"

namespace kingfall {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

// Overwrites a few bytes halfway through the file, and leaves its header and its end as they were.
void damageInside(const fs::path& file) {
  std::fstream bytes{file, std::ios::in | std::ios::out | std::ios::binary};
  bytes.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2));
  bytes << std::string(64, '\0');
}

// The same pictures, but for those named, which are damaged inside in every size.
fs::path assetsDamagingInside(const fs::path& folder, const std::vector<std::string>& pictures) {
  const fs::path assets = findAssetsFolder(applicationName);
  fs::create_directories(folder);
  for (const auto& entry : fs::recursive_directory_iterator{assets}) {
    const fs::path copy = folder / fs::relative(entry.path(), assets);
    if (entry.is_directory()) {
      fs::create_directories(copy);
    } else {
      fs::create_symlink(entry.path(), copy);
    }
  }
  for (const std::string& picture : pictures) {
    const fs::path plain = folder / picture;
    for (const std::string suffix : {"", "@2x", "@4x"}) {
      const fs::path file = plain.parent_path() / (plain.stem().string() + suffix + ".png");
      if (!fs::exists(file)) continue;
      fs::remove(file);
      fs::copy_file(assets / fs::relative(file, folder), file);
      damageInside(file);
    }
  }
  return folder;
}

sdl::SurfaceHandle pictureOf(sdl::Window& window, const Runtime& runtime, const fs::path& file) {
  window.savePicture(runtime, file);
  return loadPicture(file);
}

// The sky, a range of mountains, and one of the bricks, of which there are many, each in every
// size.
TEST(DrawingDamagedPictures, LeavesThemOutNamesEachOnceAndPlaysOn) {
  const std::vector<std::string> damaged{"images/background.png", "images/new_mountains3.png",
                                         "images/greybrick1.png"};
  const TemporaryFolder folder;
  const fs::path assets = assetsDamagingInside(folder.path() / "assets", damaged);
  ASSERT_TRUE(findPictureFaults(assets).none()) << "the check at the start sees them";

  Playthrough game{"level1"};
  game.frames(40);
  std::vector<std::string> console;
  const sdl::SystemFont font;
  sdl::Window window{sdl::Window::Kind::offscreen,
                     "Damaged",
                     {1140, 640},
                     assets,
                     font,
                     [&](const std::string& line) { console.push_back(line); }};
  const auto drawn = pictureOf(window, game.runtime(), folder.path() / "drawn.png");
  const auto names = [&](const std::string& picture) {
    return HasSubstr("Nothing drawn for " + (assets / "images" / picture).string());
  };
  EXPECT_THAT(console, UnorderedElementsAre(names("background"), names("new_mountains3"),
                                            names("greybrick1")));

  // As if the damaged pictures were hidden, and the rest drawn from the whole ones.
  std::vector<Node*> hidden;
  for (const SeenObject& object : game.objects()) {
    const Image* image = object.image();
    if (image && object.shape->visible && std::ranges::count(damaged, image->path) > 0) {
      hidden.push_back(const_cast<Shape*>(object.shape));
      hidden.back()->visible = false;
    }
  }
  ASSERT_GT(hidden.size(), damaged.size());
  const auto without = pictureOf(game.window(), game.runtime(), folder.path() / "without.png");
  EXPECT_LE(worstDifference(*drawn, *without), 3) << "in any channel of any pixel";
  for (Node* node : hidden) node->visible = true;

  // Freed with the scene, and tried again when it comes back, they are not named again.
  game.runtime().scenes.goTo("mainmenu");
  game.awaitScene("mainmenu").frames(20);
  window.paint(game.runtime());
  game.runtime().scenes.goTo("level1");
  game.awaitScene("level1").frames(40);
  window.paint(game.runtime());
  EXPECT_EQ(console.size(), damaged.size());
}

// Swapped, after the check at the start, for what it would have refused: a pipe that nothing
// writes into, which an open would wait on for good, headers declaring more pixels than the game
// draws or the file can hold, which a decoder would fill memory with, and a loop of links. Each is
// opened and checked as at the start, and drawn as nothing, for the reason that the check would
// give.
TEST(DrawingDamagedPictures, SwappedDuringPlayForWhatTheStartRefusesAreNeitherWaitedOnNorDecoded) {
  const TemporaryFolder folder;
  const fs::path assets = assetsDamagingInside(folder.path() / "assets", {});
  const fs::path pipe = assets / "images/new_mountains3@2x.png";
  const fs::path lying = assets / "images/greybrick1@2x.png";
  const fs::path hollow = assets / "images/king1@2x.png";
  const fs::path loop = assets / "images/greybrick2@2x.png";
  for (const fs::path& file : {pipe, lying, hollow, loop}) fs::remove(file);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink(loop.filename(), loop);
  craftPicture(lying, 100000, 100000, 8, 0);
  craftPicture(hollow, 4000, 4000, 8, 0);

  Playthrough game{"level1"};
  game.frames(40);
  std::vector<std::string> console;
  const sdl::SystemFont font;
  sdl::Window window{sdl::Window::Kind::offscreen,
                     "Swapped",
                     {1140, 640},
                     assets,
                     font,
                     [&](const std::string& line) { console.push_back(line); }};
  ASSERT_TRUE(window.paint(game.runtime()));
  const auto names = [](const fs::path& file, const std::string& fault) {
    return "Nothing drawn for " + file.string() + ": " + fault;
  };
  EXPECT_THAT(console, UnorderedElementsAre(
                           names(pipe, "a pipe, not a PNG file"),
                           names(lying, "100000 x 100000 pixels, more than the game draws"),
                           names(hollow, "not a whole PNG file"), names(loop, "a loop of links")));
}

// A panel's pictures, asked for ahead: one drawn before its turn comes is decoded then and there,
// and the other, once decoded, is drawn as it was then, though its file be spoilt before it shows.
// Not asked for by the next scene, it goes, and is decoded afresh when it shows.
TEST(DecodingAhead, GivesWhatWasDecodedAndWaitsForNothingElse) {
  const TemporaryFolder folder;
  const fs::path assets = assetsDamagingInside(folder.path() / "assets", {});
  const SoftwareCanvas canvas;
  ASSERT_TRUE(canvas.renderer);
  const sdl::SystemFont font;
  std::vector<std::string> console;
  sdl::Textures textures{*canvas.renderer, assets, font,
                         [&](const std::string& line) { console.push_back(line); }};

  const std::string frame = "images/selection_bg.png";
  const std::string words = "images/explain.png";
  textures.keepOnly({{"images/ok_button.png", {}}}, {{words, {}}, {frame, {}}});
  EXPECT_EQ(sizeOf(textures.image(frame)), (Size{440, 280}));
  for (int wait = 0; wait < 1000 && textures.decodingAhead() > 0; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds{10});
    textures.takeDecoded();
  }
  ASSERT_EQ(textures.decodingAhead(), 0U);

  const Size wordsSize{280, 122};
  fs::remove(assets / words);
  fs::copy_file(findAssetsFolder(applicationName) / words, assets / words);
  damageInside(assets / words);
  EXPECT_EQ(sizeOf(textures.image(words)), wordsSize);
  EXPECT_TRUE(console.empty());

  textures.keepOnly({{"images/ok_button.png", {}}});
  EXPECT_EQ(sizeOf(textures.image(words)), (Size{1, 1})) << "drawn as nothing";
  EXPECT_THAT(console, testing::ElementsAre(HasSubstr("Nothing drawn for")));
}

// Each picture is made from the smallest of its files that has as many pixels as the whole of it
// covers on the screen, or else from the largest. One shown larger again is made from a finer file
// at once; one shown smaller keeps the finer file until the pictures are chosen again.
TEST(ChoosingFiles, TakesTheSmallestThatHasAsManyPixelsAsItCovers) {
  const SoftwareCanvas canvas;
  ASSERT_TRUE(canvas.renderer);
  const sdl::SystemFont font;
  sdl::Textures textures{*canvas.renderer, findAssetsFolder(applicationName), font,
                         [](const std::string&) {}};
  textures.setVariants(screenConfig({"desktop", {1140, 640}}).variants);

  const std::string king = "images/king1.png";      // 46 x 72, and twice and four times that
  const std::string sky = "images/background.png";  // 512 x 128 alone
  for (const auto& [path, drawn, texels] : std::vector<std::tuple<std::string, Size, Size>>{
           {king, {46, 72}, {46, 72}},
           {king, {23, 36}, {46, 72}},
           {king, {48, 75}, {46, 72}},  // a unit or so short of its box is near enough
           {king, {81, 129}, {92, 144}},
           {king, {97, 152}, {184, 288}},
           {king, {102, 162}, {184, 288}},
           {king, {400, 600}, {184, 288}},
           {sky, {7168, 1280}, {512, 128}}}) {
    textures.keepOnly({{path, drawn}});
    EXPECT_EQ(sizeOf(textures.image(path, drawn)), texels) << path << " at " << drawn.height;
  }

  textures.keepOnly({{king, {46, 72}}});
  EXPECT_EQ(sizeOf(textures.image(king, {90, 140})), (Size{92, 144})) << "made again at once";
  EXPECT_EQ(sizeOf(textures.image(king, {46, 72})), (Size{92, 144}));
  textures.keepOnly({{king, {46, 72}}});
  EXPECT_EQ(sizeOf(textures.image(king)), (Size{46, 72}));
}

}  // namespace
}  // namespace kingfall
