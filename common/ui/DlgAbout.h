// The contacts program's About screen: the product and its version, and one "Close" soft key.
#pragma once

#include "common/ui/VekDlg.h"

class CDlgAbout : public CVekDlg {
  public:
    static constexpr const WCHAR* kTitle = u"About Contacts Ostrel";
    static constexpr const WCHAR* kVersion = u"1.3.0";

    CDlgAbout() = default;
    ~CDlgAbout() override = default;

    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override { EndModalOk(); }
    void OnRightSoftKey() override { EndModalOk(); }

    // The centred block of the content.
    static void GetContentText(LPWSTR buffer, int chars);

  private:
    void EndModalOk() { EndModal(kEndOk); }
};
