// The contact list's row texts, keys and headers per sort field, and the order they give a list with
// its headers and the "..." group.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/data/VekString.h"
#include "contacts/contactlist/ContactSortKeys.h"

namespace {

// Holds the four texts that a row or header can be built from; a null pointer stands for a missing
// value.
struct Contact {
    const char16_t* first;
    const char16_t* last;
    const char16_t* email;
    const char16_t* company;
};

// Copies each non-null text into the summary with CVekString::Duplicate and leaves each missing
// text null, as RowText and HeaderText expect for an absent value.
void Fill(ContactSummary* summary, const Contact& c) {
    CVekString* s = CVekString::Instance();
    summary->m_texts[CST_FIRSTNAME] = c.first ? s->Duplicate(c.first) : nullptr;
    summary->m_texts[CST_LASTNAME] = c.last ? s->Duplicate(c.last) : nullptr;
    summary->m_texts[CST_EMAIL1] = c.email ? s->Duplicate(c.email) : nullptr;
    summary->m_texts[CST_COMPANY] = c.company ? s->Duplicate(c.company) : nullptr;
}

// Builds a summary on the stack and returns RowText's result for the given sort field, read as a
// zero-terminated string.
std::u16string Row(const Contact& c, int field) {
    ContactSummary summary;
    Fill(&summary, c);
    WCHAR text[CContactSortKeys::kTextChars];
    CContactSortKeys::RowText(&summary, field, text, CContactSortKeys::kTextChars);
    return text;
}

// Does the same as Row, but for HeaderText, the text of the section header that the contact falls
// under.
std::u16string Header(const Contact& c, int field) {
    ContactSummary summary;
    Fill(&summary, c);
    WCHAR text[CContactSortKeys::kTextChars];
    CContactSortKeys::HeaderText(&summary, field, text, CContactSortKeys::kTextChars);
    return text;
}

// With field 0 the row is "first last" and the header is the first name's first letter with its
// case kept; with field 1 the row is "last, first"; with field 2 it is the e-mail, falling back to
// "last, first"; with field 3 the header is the whole company. A contact without the field's value
// gets the header "...", and field 7 gives an empty row and header.
TEST(ContactSortKeysTest, RowTextsAndHeadersFollowTheSortField) {
    struct Case {
        Contact contact;
        int field;
        const char16_t* row;
        const char16_t* header;
    };
    const Case cases[] = {
        {{u"Ann", u"Baker", nullptr, nullptr}, 0, u"Ann Baker", u"A"},
        {{u"ann", u"Baker", nullptr, nullptr}, 0, u"ann Baker", u"a"},
        {{nullptr, u"Baker", nullptr, nullptr}, 0, u"Baker", u"..."},
        {{u"Ann", u"Baker", nullptr, nullptr}, 1, u"Baker, Ann", u"B"},
        {{u"Ann", nullptr, nullptr, nullptr}, 1, u"Ann", u"..."},
        {{u"Ann", u"Baker", u"zed@x.org", nullptr}, 2, u"zed@x.org", u"Z"},
        {{u"Ann", u"Baker", nullptr, nullptr}, 2, u"Baker, Ann", u"..."},
        {{u"Ann", u"Baker", nullptr, nullptr}, 3, u"Baker, Ann", u"..."},
        {{u"Ann", u"Baker", nullptr, u"Acme Ltd"}, 3, u"Baker, Ann", u"Acme Ltd"},
        {{u"Ann", u"Baker", nullptr, nullptr}, 7, u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Row(c.contact, c.field), c.row) << c.field;
        EXPECT_EQ(Header(c.contact, c.field), c.header) << c.field;
    }
}

// Builds list items the way the pane does and sorts them; returns each item's row text or header.
std::vector<std::u16string> Sorted(const std::vector<Contact>& contacts, int field) {
    // Keeps the pointers so that each sorted item can be traced back to its Contact by position.
    std::vector<ContactSummary*> summaries;
    CVekKineticList list;
    // The no-op callback leaves freeing the summaries to the loop at the end of this function.
    list.SetDeleteItemCallback([](void*) {});
    for (const Contact& c : contacts) {
        auto* summary = new ContactSummary();
        Fill(summary, c);
        summaries.push_back(summary);
        list.AddOwnerDrawItem(summary, 0, 0, 0);
        WCHAR header[CContactSortKeys::kTextChars];
        CContactSortKeys::HeaderText(summary, field, header, CContactSortKeys::kTextChars);
        // An empty header adds no header item; otherwise a header is added only if none equal to
        // it, ignoring case, exists yet. For example, "A" from Adams matches the "a" already added
        // from adams, so only "[a]" appears.
        bool seen = header[0] == 0;
        for (int i = 0; i < list.GetCount() && !seen; ++i) {
            const VekListItem* item = list.GetItem(i);
            seen =
                item->type == VLIT_HEADER && CVekString::Instance()->CompareNoCase(item->text, header) == 0;
        }
        if (!seen) {
            list.AddHeader(header);
        }
    }
    // SetSortField sets the field that CompareItems sorts by, so it must be called before SortBy.
    CContactSortKeys::SetSortField(field);
    list.SortBy(CContactSortKeys::CompareItems);
    std::vector<std::u16string> out;
    for (int i = 0; i < list.GetCount(); ++i) {
        const VekListItem* item = list.GetItem(i);
        if (item->type == VLIT_HEADER) {
            out.push_back(std::u16string(u"[") + item->text + u"]");
        } else {
            // The item's data is one of the summaries; its index in summaries is the index of its
            // contact, and Row rebuilds that contact's text.
            out.push_back(Row(contacts[size_t(std::find(summaries.begin(), summaries.end(), item->data) -
                                              summaries.begin())],
                              field));
        }
    }
    // The items are removed before the summaries that they point to are deleted.
    list.RemoveAllItems();
    for (ContactSummary* summary : summaries) {
        delete summary;
    }
    return out;
}

// Headers come before their contacts, and case is ignored; a contact without a last name comes
// after "[...]" at the end of the list.
TEST(ContactSortKeysTest, ContactsWithoutTheFieldGatherAfterTheTrailingHeader) {
    const std::vector<Contact> contacts = {
        {u"Zoe", u"adams", nullptr, nullptr},
        {u"Only", nullptr, nullptr, nullptr},
        {u"Bob", u"Brown", nullptr, nullptr},
        {u"Al", u"Adams", nullptr, nullptr},
    };
    // "Adams, Al" comes before "adams, Zoe" because the last names are equal when case is ignored,
    // so the first name decides.
    const std::vector<std::u16string> expected = {u"[a]",        u"Adams, Al", u"adams, Zoe", u"[B]",
                                                  u"Brown, Bob", u"[...]",     u"Only"};
    EXPECT_EQ(Sorted(contacts, 1), expected);
}

// With sort field 3, contacts are grouped by company: "Alpha Co" comes before "beta" when case is
// ignored, and the contact without a company comes last, under "[...]".
TEST(ContactSortKeysTest, EveryCompanyHasItsHeaderFollowedByItsContacts) {
    const std::vector<Contact> contacts = {
        {u"Cy", u"Cole", nullptr, u"beta"},
        {u"Al", u"Ames", nullptr, u"Alpha Co"},
        {u"No", u"Firm", nullptr, nullptr},
        {u"Bo", u"Bell", nullptr, u"Alpha Co"},
    };
    const std::vector<std::u16string> expected = {u"[Alpha Co]", u"Ames, Al", u"Bell, Bo", u"[beta]",
                                                  u"Cole, Cy",   u"[...]",    u"Firm, No"};
    EXPECT_EQ(Sorted(contacts, 3), expected);
}

// A value that is the header's whole text (a one-letter name or address) still comes after its header,
// whatever its other parts: the list never ends with a header that belongs above its last contact.
TEST(ContactSortKeysTest, AOneLetterValueFollowsItsHeader) {
    // "Z" as a first name, "Z" as a last name and "z" as an e-mail are each a header's whole text;
    // in all three fields each one still follows its header.
    const std::vector<Contact> contacts = {
        {u"Z", u"Adams", u"z", nullptr},
        {u"Al", u"Z", u"a@x.org", nullptr},
        {u"Bo", u"Baker", u"b@x.org", nullptr},
    };
    EXPECT_EQ(Sorted(contacts, 0),
              (std::vector<std::u16string>{u"[A]", u"Al Z", u"[B]", u"Bo Baker", u"[Z]", u"Z Adams"}));
    EXPECT_EQ(Sorted(contacts, 1),
              (std::vector<std::u16string>{u"[A]", u"Adams, Z", u"[B]", u"Baker, Bo", u"[Z]", u"Z, Al"}));
    EXPECT_EQ(Sorted(contacts, 2),
              (std::vector<std::u16string>{u"[A]", u"a@x.org", u"[B]", u"b@x.org", u"[Z]", u"z"}));
}

}  // namespace
