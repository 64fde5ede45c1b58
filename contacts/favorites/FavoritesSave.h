// Writes one favourites page's placements into its registry key, one step at a time, in an order that a
// kill at any moment leaves no tile unstored.
#pragma once

#include <platform/WinReg.h>

#include <string>
#include <vector>

#include "contacts/favorites/FavoritePlacement.h"

class CFavoritesSave {
  public:
    CFavoritesSave(LPCWSTR keyPath, const std::vector<FavoritePlacement>& placements);

    int GetStepCount() const { return static_cast<int>(m_steps.size()); }
    // Runs the first steps (every step for -1); the result of the last write, 0 on success.
    [[nodiscard]] LONG Run(int steps = -1);

  private:
    enum StepKind { kWrite, kRemove };
    struct Step {
        StepKind kind;
        std::u16string name;
        FavoritePlacement placement;
    };

    std::u16string m_keyPath;
    std::vector<Step> m_steps;
};
