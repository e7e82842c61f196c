#pragma once

#include "platform/records/record.h"

namespace kingfall {

// The record's fields, apart from those of the campaign's levels and of the custom castle.
namespace field {
constexpr auto blocksBroken = "blocks_broken";
constexpr auto wins = "wins";
constexpr auto loss = "loss";
constexpr auto extraModesLock = "level_6_lock";  // 1 opens the builder and the two-player battle
constexpr auto customBest = "level_7_score";
constexpr auto versusBest = "versushighscore";
constexpr auto volume = "volume";  // 1 on, 0 off
constexpr auto music = "music";
}  // namespace field

// Gives every absent field its default and leaves the others alone, whatever they hold.
void fillRecordDefaults(Record& data);

}  // namespace kingfall
