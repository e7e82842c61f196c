/*
 * Draws the custom castle cell by cell and turns taps into changes of the record. The constructor
 * lays the base, then puts a brick and a marker on the same cell for every slot and shows one of
 * the two, as the record says. Taps do nothing until open() hooks them to toggleSlot, which swaps
 * the pair and moves one brick between slot and budget.
 */
#include "builder/slot_editor.h"

#include <algorithm>

#include "progress/format_thousands.h"

namespace kingfall {
namespace {

constexpr double cellSize = 24;
constexpr double labelSize = 35;
// Round enough for two digits, and clear of the cells below it.
constexpr Size badgeSize{56, 56};
constexpr double badgeAboveCrest = 42;

// Screen y grows downward, so rows are subtracted: column -2, row 3 lies 70 right of the centre
// and 48 below it.
Vec2 centreOf(GridCell cell, Size screen) {
  return screen.centre() + Vec2{118 + cellSize * cell.column, 120 - cellSize * cell.row};
}

std::string brickImage(const std::string& material) {
  return "images/" + material + "1.png";
}

}  // namespace

SlotEditor::SlotEditor(Stage& stage) : stage_(stage), surface_(stage.view.add<Group>()) {
  for (const GridCell cell : castleBase()) addCell(brickImage(castleBaseMaterial), cell);

  for (const Section& section : castleSections()) {
    // The reference serves this pass only, since the next emplace_back may move the views.
    SectionView& view = sections_.emplace_back(SectionView{section});
    for (const Slot& slot : section.slots) {
      Image& brick = addCell(brickImage(section.material), slot.cell);
      Image& slotMarker = addCell("images/blankbrick.png", slot.cell);
      brick.visible = stage.data.get(slot.field) == 1;
      slotMarker.visible = !brick.visible;
      view.slots.push_back({slot, brick, slotMarker});
    }
  }
  // Made after the cells so that it lies over them, and before the labels, which addCountLabel
  // puts into it.
  budgets_ = &surface_.addHiddenGroup();
  for (SectionView& view : sections_) view.countLabel = &addCountLabel(view.section);
}

void SlotEditor::open() {
  budgets_->visible = true;
  for (const SectionView& view : sections_) {
    for (const SlotImages& images : view.slots) {
      // The handlers keep references into sections_ and its slots, so neither vector may grow once
      // this has run.
      const auto toggle = [this, &view, &images] { toggleSlot(view, images); };
      images.brick.onTap(toggle);
      images.slotMarker.onTap(toggle);
    }
  }
}

double SlotEditor::rightEdge() const {
  double right = 0;
  for (const SectionView& view : sections_) {
    for (const SlotImages& images : view.slots) {
      right = std::max(right, images.slotMarker.position.x + cellSize / 2);
    }
  }
  return right;
}

Image& SlotEditor::addCell(const std::string& path, GridCell cell) {
  return surface_.add({path, {cellSize, cellSize}, centreOf(cell, stage_.screen)});
}

// The number stands on a badge, as the instructions draw it, so that it reads on any sky. It keeps
// to the badge's middle, however many digits it has.
Text& SlotEditor::addCountLabel(const Section& section) {
  const Vec2 centre = centreOf(section.crest, stage_.screen) - Vec2{0, badgeAboveCrest};
  budgets_->add({"images/count_badge.png", badgeSize, centre});
  auto& label = budgets_->add<Text>(stage_.font, "", labelSize, black);
  label.position = centre;
  setCount(label, stage_.data.valueOf(section.budgetField));
  return label;
}

void SlotEditor::setCount(Text& label, double budget) {
  label.set(formatThousands(budget), labelSize);
}

void SlotEditor::toggleSlot(const SectionView& view, const SlotImages& images) {
  Record& data = stage_.data;
  const std::string& budget = view.section.budgetField;
  const bool placing = images.slotMarker.visible;
  // Only placing needs budget; a brick can be taken back at 0, which raises the count to 1.
  if (placing && data.valueOf(budget) <= 0) return;

  images.brick.visible = placing;
  images.slotMarker.visible = !placing;
  data.set(images.slot.field, placing ? 1 : 0);
  data.add(budget, placing ? -1 : 1);
  setCount(*view.countLabel, data.valueOf(budget));
}

}  // namespace kingfall
