// The platform's own contact editor: a modal full-screen window with one row per field, where the
// user types into the focused row and ends with Done or Cancel.
#pragma once

#include <string>
#include <vector>

#include "platform/WinUser.h"

namespace hs::phone {

constexpr const char16_t* kContactEditorClass = u"HandsetContactEditor";

struct EditorField {
    std::u16string label;
    std::u16string text;
};

class ContactEditor {
  public:
    explicit ContactEditor(std::vector<EditorField> fields) : m_fields(std::move(fields)) {}

    // Shows the editor over owner until the user answers. True for Done (Fields() then holds the
    // edited texts); false for Cancel, a closed window or a quit.
    bool Run(HWND owner);
    const std::vector<EditorField>& Fields() const { return m_fields; }

    // Editing as the window applies it, kept apart from the window so the rules stay plain.
    void Type(WCHAR c);
    void MoveFocus(int delta);
    void SetFocusRow(int row);
    int FocusRow() const { return m_focus; }

  private:
    std::vector<EditorField> m_fields;
    int m_focus = 0;
};

}  // namespace hs::phone
