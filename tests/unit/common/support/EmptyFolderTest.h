// The base of tests over the device's real contacts folder: the folder is emptied and the contacts
// access made afresh before and after each test, so that no test sees another's contacts.
#pragma once

#include <gtest/gtest.h>

#include "common/data/VekPoom.h"
#include "platform/Platform.h"
#include "unit/common/support/TestContacts.h"

class EmptyFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CoInitializeEx(nullptr, 0);
        CVekPoom::Destroy();
        testdevice::RemoveAllTestContacts();
    }
    void TearDown() override {
        CVekPoom::Destroy();
        testdevice::RemoveAllTestContacts();
    }
};
