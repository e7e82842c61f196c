#include "builder/slot_editor.h"

#include "progress/format_thousands.h"

namespace kingfall {
namespace {

constexpr double cellSize = 24;
constexpr double labelSize = 35;

Vec2 centreOf(GridCell cell, Size screen) {
  return screen.centre() + Vec2{118 + cellSize * cell.column, 120 - cellSize * cell.row};
}

std::string brickImage(const std::string& material) {
  return "images/" + material + "1.png";
}

}  // namespace

SlotEditor::SlotEditor(Stage& stage) : stage_(stage) {
  for (const GridCell cell : castleBase()) addCell(brickImage(castleBaseMaterial), cell);

  for (const Section& section : castleSections()) {
    SectionView& view = sections_.emplace_back(SectionView{section});
    for (const Slot& slot : section.slots) {
      Image& brick = addCell(brickImage(section.material), slot.cell);
      Image& slotMarker = addCell("images/blankbrick.png", slot.cell);
      brick.visible = stage.data.get(slot.field) == 1;
      slotMarker.visible = !brick.visible;
      view.slots.push_back({slot, brick, slotMarker});
    }
  }
  for (SectionView& view : sections_) view.countLabel = &addCountLabel(view.section);
}

void SlotEditor::open() {
  for (const SectionView& view : sections_) {
    view.countLabel->visible = true;
    for (const SlotImages& images : view.slots) {
      const auto toggle = [this, &view, &images] { toggleSlot(view, images); };
      images.brick.onTap(toggle);
      images.slotMarker.onTap(toggle);
    }
  }
}

Image& SlotEditor::addCell(const std::string& path, GridCell cell) {
  return stage_.view.add({path, {cellSize, cellSize}, centreOf(cell, stage_.screen)});
}

Text& SlotEditor::addCountLabel(const Section& section) {
  const std::string count = formatThousands(stage_.data.valueOf(section.budgetField));
  auto& label = stage_.view.add<Text>(stage_.font, count, labelSize, black);
  label.anchor = {0, 0};
  label.position = centreOf(section.crest, stage_.screen) - Vec2{0, 36} -
                   stage_.font.measure(count, 30).centre();
  label.visible = false;
  return label;
}

void SlotEditor::toggleSlot(const SectionView& view, const SlotImages& images) {
  Record& data = stage_.data;
  const std::string& budget = view.section.budgetField;
  const bool placing = images.slotMarker.visible;
  if (placing && data.valueOf(budget) <= 0) return;

  images.brick.visible = placing;
  images.slotMarker.visible = !placing;
  data.set(images.slot.field, placing ? 1 : 0);
  data.add(budget, placing ? -1 : 1);
  view.countLabel->set(formatThousands(data.valueOf(budget)), labelSize);
}

}  // namespace kingfall
