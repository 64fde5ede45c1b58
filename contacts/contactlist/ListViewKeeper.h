// Holds what the user sees of a list where it is on the screen while rows are put in or taken out of the
// list: the row at the top of the view, and the row a glide under way is going to. Made before the change,
// Restore after it; rows above the view then move the offset by their height instead of moving the rows.
#pragma once

#include "common/ui/VekKineticList.h"

class CListViewKeeper {
  public:
    explicit CListViewKeeper(CVekKineticList* list);
    // The item at index is about to be taken out: what is held on it holds on to its neighbour instead.
    void TakingOut(int index);
    // The offset (and a glide's target) that show the held rows where they were, within the list's range.
    void Restore();

  private:
    // An item and how far the held y lies below its top.
    struct Anchor {
        const VekListItem* item;
        int below;
    };
    Anchor AnchorAt(int y) const;
    // The y of an anchor in the list as it is now; -1 when its item is gone.
    int YOf(const Anchor& anchor) const;
    void Take();

    CVekKineticList* m_list;
    Anchor m_view;
    Anchor m_glide;
    bool m_gliding;
};
