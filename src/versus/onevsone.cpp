#include "versus/onevsone.h"

#include "battle/battle.h"
#include "levels/round1/round1.h"
#include "progress/fields.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

class VersusResults : public Results {
 public:
  explicit VersusResults(Record& data) : data_(data) {}

  void onPanel(Outcome /*outcome*/, int balance) override {
    keepBest(data_, field::versusBest, balance);
  }

 private:
  Record& data_;
};

// The page is wider than a round's, for the two players' halves. Its top edge lies low enough that
// the heading on it clears the score's frame on the shortest screens, and its bottom edge as low as
// leaves the OK on it whole, so that the explanation between them comes as near its own size as
// they allow, keeping its shape, and no larger.
Opening versusOpening() {
  constexpr double shortest = 320;  // the height of the shortest screens, in content units
  constexpr Size heading{246.5, 50};
  constexpr Size explanation{330, 180};
  constexpr double okHeight = 48;
  constexpr double gap = 1;
  constexpr double top = (clearOfScoreFrame.height + heading.height / 2) / shortest;
  constexpr double bottom = 1 - (okHeight / 2 + 2 * gap) / shortest;
  constexpr double middle = (top + bottom) / 2;
  constexpr double between =
      bottom - top - (heading.height / 2 + okHeight / 2 + 2 * gap) / shortest;
  constexpr double betweenMiddle = middle + (heading.height - okHeight) / 4 / shortest;
  const Notice page{
      .frame = ScreenPicture{.path = "images/selection_bg.png",
                             .share = {0.75, bottom - top},
                             .place = {0.5, middle},
                             .alpha = 0.95},
      .pictures = {{.path = "images/versus_title.png", .size = heading, .place = {0.5, top}},
                   {.path = "images/versus_explanation.png",
                    .size = explanation,
                    .share = {0, between},
                    .place = {0.5, betweenMiddle}}},
      .ok = okButton("images/ok_button.png", bottom)};
  return {.titleAt = 500ms,
          .titleFadeStep = 75ms,
          .panAt = 50ms,
          .panStep = 19,
          .end = Opening::End::withPan,
          .introPages = {page}};
}

void seatPlayer(Army& army, const Picture& lever, double viewX) {
  using enum Prop;
  army.gunner = GunnerKind::personAtLever;
  army.controls = {.lever = lever, .untouchedPull = 0, .springsBackAt = 1000ms};
  army.turn = {.viewX = viewX, .panSpeed = 11, .fireDelay = 5ms, .length = 4000ms};
  army.shot.steering = ShotLook::Steering::level;
  army.shot.mirroring = ShotLook::Mirroring::none;
  army.shot.cameraHeight = ShotLook::CameraHeight::firstBall;
  army.shot.consoleLine.clear();
  army.raises = {
      .atShot = {flashes, trails, homeGuns, homeMount, enemyGuns, enemyMount, homeTuft, enemyTuft},
      .atParking = {blasts, homeGuns, homeMount, enemyGuns, enemyMount, homeTuft, enemyTuft,
                    enemyLever, homeLever}};
}

void seatPlayer2(Army& army) {
  constexpr double cameraAnchor = 200;
  seatPlayer(army, round1::broadSword("images/enemy_sword_small.png", 1922), cameraAnchor - 1847);
  army.weapon[0].launchOffset = {};
  army.shot.cameraAnchor = cameraAnchor;
  army.shot.trailsAtEnd = {{Following::goesOn, Following::stops},
                           {Following::stops, Following::stops}};
  // On the screen the finger is some 1650 units left of these pivots, so only its height counts,
  // and very little: up raises the barrel, and down pulls the lever.
  army.controls.aimGain = 20;
  army.controls.leverDragGain = -35;
}

// Either king's fall is somebody's victory. The balance may lean the other way at the end, so the
// panel names the winner.
void celebrateBothSides(PerOutcome<Finale>& ending) {
  ending.victory.buttons = {PanelButton::replay, PanelButton::mainMenu};
  // No smaller than the system's type that named the winner before, which read well on a phone.
  const auto words = [](const char* image) {
    return Caption{.image = image, .size = {240, 40}, .leastHeight = 27};
  };
  ending.victory.caption = words("images/player1_wins.png");
  ending.defeat = {.cry = ending.defeat.cry,
                   .popup = "images/minus_25K.png",
                   .tune = ending.victory.tune,
                   .tuneAt = 1000ms,
                   .points = -25'000,
                   .pointsAt = 1000ms,
                   .panelAt = 2200ms,
                   .panel = Outcome::victory,
                   .caption = words("images/player2_wins.png")};
}

Level versusLevel() {
  Level level = round1::extraModeLevel();
  level.opening = versusOpening();
  level.field.endBlock.home.at.x = -2500;
  level.field.clouds.slowSpeed = 0.25;
  level.field.parallax.rest = Parallax::Rest::onEveryArrival;
  seatPlayer(level.home, round1::broadSword("images/sword_small.png", 300), 0);
  seatPlayer2(level.enemy);
  level.power = {.baseForce = 650, .leverGain = 13};
  level.scoring = Scoring::balance;
  celebrateBothSides(level.ending);
  level.starBands.reset();
  level.look.titleImage = "images/onevsone_title.png";
  return level;
}

}  // namespace

std::unique_ptr<Scene> enterOneVsOne(Stage& stage, GameState& gamestate) {
  gamestate.level = GameState::twoPlayerLevel;
  return std::make_unique<Battle>(stage, gamestate, versusLevel(),
                                  std::make_unique<VersusResults>(stage.data));
}

}  // namespace kingfall
