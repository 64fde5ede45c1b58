// What the tests make a contact list pane with: buffers of a 480x640 display and the last-name sort.
#pragma once

#include <gtest/gtest.h>

#include "contacts/contactlist/ContactListPane.h"
#include "platform/Platform.h"

class PaneFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        CoInitializeEx(nullptr, 0);
        m_back.CreateWithSize(nullptr, 480, 640, FALSE, TRUE, TRUE, 16);
        m_paneBuffer.CreateWithSize(nullptr, 480, 640, FALSE, TRUE, TRUE, 16);
    }
    // The pane loads the folder as it is now.
    void Create(CContactListPane& pane) {
        pane.Create(nullptr, nullptr, &m_back, &m_paneBuffer, nullptr, &m_options, nullptr);
    }

    CVekSurface m_back;
    CVekSurface m_paneBuffer;
    ContactOptions m_options = {1, 1, 0, 0, 0, 0};
};
