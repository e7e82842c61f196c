#include "levels/round2/round2.h"

namespace kingfall::round2 {

std::vector<Wall> skull(const Skull& shape) {
  const int deeper = shape.extraDepth;
  const double back = -64.0 * deeper;
  return {
      {greybrick, {179, 280}, across(5 + deeper, -32), up(2)},      // chin
      {blackbrick, {195, 216}, across(5, -32), up(2)},              // teeth
      {greybrick, {179, 152}, across(8 + deeper, -32)},             // upper jaw
      {greybrick, {163, 120}, across(9 + deeper, -32)},             // floor
      {greybrick, {179, 88}, across(3 + deeper, -32)},              // nose
      {greybrick, {195, -8}, across(3 + deeper, -32)},              // brow
      {greybrick, {163, 56}, across(1 + deeper, -32)},              // bridge of the nose
      {greybrick, {179, 24}, across(1 + deeper, -32)},              // eye
      {greybrick, {179, -40}, across(10, -32)},                     // roof
      {greybrick, {131, -72}, across(7, -32)},                      // crown
      {greybrick, {back - 45, 88}, across(4, -32)},                 // back of the skull, lowest row
      {greybrick, {back - 61, 56}, across(4, -32)},                 // back of the skull
      {greybrick, {back - 71, 24}, across(4, -32)},                 // back of the skull
      {greybrick, {back - 55, -8}, across(4, -32)},                 // back of the skull, top row
      {darkbrownbrick, {35, 216}, across(1 + deeper, -32), up(2)},  // behind the teeth
  };
}

std::vector<Wall> tree(const std::vector<Wall>& crown) {
  const std::vector<Wall> pedestal{
      {brownbrick, {2351, 280}, across(9, -32)},           // foot of the pedestal
      {brownbrick, {2319, 152}, across(7, -32)},           // king's floor
      {brownbrick, {2319, 248}, across(7, -32)},           // step
      {brownbrick, {2287, 184}, across(5, -32), down(2)},  // stem
  };
  std::vector<Wall> walls = crown;
  walls.insert(walls.end(), pedestal.begin(), pedestal.end());
  return walls;
}

}  // namespace kingfall::round2
