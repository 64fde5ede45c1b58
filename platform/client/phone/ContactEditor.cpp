/*
 * Runs a full-screen modal editor over a ContactEditor's fields. Run registers the window class
 * once, sizes the fonts and rows from the display's icon size and hands an EditorState to the
 * window through the create parameters. The window procedure reads that state back from
 * GWL_USERDATA. Clicks and keys change the focused row or its text only through the editor's own
 * methods. Done, Cancel or closing the window sets done and saved and wakes the queue so the modal
 * loop can end. Run then frees the fonts and reports whether the user saved.
 */
#include "phone/ContactEditor.h"

#include <algorithm>

#include "platform/WinGdi.h"
#include "user/PlatformModal.h"
#include "user/WindowManager.h"

namespace hs::phone {

// Backspace (0x08) removes the last unit of the focused field. Other units below 0x20 and DEL
// (0x7F) are ignored. With no fields, nothing happens.
void ContactEditor::Type(WCHAR c) {
    if (m_fields.empty())
        return;
    std::u16string& text = m_fields[size_t(m_focus)].text;
    if (c == 0x08) {
        if (!text.empty())
            text.pop_back();
    } else if (c >= 0x20 && c != 0x7F) {
        text.push_back(c);
    }
}

void ContactEditor::MoveFocus(int delta) {
    SetFocusRow(m_focus + delta);
}

// Clamps to the existing rows, so moving up from the first row or down from the last stays put.
// With no fields the focus is left as it is.
void ContactEditor::SetFocusRow(int row) {
    if (m_fields.empty())
        return;
    m_focus = std::clamp(row, 0, int(m_fields.size()) - 1);
}

namespace {

// Lives on Run's stack for as long as the window exists. done and saved are the answer Run
// returns.
struct EditorState {
    ContactEditor* editor = nullptr;
    HFONT font = nullptr;
    HFONT boldFont = nullptr;
    int captionHeight = 0;
    int rowHeight = 0;
    int barHeight = 0;
    bool done = false;
    bool saved = false;
};

EditorState* StateOf(HWND hwnd) {
    return reinterpret_cast<EditorState*>(GetWindowLongW(hwnd, GWL_USERDATA));
}

// A negative height asks for a font by character height rather than by cell height.
HFONT MakeFont(int height, int weight) {
    LOGFONTW lf{};
    lf.lfHeight = -height;
    lf.lfWeight = weight;
    const char16_t face[] = u"Tahoma";
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

// Waking the queue lets a wait for messages return, so the modal loop can see done even when no
// further message arrives.
void Answer(EditorState* s, bool saved) {
    s->done = true;
    s->saved = saved;
    user::WindowManager::Get().Queue().Wake();
}

// The focused field keeps its end, where typing goes, in sight: a text wider than the row loses its
// start behind "..." instead of its end.
std::u16string VisibleEnd(HDC hdc, const std::u16string& value, int width) {
    auto fits = [&](const std::u16string& text) {
        SIZE size{};
        return GetTextExtentPoint32W(hdc, text.c_str(), int(text.size()), &size) && size.cx <= width;
    };
    if (fits(value))
        return value;
    // Drops one leading unit at a time behind "..." and returns the longest tail that fits. If
    // none fits, only the last unit is shown, or nothing for an empty value.
    for (size_t start = 1; start < value.size(); ++start) {
        std::u16string tail = u"..." + value.substr(start);
        if (fits(tail))
            return tail;
    }
    return value.substr(value.size() - std::min<size_t>(value.size(), 1));
}

// Returns -1 for the caption or for anything below the last row. The max with 1 keeps a zero row
// height from dividing by zero.
int RowAt(const EditorState* s, int y) {
    if (y < s->captionHeight)
        return -1;
    int row = (y - s->captionHeight) / std::max(s->rowHeight, 1);
    return row < int(s->editor->Fields().size()) ? row : -1;
}

void Paint(HWND hwnd, EditorState* s) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    // The brushes are made on each paint and deleted when it ends.
    HBRUSH face = CreateSolidBrush(RGB(0xFF, 0xFF, 0xFF));
    HBRUSH bar = CreateSolidBrush(RGB(0x1C, 0x3C, 0x78));
    HBRUSH focus = CreateSolidBrush(RGB(0xC8, 0xD8, 0xF0));
    HBRUSH line = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
    FillRect(hdc, &client, face);
    SetBkMode(hdc, TRANSPARENT);
    int pad = s->rowHeight / 6;

    RECT caption{0, 0, client.right, s->captionHeight};
    FillRect(hdc, &caption, bar);
    HGDIOBJ oldFont = SelectObject(hdc, s->boldFont);
    SetTextColor(hdc, RGB(0xFF, 0xFF, 0xFF));
    WCHAR title[256] = {};
    GetWindowTextW(hwnd, title, 256);
    RECT captionText{pad, 0, client.right - pad, s->captionHeight};
    DrawTextW(hdc, title, -1, &captionText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

    const auto& fields = s->editor->Fields();
    // Labels take the left two fifths of the width and values take the rest.
    int labelWidth = client.right * 2 / 5;
    for (size_t i = 0; i < fields.size(); ++i) {
        int top = s->captionHeight + int(i) * s->rowHeight;
        RECT row{0, top, client.right, top + s->rowHeight};
        if (int(i) == s->editor->FocusRow())
            FillRect(hdc, &row, focus);
        RECT rule{0, row.bottom - 1, client.right, row.bottom};
        FillRect(hdc, &rule, line);
        SetTextColor(hdc, RGB(0x40, 0x40, 0x40));
        SelectObject(hdc, s->boldFont);
        RECT label{pad, top, labelWidth, row.bottom};
        DrawTextW(hdc, (fields[i].label + u":").c_str(), -1, &label,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SetTextColor(hdc, RGB(0, 0, 0));
        SelectObject(hdc, s->font);
        std::u16string value = fields[i].text;
        RECT text{labelWidth + pad, top, client.right - pad, row.bottom};
        // The focused row shows a "|" caret at its end, and VisibleEnd keeps that end in view.
        if (int(i) == s->editor->FocusRow())
            value = VisibleEnd(hdc, value + u"|", text.right - text.left);
        DrawTextW(hdc, value.c_str(), -1, &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }

    RECT keys{0, client.bottom - s->barHeight, client.right, client.bottom};
    FillRect(hdc, &keys, bar);
    SelectObject(hdc, s->boldFont);
    SetTextColor(hdc, RGB(0xFF, 0xFF, 0xFF));
    RECT left{0, keys.top, client.right / 2, keys.bottom};
    RECT right{client.right / 2, keys.top, client.right, keys.bottom};
    DrawTextW(hdc, u"Done", -1, &left, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    DrawTextW(hdc, u"Cancel", -1, &right, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    // The original font is selected back before the brushes are deleted and the paint ends.
    SelectObject(hdc, oldFont);
    for (HBRUSH b : {face, bar, focus, line})
        DeleteObject(b);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK EditorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // The EditorState pointer passed to CreateWindowExW arrives here and is stored with the
        // window. Messages that come before this, or while it is missing, get default handling.
        SetWindowLongW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        return 0;
    }
    EditorState* s = StateOf(hwnd);
    if (!s)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        // Paint fills the whole client area itself, so the erase is skipped.
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONUP: {
            RECT client;
            GetClientRect(hwnd, &client);
            // The coordinates are cast through short so that positions left of or above the window
            // stay negative.
            int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
            // The key bar's left half is Done and its right half Cancel, matching the labels Paint
            // draws.
            if (y >= client.bottom - s->barHeight) {
                Answer(s, x < client.right / 2);
                return 0;
            }
            int row = RowAt(s, y);
            if (row >= 0) {
                s->editor->SetFocusRow(row);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_RETURN)
                Answer(s, true);
            else if (wParam == VK_ESCAPE)
                Answer(s, false);
            else if (wParam == VK_UP || wParam == VK_DOWN) {
                s->editor->MoveFocus(wParam == VK_UP ? -1 : 1);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        // F1 and F2 answer as Done and Cancel when the key is released.
        case WM_KEYUP:
            if (wParam == VK_F1)
                Answer(s, true);
            else if (wParam == VK_F2)
                Answer(s, false);
            return 0;
        case WM_CHAR:
            // Enter and Escape answer through WM_KEYDOWN; their characters must not reach a field.
            if (wParam != 0x0D && wParam != 0x1B) {
                s->editor->Type(WCHAR(wParam));
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        case WM_CLOSE:
            Answer(s, false);
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// Registers the class only the first time. Later calls find it in the window manager's table and
// return.
void EnsureClass() {
    user::ClassTable& classes = user::WindowManager::Get().Classes();
    if (classes.Find(kContactEditorClass))
        return;
    WNDCLASSW wc{};
    wc.lpfnWndProc = EditorProc;
    wc.lpszClassName = kContactEditorClass;
    DWORD error = 0;
    classes.Register(wc, &error);
}

}  // namespace

bool ContactEditor::Run(HWND owner) {
    user::WindowManager& m = user::WindowManager::Get();
    EnsureClass();
    DisplayInfo d = m.Display();
    // With an icon size of 64, both fonts are 24 high, the caption is 40, each row 48 and the key
    // bar 40.
    int icon = int(d.iconSize);
    EditorState state;
    state.editor = this;
    state.font = MakeFont(icon * 3 / 8, 400);
    state.boldFont = MakeFont(icon * 3 / 8, 700);
    state.captionHeight = icon / 2 + icon / 8;
    state.rowHeight = icon * 3 / 4;
    state.barHeight = icon * 5 / 8;

    // An owner is used only when it is a window of this process, and then its top-level window is
    // taken. Otherwise the editor has no owner.
    HWND ownerTop = m.IsOurs(owner) ? m.TopLevelOf(owner) : nullptr;
    HWND window =
        CreateWindowExW(user::PlatformModalExStyle(ownerTop), kContactEditorClass, u"Edit Contact", WS_POPUP,
                        0, 0, int(d.width), int(d.height), ownerTop, nullptr, nullptr, &state);
    if (window) {
        // When creation fails, no loop runs, done stays false and Run returns false.
        user::RunPlatformModal(window, ownerTop, state.done);
    }
    DeleteObject(state.font);
    DeleteObject(state.boldFont);
    return state.done && state.saved;
}

}  // namespace hs::phone
