#include "levels/round3/round3.h"

namespace kingfall::round3 {

std::vector<Wall> steamship(const Steamship& ship) {
  const double stern = ship.stern;
  const int plates = ship.keelPlates;
  const double deckEnd = stern - 48 - cellSize * (ship.deckCells - 1);
  const double bow = deckEnd - 16;
  const double funnelTop = 152 - cellSize * ship.funnelHeight;
  return {
      {brownbrick, {stern, 152}, across(5, -32)},                    // stern deck
      {brownbrick, {stern, 120}, up(4)},                             // stern post
      {whitemetal, {stern - 96, 280}, across(plates, -64)},          // keel, plates
      {porthole, {stern - 128, 280}, across(plates - 1, -64)},       // keel, portholes
      {enemybrick, {stern - 80, 248}, across(2 * plates, -32)},      // hull, second row
      {whitemetal, {stern - 64, 216}, across(plates + 1, -64)},      // hull, third row, plates
      {porthole, {stern - 96, 216}, across(plates, -64)},            // hull, third row, portholes
      {enemybrick, {stern - 48, 184}, across(ship.deckCells, -32)},  // deck
      ship.masts,                                                    // masts
      {brownbrick, {bow, 152}, across(3, 32)},                       // bow, lower row
      {brownbrick, {bow - 32, 120}, across(3, 32)},                  // bow, upper row
      {greymetal, {ship.frontFunnel, 152}, across(2, 32), up(ship.funnelHeight)},
      {greymetal, {ship.backFunnel, 152}, across(2, 32), up(ship.funnelHeight)},
      {greymetal,
       {ship.frontFunnel + 16, funnelTop},
       across(2, ship.backFunnel - ship.frontFunnel)},
      {sternEmblem, {stern + 32, 24}},  // flag, which counts as the player's
  };
}

}  // namespace kingfall::round3
