/*
 * Assembles the parts that campaign levels share, for each level to adjust. baseLevel finds the
 * scene's entry in the campaign table, takes the art folder from its round and hands it to the
 * helpers for field and armies, while the slot picks the title and star bands. The armies come
 * without a place for their kings, which placeKing sets. The other functions supply notices, grass
 * and round 1's art to put on top.
 */
#include "levels/base_level.h"

#include <stdexcept>

#include "battle/score.h"
#include "progress/campaign.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

// A negative x scale flips a picture left to right and keeps its size.
constexpr Vec2 mirrored{-1, 1};
// With this anchor a tree's y is the foot of its picture.
constexpr Vec2 bottomCentre{0.5, 1};

Field standardField(const std::string& folder) {
  // Scaled 14 by 10, the 512 by 128 picture covers 7168 by 1280 units. The upper sky is the same
  // picture turned upside down, 512 units higher.
  const auto sky = [&](const char* image, double y, double rotation) {
    return Picture{.path = folder + image,
                   .size = {512, 128},
                   .at = {1642, y},
                   .scale = {14, 10},
                   .rotation = rotation};
  };
  const auto mountains = [&](Vec2 at, Vec2 scale, double alpha) {
    return Picture{.path = folder + "new_mountains3.png",
                   .size = {987, 193},
                   .at = at,
                   .scale = scale,
                   .alpha = alpha};
  };
  // Designated initializers must follow the order in which Field declares its members.
  return {
      .upperSky = sky("background.png", -262, 180),
      .sky = sky("background.png", 250, 0),
      .haze = sky("background_2.png", 0, 0),
      .outerMountains = {mountains({-750, 270}, {1, 1}, 0.7),
                         mountains({3100, 270}, mirrored, 0.7)},
      .farMountains = mountains({1100, 260}, mirrored, 1),
      .nearMountains = mountains({1100, 320}, {1, 1}, 1),
      .backdrop = {folder + "new_bg.png", {1614, 466}, {0, 270}},
      .clouds = {folder},
      .trees = {{folder + "home_trees.png", {333, 300}, {-1390, 295}, bottomCentre},
                {folder + "enemy_trees.png", {333, 300}, {3700, 295}, bottomCentre}},
      .endBlock = {{folder + "end_block.png", {600, 600}, {-2000, 230}},
                   {folder + "end_block.png", {600, 600}, {4060, 230}}},
      .ground = {{folder + "ground.png", {2000, 200}, {-570, 395}},
                 {.path = folder + "ground.png",
                  .size = {2000, 200},
                  .at = {2785, 395},
                  .scale = mirrored}},
      .valleyFloor = {folder + "bottom.png", {6000, 50}},
      .tufts = {{{folder + "c_grass.png", {120, 26}, {350, 284}}},
                {{folder + "c_grass2.png", {120, 26}, {1898, 284}}}},
      .grass = grassStrips(folder, {-55, -615, -1465}, {2300, 3000, 3700}),
  };
}

ShotLook standardShot(const std::string& folder, double trailShowX) {
  return {.flash = {folder + "fireSprites.png", {102, 102}, 5, 5, 600ms},
          .blast = {folder + "spritesheet19.png", {25, 25}, 3, 3, 400ms},
          .trail = {folder + "spritesheet15.png", {128, 128}, 3, 6, 1200ms},
          .trailShowX = trailShowX};
}

// The home side comes first; each army takes its own half of the pair.
PerSide<Sequence> brickBursts(const std::string& folder) {
  return {{folder + "brick_sprite2.png", {32, 32}, 4, 4, 1000ms},
          {folder + "brick_sprite.png", {32, 32}, 5, 4, 1000ms}};
}

Army standardHome(const std::string& folder) {
  return {.brickBurst = brickBursts(folder).home,
          .king = {folder + "king1.png", {46, 73}},
          .podium = Picture{folder + "king1_podium.png", {70, 20}},
          .shot = standardShot(folder, 500),
          .gunner = GunnerKind::personAtLever,
          .turn = {.viewX = 0,
                   .panSpeed = 9,
                   .fireDelay = 5ms,
                   .length = 2500ms,
                   .parking = Turn::Parking::atReply}};
}

// Its turn has viewX at 375 - 1847 = -1472, against 0 for the home side.
Army standardEnemy(const std::string& folder) {
  return {.brickBurst = brickBursts(folder).enemy,
          .king = {folder + "king2.png", {46, 72}},
          .podium = Picture{"images/king2_podium.png", {70, 20}},
          .shot = standardShot(folder, 1785),
          .gunner = GunnerKind::computerAtCannons,
          .turn = {.viewX = 375 - 1847, .panSpeed = 7, .fireDelay = 200ms, .length = 2700ms}};
}

// In a victory the points come 10 ms after the tune and the panel 2190 ms after the points. In a
// defeat points and panel share the 1500 ms mark, and the points are negative.
PerOutcome<Finale> standardEnding() {
  return {.victory = {.cry = "sounds/ouch.wav",
                      .popup = "images/plus_25K.png",
                      .tune = "sounds/victory_sound.wav",
                      .tuneAt = 1000ms,
                      .points = 25'000,
                      .pointsAt = 1010ms,
                      .panelAt = 3200ms,
                      .panel = Outcome::victory},
          .defeat = {.cry = "sounds/king1_groan.wav",
                     .popup = "images/minus_10K.png",
                     .tune = "sounds/game_over_sound.wav",
                     .tuneAt = 500ms,
                     .points = -10'000,
                     .pointsAt = 1500ms,
                     .panelAt = 1500ms,
                     .panel = Outcome::defeat}};
}

}  // namespace

Level baseLevel(std::string_view scene) {
  const CampaignLevel* entry = findCampaignLevel(scene);
  // A scene outside the table has no round or slot to build from, so the call throws before either
  // is read.
  if (!entry) throw std::invalid_argument{std::string{scene} + " is not in the campaign's table"};
  const std::string folder = artFolder(entry->round);

  Level level{.field = standardField(folder),
              .home = standardHome(folder),
              .enemy = standardEnemy(folder),
              .ending = standardEnding(),
              .starBands = starBands(entry->slot),
              .look = {.folder = folder,
                       .resultFolder = folder,
                       .titleImage = folder + "levels_" + std::to_string(entry->slot) + ".png"}};
  // When nextInRound finds no level, the victory panel keeps just the buttons it had.
  if (nextInRound(*entry)) level.ending.victory.buttons.push_back(PanelButton::nextLevel);
  return level;
}

std::vector<Notice> introPages(const std::string& folder, Size heading) {
  // The heading lies on the frame's top edge, but clear of the score where it would reach it.
  const auto page = [&](const char* title, const char* picture, Size shareOfFrame) {
    // shareOfFrame counts within a frame of 0.6 by 0.6, so {0.9, 0.6} becomes 0.54 by 0.36.
    // Centred, such a frame runs from 0.2 to 0.8, the heights of the heading and the OK.
    return Notice{.frame = panelFrame(folder),
                  .veil = Veil::dimmed,
                  .pictures = {{.path = folder + picture, .share = shareOfFrame.scaled(0.6, 0.6)},
                               {.path = folder + title,
                                .size = heading,
                                .place = {0.5, 0.2},
                                .clearOfCorner = clearOfScoreFrame}},
                  .ok = okButton(folder + "ok_button.png", 0.8)};
  };
  return {page("NEW_TITLE.png", "explain.png", {0.9, 0.6}),
          page("howtoplay.png", "howtofire.png", {0.82, 0.5})};
}

// The picture is a whole card, frame and all, with the OK on its lower edge. Where it would reach
// the score, it gives up height at its top.
Notice levelUnlockedPanel(const std::string& image, const std::string& ok) {
  return {.pictures = {{.path = image,
                        .size = {351, 214},
                        .place = {0.5, 0.47},
                        .clearOfCorner = clearOfScoreFrame}},
          .ok = okButton(ok, 0.79)};
}

void placeKing(Army& army, double x, double kingY, double podiumY) {
  army.king.at = {x, kingY};
  // An army without a podium ignores podiumY, which is why that argument may be left out.
  if (army.podium) army.podium->at = {x, podiumY};
}

std::vector<Picture> grassStrips(const std::string& folder, const std::vector<double>& homeXs,
                                 const std::vector<double>& enemyXs) {
  // Home strips come first, then enemy ones, in the order of their lists; an empty list adds
  // nothing. Each is 700 wide, so x -55 covers -405 to 295.
  std::vector<Picture> strips;
  strips.reserve(homeXs.size() + enemyXs.size());
  for (const double x : homeXs) strips.push_back({folder + "grass.png", {700, 30}, {x, 281}});
  for (const double x : enemyXs)
    strips.push_back({folder + "enemy_grass.png", {700, 30}, {x, 281}});
  return strips;
}

// Works on a level that baseLevel has already filled. The floor and end blocks change only their
// paths and keep their places and sizes, while each burst is replaced whole, along with any change
// made to it before.
void borrowFromRound1(Level& level) {
  const std::string folder = artFolder(1);
  level.look.resultFolder = folder;
  level.field.valleyFloor.path = folder + "bottom.png";
  for (const Side side : bothSides) {
    level.field.endBlock[side].path = folder + "end_block.png";
    level.army(side).brickBurst = brickBursts(folder)[side];
  }
}

}  // namespace kingfall
