/*
 * Describes the castle as sections of numbered slots, each tied to a saved field and a grid cell.
 * The table is built on the first call and shared from then on. Resetting a layout and filling in
 * its defaults walk this same table, so both cover the same fields.
 */
#include "builder/castle_layout.h"

namespace kingfall {
namespace {

// Slots are numbered from 1 in threes: three steps `along`, then one step to the `next` three.
struct Numbering {
  GridCell along;
  GridCell next;
};

constexpr Numbering rowsLeftward{{-1, 0}, {0, 1}};
constexpr Numbering rowsRightward{{1, 0}, {0, 1}};
constexpr Numbering columnsRightward{{0, 1}, {1, 0}};

// After 1 to 9 the saved names go on with 00, 01 and so on.
std::string suffix(int number) {
  if (number < 10) return std::to_string(number);
  // So 10 gives 00, 19 gives 09 and 21 gives 11.
  return std::to_string((number - 10) / 10) + std::to_string(number % 10);
}

// Needs at least one slot, as the crest comes from the last. In the front section slot 5 has i =
// 4, one step along and one to the next: cell (-12, 1). Slot 21 is at (-13, 6), so the crest is
// (-12, 6).
Section section(const std::string& word, int slotCount, int budget, const std::string& material,
                GridCell first, const Numbering& numbering) {
  Section made{word + "brickcount", budget, material};
  for (int i = 0; i < slotCount; ++i) {
    made.slots.push_back(
        {"bricks" + word + suffix(i + 1),
         {first.column + numbering.along.column * (i % 3) + numbering.next.column * (i / 3),
          first.row + numbering.along.row * (i % 3) + numbering.next.row * (i / 3)}});
  }
  const GridCell last = made.slots.back().cell;
  made.crest = {(first.column + last.column) / 2, last.row};
  return made;
}

// The method passed in decides whether values already saved are overwritten or kept.
void writeEmptyLayout(Record& data, void (Record::*write)(std::string_view, double)) {
  for (const Section& part : castleSections()) {
    (data.*write)(part.budgetField, part.fullBudget);
    for (const Slot& slot : part.slots) (data.*write)(slot.field, 0);
  }
}

}  // namespace

const std::vector<Section>& castleSections() {
  static const std::vector<Section> sections{
      section("front", 21, 16, "darkbrownbrick", {-11, 0}, rowsLeftward),
      section("second", 21, 16, "darkbrownbrick", {-8, 2}, rowsLeftward),
      section("third", 21, 16, "darkbrownbrick", {0, 2}, rowsLeftward),
      section("fourth", 15, 12, "greybrick", {-7, 6}, columnsRightward),
      section("fifth", 21, 16, "darkbrownbrick", {1, 0}, rowsRightward),
  };
  return sections;
}

std::vector<GridCell> castleBase() {
  std::vector<GridCell> cells;
  // Columns 0 to -10 in two rows, 22 cells.
  for (int column = 0; column > -11; --column) {
    cells.push_back({column, 0});
    cells.push_back({column, 1});
  }
  return cells;
}

void castleLayoutReset(Record& data) {
  writeEmptyLayout(data, &Record::set);
}

void fillLayoutDefaults(Record& data) {
  writeEmptyLayout(data, &Record::setIfAbsent);
}

}  // namespace kingfall
