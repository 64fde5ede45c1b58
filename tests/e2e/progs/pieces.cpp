// tp_pieces: the shared screens and the push button as the settings program runs them. A home screen
// "pieces" carries one push button "Press" (message 1224; face style 9 unless the DWORD "Style" of the
// key below names another) in its content; the characters 1, 2 and 3 open
// a message box with the Ok soft key, one with Yes and No, and the contact picker. The texts of the
// message boxes come from the string "Text" of HKCU\Software\TpPieces (a short default without it).
// What the test cannot see goes to that key: "ButtonPosts" (messages the button posted), "Result" (the
// end code of the last screen), "Picked" (the picker's result), "Closed" (screens closed so far),
// "HomeLeft" (left soft keys the home screen got), "Sync" (how many 9s it got) and "Typed" (the other
// characters it got).
// With "keep" the picker keeps its list between openings, as the contacts program has it; "Exclude"
// (a DWORD) then leaves that contact out of the picker, as a favourites page does.
#include <cstring>
#include <string>
#include <vector>

#include "callsettings/VekButton.h"
#include "common/data/ContactSummary.h"
#include "common/data/VekPoom.h"
#include "common/data/VekRegistry.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/DlgMessage.h"
#include "common/ui/DlgSelectContact.h"
#include "common/ui/VekColorScheme.h"
#include "common/ui/VekDlg.h"
#include "platform/Platform.h"

namespace {

constexpr const WCHAR* kReportKey = u"Software\\TpPieces";
constexpr UINT kButtonMessage = 1224;

CVekSurface g_backBuffer;
CVekChrome g_chrome;

void Bump(LPCWSTR name) {
    DWORD value = 0;
    RegReadDword(kReportKey, name, &value);
    (void)RegWriteDword(kReportKey, name, value + 1);
}

// The picker, telling the test what it lists and which contact is selected.
class CReportingPicker : public CDlgSelectContact {
  public:
    explicit CReportingPicker(CVekVector* exclusions) : CDlgSelectContact(nullptr, exclusions) {}

    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override {
        LRESULT result = CDlgSelectContact::OnInitDialog(window, wParam, lParam);
        CVekKineticList* list = GetList();
        std::u16string names;
        for (int i = 0; i < list->GetCount() && i < 100; ++i) {
            names += list->GetItem(i)->text;
            names += u";";
        }
        (void)RegWriteString(kReportKey, u"Listed", names.c_str());
        (void)RegWriteDword(kReportKey, u"ListedCount", DWORD(list->GetCount()));
        (void)RegWriteDword(kReportKey, u"ListStyle", list->m_style);
        return result;
    }

    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override {
        const VekListItem* item = GetList()->GetItem(GetList()->m_selection);
        (void)RegWriteString(kReportKey, u"Selected", item != nullptr ? item->text : u"");
        return CDlgSelectContact::DrawContent(surface, client, clip);
    }
};

class CHomeScreen : public CVekDlg {
  public:
    LRESULT OnInitDialog(HWND window, WPARAM, LPARAM) override {
        SetWindowTextW(window, u"pieces");
        // As the contacts program: logged on with the window, so that contact changes arrive here.
        new CVekPoom(window);
        return 1;
    }

    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override {
        CVekDlg::OnSize(window, wParam, lParam);
        // The button sits in the middle of the content, a third of its width and an icon high.
        const int icon = GetSystemMetrics(SM_CXICON);
        const int width = (m_contentRect.right - m_contentRect.left) / 3;
        const int left = (m_contentRect.left + m_contentRect.right - width) / 2;
        const int top = (m_contentRect.top + m_contentRect.bottom - icon) / 2;
        m_button.SetColors(RGB(195, 195, 195), RGB(92, 93, 92), RGB(18, 19, 18), RGB(138, 140, 138), 0, 0,
                           FALSE);
        m_button.SetTextColors(RGB(255, 255, 255), RGB(0, 0, 0), FALSE);
        DWORD style = CVekButton::kStyleGlossy;
        RegReadDword(kReportKey, u"Style", &style);
        m_button.Create(left, top, left + width, top + icon, u"Press", window, kButtonMessage, 0, 0,
                        int(style), nullptr);
        return 1;
    }

    void DrawTitle(CVekSurface* surface, RECT*, RECT*) override {
        RECT text = m_titleRect;
        text.left += CVekChrome::GetMargin();
        text.bottom = CVekChrome::GetTitleHeight();
        DrawTextEllipsis(surface->m_dc, u"pieces", &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, m_titleFont,
                         RGB(0, 0, 0), TRANSPARENT);
    }

    int DrawContent(CVekSurface* surface, RECT*, RECT*) override {
        m_button.Draw(m_titleFont, surface->m_dc);
        return 1;
    }

    LRESULT OnLButtonDown(HWND, POINT* point) override {
        return m_button.OnLButtonDown(*point) ? 1 : kNotHandled;
    }
    LRESULT OnMouseMove(HWND, POINT* point) override {
        return m_button.OnMouseMove(*point) ? 1 : kNotHandled;
    }
    LRESULT OnLButtonUp(HWND window, POINT* point) override {
        if (m_button.OnLButtonUp(*point)) {
            return 1;
        }
        return CVekDlg::OnLButtonUp(window, point);
    }

    LRESULT OnUserMessage(HWND, UINT message, WPARAM wParam, LPARAM) override {
        CDlgSelectContact::OnContactNotification(message, static_cast<DWORD>(wParam));
        if (message != kButtonMessage) {
            return kNotHandled;
        }
        Bump(u"ButtonPosts");
        return 1;
    }

    LRESULT OnChar(HWND, WPARAM wParam, LPARAM) override {
        switch (wParam) {
            case u'1':
            case u'2':
                ShowMessage(wParam == u'2');
                return 1;
            case u'3':
                ShowPicker();
                return 1;
            case u'9':
                // Input is taken in order: once this is counted, every earlier key and tap was handled.
                Bump(u"Sync");
                return 1;
            default:
                m_typed += WCHAR(wParam);
                (void)RegWriteString(kReportKey, u"Typed", m_typed.c_str());
                return 1;
        }
    }

    void OnLeftSoftKey() override { Bump(u"HomeLeft"); }
    void OnRightSoftKey() override { EndModal(kEndOk); }

  private:
    void ShowMessage(BOOL yesNo) {
        WCHAR text[512] = u"Contact saved.";
        RegReadString(kReportKey, u"Text", text, 512);
        CDlgMessage box;
        box.Init(m_backBuffer, m_chrome, TRUE, TRUE);
        Finish(box.Show(text, m_window, m_instance, yesNo));
    }

    void ShowPicker() {
        ContactSummary excluded;
        CVekVector exclusions;
        RegReadDword(kReportKey, u"Exclude", &excluded.m_oid);
        if (excluded.m_oid != 0) {
            exclusions.Add(&excluded);
        }
        CReportingPicker picker(excluded.m_oid != 0 ? &exclusions : nullptr);
        picker.Init(m_backBuffer, m_chrome, TRUE, TRUE);
        INT_PTR code = picker.DoModal(m_window, m_instance, FALSE);
        (void)RegWriteDword(kReportKey, u"Picked", picker.GetResult());
        Finish(code);
    }

    void Finish(INT_PTR code) {
        (void)RegWriteDword(kReportKey, u"Result", DWORD(code));
        Bump(u"Closed");
    }

    CVekButton m_button;
    std::u16string m_typed;
};

// "add LAST FIRST [LAST FIRST ...]" saves new contacts, "delete OID" deletes one; each then reports
// "Added" (contacts added so far) with "AddedOid" (the last one's), or "Deleted" (the identifier).
int ChangeContacts(const std::u16string& line) {
    CVekPoom* poom = CVekPoom::GetInstance();
    if (poom == nullptr || !poom->IsLoggedOn()) {
        return 2;
    }
    std::vector<std::u16string> words;
    for (size_t at = 0; at < line.size();) {
        size_t end = line.find(u' ', at);
        end = end == std::u16string::npos ? line.size() : end;
        if (end > at) {
            words.push_back(line.substr(at, end - at));
        }
        at = end + 1;
    }
    const std::u16string& command = words[0];
    int result = 0;
    if (command == u"delete" && words.size() >= 2) {
        DWORD oid = DWORD(CVekString::Instance()->ToInt(words[1].c_str()));
        result = SUCCEEDED(poom->DeleteContact(oid)) ? 0 : 3;
        (void)RegWriteDword(kReportKey, u"Deleted", oid);
    }
    if (command == u"add") {
        IPOutlookApp2* app = nullptr;
        IFolder* folder = nullptr;
        IPOutlookItemCollection* items = nullptr;
        CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                         reinterpret_cast<void**>(&app));
        if (app == nullptr || FAILED(app->Logon(0)) ||
            FAILED(app->GetDefaultFolder(olFolderContacts, &folder)) || FAILED(folder->get_Items(&items))) {
            return 3;
        }
        for (size_t i = 1; i + 1 < words.size(); i += 2) {
            IContact* contact = nullptr;
            items->Add(&contact);
            contact->put_LastName(words[i].c_str());
            contact->put_FirstName(words[i + 1].c_str());
            contact->Save();
            CEOID oid = 0;
            contact->get_Oid(&oid);
            contact->Release();
            (void)RegWriteDword(kReportKey, u"AddedOid", DWORD(oid));
            DWORD added = 0;
            RegReadDword(kReportKey, u"Added", &added);
            (void)RegWriteDword(kReportKey, u"Added", added + 1);
        }
        items->Release();
        folder->Release();
        app->Release();
    }
    return result;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    const std::u16string line = commandLine != nullptr ? commandLine : u"";
    const std::u16string command = line.substr(0, line.find(u' '));
    if (command == u"add" || command == u"delete") {
        return ChangeContacts(line);
    }
    SetVekProgram(VEK_PROGRAM_RINGRULES);
    if (command == u"keep") {
        CDlgSelectContact::SetKeepList(TRUE);
    }
    g_chrome.SetWindow(GetDesktopWindow(), instance);
    g_chrome.Build();
    CHomeScreen home;
    home.Init(&g_backBuffer, &g_chrome, TRUE, TRUE);
    return int(home.DoModal(nullptr, instance, FALSE));
}
