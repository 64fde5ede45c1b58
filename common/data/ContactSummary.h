// The summary of one contact that the contact screens, panes and tiles hold: fifteen texts, the
// picture and the contact's object identifier.
#pragma once

#include <platform/Platform.h>

class CVekSurface;

// Positions of the summary's texts.
enum ContactSummaryText {
    CST_FIRSTNAME = 0,
    CST_LASTNAME = 1,  // or the middle name when the last name is empty
    CST_HOMEPHONE = 2,
    CST_HOME2PHONE = 3,
    CST_HOMEFAX = 4,
    CST_MOBILEPHONE = 5,
    CST_BUSINESSPHONE = 6,
    CST_BUSINESS2PHONE = 7,
    CST_BUSINESSFAX = 8,
    CST_PAGER = 9,
    CST_CARPHONE = 10,
    CST_EMAIL1 = 11,
    CST_EMAIL2 = 12,
    CST_EMAIL3 = 13,
    CST_COMPANY = 14,
    CST_COUNT = 15
};

struct ContactSummary {
    ContactSummary();
    ~ContactSummary();
    ContactSummary(const ContactSummary&) = delete;
    ContactSummary& operator=(const ContactSummary&) = delete;

    // Frees the texts (CVekString::Free) and the picture; the identifier becomes 0.
    void Free();

    // The text at a position (ContactSummaryText), or null when empty or out of range.
    LPCWSTR Text(int position) const;
    // The text that a ContactField code (0-15) fills, or null: field 2 and 6 both give the mobile number.
    LPCWSTR FieldText(int fieldCode) const;
    // The summary position that a ContactField code fills; -1 for codes that the summary does not hold.
    static int PositionOfField(int fieldCode);

    LPCWSTR FirstName() const { return m_texts[CST_FIRSTNAME]; }
    LPCWSTR LastName() const { return m_texts[CST_LASTNAME]; }
    LPCWSTR MobilePhone() const { return m_texts[CST_MOBILEPHONE]; }
    LPCWSTR HomePhone() const { return m_texts[CST_HOMEPHONE]; }
    LPCWSTR BusinessPhone() const { return m_texts[CST_BUSINESSPHONE]; }
    LPCWSTR Email1() const { return m_texts[CST_EMAIL1]; }
    LPCWSTR Company() const { return m_texts[CST_COMPANY]; }

    LPWSTR m_texts[CST_COUNT];  // heap strings owned by the summary, null when the field is empty
    CVekSurface* m_picture;     // owned by the summary, or null
    DWORD m_oid;                // the contact's object identifier, 0 when empty
};

// Deletes a picture that the summary owns. Lives with the picture code of the contacts access.
void DeleteContactPicture(CVekSurface* picture);
