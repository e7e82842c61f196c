#pragma once

#include <vector>

#include "builder/castle_layout.h"
#include "platform/stage.h"

namespace kingfall {

// The custom castle as the builder shows it: the base, a brick or a marker in every slot, and each
// section's budget. Every tap on a slot is written to the record at once.
class SlotEditor {
 public:
  explicit SlotEditor(Stage& stage);

  // Shows the budgets and lets the slots take taps.
  void open();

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
  void toggleSlot(const SectionView& view, const SlotImages& images);

  Stage& stage_;
  std::vector<SectionView> sections_;
};

}  // namespace kingfall
