// Modal dialogs on in-memory templates, and the dialog manager's part of the dialog procedure.
#include "platform/WinBase.h"
#include "user/DialogManager.h"
#include "user/UserErrors.h"
#include "user/WindowManager.h"

using hs::user::WindowManager;

namespace hs::user {

static constexpr const char16_t* kDialogClass = u"#32770";

// Registers the built-in dialog class on first use. Later calls find it in the class table.
static WindowClass* EnsureDialogClass() {
    ClassTable& classes = WindowManager::Get().Classes();
    if (WindowClass* cls = classes.Find(kDialogClass))
        return cls;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefDlgProcW;
    wc.lpszClassName = kDialogClass;
    DWORD error = 0;
    classes.Register(wc, &error);
    return classes.Find(kDialogClass);
}

POINT DialogUnitsToPixels(int x, int y) {
    // The dialog font's base units on a 96 dpi display (6 by 13 pixels); hi-res displays double them.
    int scale = WindowManager::Get().Display().iconSize > 44 ? 2 : 1;
    // Whole-number division truncates: at scale 1, x 100 gives 150 and y 100 gives 162; at scale 2
    // they give 300 and 325.
    return POINT{x * 6 * scale / 4, y * 13 * scale / 8};
}

static LRESULT DialogDefault(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowManager& m = WindowManager::Get();
    switch (msg) {
        // Closing is turned into an IDCANCEL command, so the dialog procedure decides whether and
        // how the dialog ends.
        case WM_CLOSE:
            m.CallProc(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
            return 0;
        case WM_ERASEBKGND:
            // Returning 1 reports the background as erased without painting it.
            return 1;
        case WM_ACTIVATE:
            // On activation the focus moves to the dialog unless the dialog or one of its
            // descendants already holds it.
            if (LOWORD(wParam) != WA_INACTIVE) {
                HWND focus = m.Focus();
                if (focus != dialog && !m.IsDescendant(dialog, focus))
                    m.SetFocus(dialog);
            }
            return 0;
        default:
            return DefWindowProcW(dialog, msg, wParam, lParam);
    }
}

LRESULT CallDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowManager& m = WindowManager::Get();
    Window* w = m.Find(dialog);
    if (!w)
        return 0;
    DLGPROC proc = w->dialog.proc;
    // A window without a dialog procedure counts every message as unhandled and gets the default
    // handling.
    INT_PTR handled = proc ? proc(dialog, msg, wParam, lParam) : 0;
    switch (msg) {
        case WM_INITDIALOG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            // For these messages the procedure's return value is itself the result, so it is
            // passed on as it is.
            return handled;
        default:
            break;
    }
    if (handled) {
        // The procedure may have destroyed the dialog, so the window is looked up again instead of
        // using w.
        w = m.Find(dialog);
        return w ? w->dialog.msgResult : 0;
    }
    if (!m.Find(dialog))
        return 0;
    return DialogDefault(dialog, msg, wParam, lParam);
}

bool HandleDialogKey(HWND dialog, const MSG& msg) {
    if (msg.message != WM_KEYDOWN)
        return false;
    WindowManager& m = WindowManager::Get();
    // Only key presses aimed at the dialog or at one of its descendants are taken.
    if (msg.hwnd != dialog && !m.IsDescendant(dialog, msg.hwnd))
        return false;
    // Enter acts as IDOK and Escape as IDCANCEL. Every other key goes on to the usual translation
    // and dispatch.
    if (msg.wParam == VK_RETURN) {
        m.CallProc(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        return true;
    }
    if (msg.wParam == VK_ESCAPE) {
        m.CallProc(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        return true;
    }
    return false;
}

INT_PTR RunModalLoop(HWND dialog) {
    WindowManager& m = WindowManager::Get();
    for (;;) {
        // Checked before each wait, so an EndDialog made while a message was being handled ends
        // the loop on the next pass. A destroyed dialog gives 0.
        Window* w = m.Find(dialog);
        if (!w)
            return 0;
        if (w->dialog.ended)
            return w->dialog.result;
        MSG msg;
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // The quit belongs to the loop beneath as well: hand it on and close this dialog with 0.
            if (!m.Queue().IsShutDown())
                PostQuitMessage(int(msg.wParam));
            return 0;
        }
        if (HandleDialogKey(dialog, msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace hs::user

using namespace hs::user;

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent,
                                       DLGPROC dialogProc, LPARAM initParam) {
    DialogTemplate t;
    // Failures return -1 after setting the error, as the dialog box functions do.
    if (!ParseDialogTemplate(dialogTemplate, 0, &t)) {
        SetUserError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    WindowManager& m = WindowManager::Get();
    // A template without a class name uses the built-in dialog class.
    WindowClass* cls = t.className.empty() ? EnsureDialogClass() : m.Classes().Find(t.className.c_str());
    if (!cls) {
        SetUserError(ERROR_CANNOT_FIND_WND_CLASS);
        return -1;
    }
    POINT pos = DialogUnitsToPixels(t.x, t.y);
    POINT size = DialogUnitsToPixels(t.cx, t.cy);
    // Unless DS_ABSALIGN is set, the template's position counts from the parent's client area.
    if (m.IsOurs(parent) && !(t.style & DS_ABSALIGN)) {
        POINT origin = m.ClientOrigin(parent);
        pos.x += origin.x;
        pos.y += origin.y;
    }
    CreateArgs args;
    args.exStyle = t.exStyle;
    args.className = cls->name.c_str();
    args.title = t.title.c_str();
    // The dialog is created hidden and as a top-level window. It is shown only after
    // WM_INITDIALOG.
    args.style = t.style & ~(WS_VISIBLE | WS_CHILD);
    args.x = pos.x;
    args.y = pos.y;
    args.cx = size.x;
    args.cy = size.y;
    args.parent = parent;
    args.instance = instance;
    args.dialog = true;
    args.dialogProc = dialogProc;
    HWND dialog = m.Create(args);
    if (!dialog)
        return -1;
    if (t.style & DS_SETFONT)
        m.CallProc(dialog, WM_SETFONT, 0, FALSE);
    m.CallProc(dialog, WM_INITDIALOG, 0, initParam);

    // The owner is disabled for the duration of the loop and enabled again afterwards, but only if
    // it was enabled before and still exists.
    HWND owner = m.Find(dialog) ? m.Find(dialog)->owner : nullptr;
    bool ownerWasEnabled = owner && m.IsOurs(owner) && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    Window* w = m.Find(dialog);
    // A dialog ended during WM_INITDIALOG is never shown.
    if (w && !w->dialog.ended)
        m.Show(dialog, SW_SHOW);
    INT_PTR result = RunModalLoop(dialog);
    if (ownerWasEnabled && m.IsOurs(owner))
        EnableWindow(owner, TRUE);
    if (m.IsOurs(dialog)) {
        m.Show(dialog, SW_HIDE);
        // The foreground goes back to the owner before the dialog is destroyed. This is skipped
        // once the queue is shut down.
        if (owner && m.IsOurs(owner) && m.IsShown(owner) && !m.Queue().IsShutDown())
            m.GetHost().SetForeground(HandleValue(owner));
        m.Destroy(dialog);
    }
    return result;
}

INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC dialogProc,
                               LPARAM initParam) {
    HRSRC resource = FindResourceW(instance, templateName, RT_DIALOG);
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    DialogTemplate t;
    // Any missing step in the resource lookup, or a template that does not parse, gives
    // ERROR_RESOURCE_NAME_NOT_FOUND.
    if (!data || !ParseDialogTemplate(data, SizeofResource(instance, resource), &t)) {
        SetUserError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    return DialogBoxIndirectParamW(instance, static_cast<LPCDLGTEMPLATEW>(data), parent, dialogProc,
                                   initParam);
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    WindowManager& m = WindowManager::Get();
    Window* w = m.Find(dialog);
    if (!w || !w->isDialog) {
        SetUserError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Only records the result. The modal loop sees it on its next pass, and
    // DialogBoxIndirectParamW then destroys the window.
    w->dialog.ended = true;
    w->dialog.result = result;
    // The wake lets a GetMessageW that is blocked in the modal loop return, so the loop can see
    // the flag.
    m.Queue().Wake();
    return TRUE;
}

LRESULT WINAPI DefDlgProcW(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = WindowManager::Get().Find(dialog);
    // Windows that are not dialogs get the plain window default.
    if (!w || !w->isDialog)
        return DefWindowProcW(dialog, msg, wParam, lParam);
    return DialogDefault(dialog, msg, wParam, lParam);
}

BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg) {
    WindowManager& m = WindowManager::Get();
    if (!msg || !m.IsOurs(dialog))
        return FALSE;
    if (msg->hwnd != dialog && !m.IsDescendant(dialog, msg->hwnd))
        return FALSE;
    // Every message aimed at the dialog or at its descendants is consumed here, whether it was
    // taken as a key or dispatched. The caller must not dispatch it again after TRUE.
    if (!HandleDialogKey(dialog, *msg)) {
        TranslateMessage(msg);
        DispatchMessageW(msg);
    }
    return TRUE;
}
