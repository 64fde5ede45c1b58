// The contact picker's tests over a real contacts folder: the folder and the picker's cache as each
// test began, contacts added by name, and the names the picker's list holds.
#pragma once

#include <string>
#include <vector>

#include "common/ui/DlgSelectContact.h"
#include "unit/common/support/EmptyFolderTest.h"

class PickerFolderFixture : public EmptyFolderTest {
  protected:
    void TearDown() override {
        CDlgSelectContact::ResetCache();
        EmptyFolderTest::TearDown();
    }

    static CEOID Add(const char16_t* first, const char16_t* last) {
        return testdevice::AddTestContact({{PIMPR_FIRST_NAME, first}, {PIMPR_LAST_NAME, last}});
    }
    static std::vector<std::u16string> Listed() {
        std::vector<std::u16string> names;
        CVekKineticList* list = CDlgSelectContact::GetList();
        for (int i = 0; i < list->GetCount(); ++i) {
            names.push_back(list->GetItem(i)->text);
        }
        return names;
    }
};
