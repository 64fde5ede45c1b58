// "More Info": under the contact header, the company and job title, then the categories, birthday,
// home address, department, business address and web page, each only when the contact has it.
// Read-only; Back returns to the details.
#pragma once

#include "common/ui/DlgContactBase.h"

class CDlgMoreInfo : public CDlgContactBase {
  public:
    explicit CDlgMoreInfo(DWORD oid);
    ~CDlgMoreInfo() override;

    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    void Populate() override;
    void DrawHeaderExtra(CVekSurface* surface, int left, int top, int right, int bottom) override;
    void OnRightSoftKey() override {}

    void FreeStrings();
    // Label and value lines of a row's text: 1, or 1 + the address's lines.
    static int LineCount(int code, LPCWSTR value);
    LPCWSTR ValueOf(int code) const;

  private:
    void DrawRow(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected);
    int LabelWidth(HDC dc, LPCWSTR label) const;
    static void DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                void* context);
    static void DeleteRowCallback(void* data);

    LPWSTR m_jobTitle;
    LPWSTR m_birthday;
    LPWSTR m_department;
    LPWSTR m_categories;
    LPWSTR m_webPage;
    LPWSTR m_homeAddress;
    LPWSTR m_businessAddress;
};
