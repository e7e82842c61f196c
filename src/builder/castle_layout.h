#pragma once

#include <string>
#include <vector>

#include "platform/records/record.h"

namespace kingfall {

// A cell of the custom castle, counted from the lower right one of its base: columns to the right
// and rows upward. The builder and the battle each lay this grid out at their own scale.
struct GridCell {
  int column = 0;
  int row = 0;
};

struct Slot {
  std::string field;  // of the record: 1 for a brick, 0 for none
  GridCell cell;
};

struct Section {
  std::string budgetField;  // of the record: how many more bricks may be placed
  int fullBudget = 0;
  std::string material;
  std::vector<Slot> slots;
  GridCell crest;  // the middle of its top row
};

const std::vector<Section>& castleSections();

// What every custom castle stands on. It is not stored and cannot be edited.
std::vector<GridCell> castleBase();
constexpr auto castleBaseMaterial = "greybrick";

// Empties every slot and fills every budget.
void castleLayoutReset(Record& data);
// The same, for absent fields only.
void fillLayoutDefaults(Record& data);

}  // namespace kingfall
