#pragma once

#include <optional>
#include <string>
#include <vector>

#include "battle/wall.h"
#include "battle/weapon.h"
#include "platform/core/sprite.h"

namespace kingfall {

// What something that follows a ball does once a king is struck.
enum class Following { stops, goesOn, goesOnUnturned };

// How a side's shots look.
struct ShotLook {
  enum class Steering { curving, level };
  enum class Mirroring { none, topToBottom };
  enum class Lift { onceTrailShows, fromLaunch };
  enum class CameraHeight { meanOfBalls, firstBall };

  Sequence flash;
  double flashTurn = 90;  // from the gun's angle
  Sequence blast;

  Sequence trail;
  double trailShowX = 0;  // a trail shows once its ball has passed this; it moves with a tank
  Time trailFadeAt = std::chrono::milliseconds{1000};
  Steering steering = Steering::curving;
  Mirroring mirroring = Mirroring::none;
  Lift lift = Lift::onceTrailShows;  // from when `Raises::inFlight` applies
  // For each ball; the last entry serves all further ones.
  std::vector<PerOutcome<Following>> trailsAtEnd{{Following::stops, Following::stops}};

  double cameraAnchor = 375;  // the leading ball's distance from the screen's left edge
  CameraHeight cameraHeight = CameraHeight::meanOfBalls;
  PerOutcome<Following> cameraAtEnd{Following::goesOn, Following::stops};

  std::string consoleLine;  // written at each shot, unless empty
};

// What comes to the front as a side's turn goes on.
struct Raises {
  PropList atDrive;
  PropList atShot;
  PropList inFlight;
  PropList atParking{Prop::blasts};
};

struct Turn {
  enum class Parking { atTurnEnd, atReply };  // when the balls stop and vanish
  enum class Arrival { nearby, exact };

  // Where the camera glides for this turn. It moves with a tank.
  double viewX = 0;
  double panSpeed = 7;  // units a frame
  Arrival arrival = Arrival::nearby;

  // Both count from the moment the gunner is ready: the lever let go, or the computer's guns aimed.
  Time fireDelay{};
  Time length{};
  Parking parking = Parking::atTurnEnd;
};

// Guns that a person drags, and the lever that fires them.
struct LeverControls {
  double aimGain = 0.9;  // degrees of gun for a degree of finger
  double aimLimit = 75;

  Picture lever;
  std::optional<Picture> leverBase;
  double leverDragGain = 1;
  double untouchedPull = -1;          // what the lever counts until first moved
  std::optional<Time> springsBackAt;  // after the shot; else when the balls are parked
};

// A hull that drives, with all its guns, over the ground and the deck of a bridge.
struct TankValues {
  Picture hull;  // its path lacks the wheel phase and ".png"
  Wall deck;     // from the castle outward
  std::vector<Wall> bridge;
  double rearmost = 0;
  // How far forward it may go, by the number of unbroken cells at the start of the deck. A person
  // steers the hull's x, and the computer the x of the gun's pivot.
  std::vector<double> driveLimits;
};

enum class GunnerKind { personAtLever, personAtPad, computerAtCannons, computerInTank };

// All that is one side's own.
struct Army {
  std::vector<Wall> walls;
  Sequence brickBurst;
  std::optional<Picture> room;
  Picture king;
  std::optional<Picture> podium;
  Body::Type podiumType = Body::Type::fixed;

  Weapon weapon;
  std::vector<PropPicture> mounts;  // what carries the guns and does not turn with them
  ShotLook shot;
  Raises raises;

  GunnerKind gunner = GunnerKind::personAtLever;
  LeverControls controls;
  std::optional<TankValues> tank;
  Turn turn;
};

}  // namespace kingfall
