/*
 * Builds the gunner that the army at a post asks for, so that callers deal only with the Gunner
 * interface.
 */
#include "battle/gunners/gunner.h"

#include "battle/gunners/computer_at_cannons.h"
#include "battle/gunners/computer_in_tank.h"
#include "battle/gunners/person_at_lever.h"
#include "battle/gunners/person_at_pad.h"

namespace kingfall {

std::unique_ptr<Gunner> makeGunner(const Post& post) {
  switch (post.army().gunner) {
    case GunnerKind::personAtLever:
      return std::make_unique<PersonAtLever>(post);
    case GunnerKind::personAtPad:
      return std::make_unique<PersonAtPad>(post);
    case GunnerKind::computerAtCannons:
      return std::make_unique<ComputerAtCannons>(post);
    case GunnerKind::computerInTank:
      return std::make_unique<ComputerInTank>(post);
  }
  // With no default above, a compiler can warn of a kind that lacks a case; such a kind would
  // yield null.
  return nullptr;
}

}  // namespace kingfall
