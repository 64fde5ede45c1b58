// The contact picker's tests over a real contacts folder: the folder and the picker's cache as each
// test began, contacts added by name, and the names the picker's list holds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data/VekPoom.h"
#include "common/ui/DlgSelectContact.h"
#include "platform/Platform.h"
#include "unit/common/support/TestContacts.h"

class PickerFolderFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        CoInitializeEx(nullptr, 0);
        CVekPoom::Destroy();
        testdevice::RemoveAllTestContacts();
    }
    void TearDown() override {
        CDlgSelectContact::ResetCache();
        CVekPoom::Destroy();
        testdevice::RemoveAllTestContacts();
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
