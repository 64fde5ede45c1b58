// The Contacts page. FIXME: the contact list is not built yet; the page shows its empty background.
#pragma once

#include "contacts/BlankPane.h"

class CContactListPane : public CBlankPane {
  public:
    ~CContactListPane() = default;
};
