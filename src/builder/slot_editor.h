#pragma once

#include <vector>

#include "builder/castle_layout.h"
#include "platform/core/stage.h"

namespace kingfall {

// The custom castle as the builder shows it: the base, a brick or a marker in every slot, and each
// section's budget. Every tap on a slot is written to the record at once.
class SlotEditor {
 public:
  explicit SlotEditor(Stage& stage);

  // Shows the budgets and lets the slots take taps.
  void open();
  // Hidden, the castle takes no taps either.
  void setVisible(bool visible) { surface_.visible = visible; }
  // Where the castle's cells end on the right, on the screen.
  double rightEdge() const;

 private:
  struct SlotImages {
    const Slot& slot;
    Image& brick;
    Image& slotMarker;
  };

  struct SectionView {
    const Section& section;
    std::vector<SlotImages> slots;
    Text* countLabel = nullptr;
  };

  Image& addCell(const std::string& path, GridCell cell);
  Text& addCountLabel(const Section& section);
  void setCount(Text& label, double budget);
  void toggleSlot(const SectionView& view, const SlotImages& images);

  Stage& stage_;
  Group& surface_;            // the base, the slots and the budgets
  Group* budgets_ = nullptr;  // over the slots, hidden until the editor opens
  std::vector<SectionView> sections_;
};

}  // namespace kingfall
