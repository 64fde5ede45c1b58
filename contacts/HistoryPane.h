// The History page. FIXME: the call and message history is not built yet; the page shows its empty
// background.
#pragma once

#include "contacts/BlankPane.h"

class CHistoryPane : public CBlankPane {
  public:
    ~CHistoryPane() = default;
};
