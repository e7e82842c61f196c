/*
 * Joins the pad to the tank and its guns: arrows end up in tilt and drive, and the fire button
 * calls the post's ready directly.
 */
#include "battle/gunners/person_at_pad.h"

#include <algorithm>

namespace kingfall {
namespace {

constexpr double highestTilt = 22;
constexpr double driveStep = 10;

}  // namespace

PersonAtPad::PersonAtPad(const Post& post)
    : post_(post),
      tank_(post_),
      pad_(post.arena.stage, post.controls, post.arena.level.look.folder,
           {.tilt = [this](int direction) { tilt(direction); },
            .drive = [this](int direction) { drive(direction); },
            .fire = post.ready}) {}

void PersonAtPad::tilt(int direction) {
  // The first gun's angle stands for all: 21.5 and a step up give 22.5, cut to 22.
  const double elevation = leaning(post_.side, post_.armament.angle(0)) + direction;
  post_.armament.aimAll(leaning(post_.side, std::clamp(elevation, 0.0, highestTilt)));
}

void PersonAtPad::drive(int direction) {
  const double bound = direction == facing(post_.side) ? tank_.driveLimit() : tank_.rearmost();
  // A hull already past a shrunken limit can't go further forward but can still back away.
  if ((bound - tank_.hullX()) * direction <= 0) return;
  tank_.drive(driveStep * direction);
  post_.arena.stage.view.position.x = post_.army().turn.viewX - post_.armament.travel();
}

}  // namespace kingfall
