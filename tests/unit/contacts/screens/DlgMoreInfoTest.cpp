// More Info's rows drawn for contacts with short and long values: a long value leaves its label as it
// is and shows its own start, shortened at its end; an address shows each of its lines below its label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data/VekPoom.h"
#include "contacts/screens/DlgMoreInfo.h"
#include "platform/Platform.h"
#include "unit/common/support/TestContacts.h"

namespace {

// The rows' width in the 480 x 640 test display's list.
const int kRowWidth = 456;
// The row's inset and one line of it, 3/32 and 14/32 of the 64-pixel icon.
const int kInset = 6;
const int kLine = 28;
const int kLabelLineBottom = kInset + kLine;

struct Field {
    const char* what;
    int code;
    CEPROPID prop;
};
const Field kFields[] = {
    {"categories", CF_CATEGORIES, PIMPR_CATEGORIES},
    {"department", CF_DEPARTMENT, PIMPR_DEPARTMENT},
    {"home address", CF_HOMEADDRESS, PIMPR_HOME_ADDRESS_STREET},
    {"business address", CF_BUSINESSADDRESS, PIMPR_BUSINESS_ADDRESS_STREET},
    {"web page", CF_WEBPAGE, PIMPR_WEB_PAGE},
};

// A text far wider than a row, its first 60 characters the same whatever the tail.
std::u16string Long(char16_t tail) {
    std::u16string text = u"http://www.";
    while (text.size() < 60) {
        text += u"Wolverhampton";
    }
    text.resize(60);
    return text + std::u16string(40, tail);
}

class DlgMoreInfoTest : public ::testing::Test {
  protected:
    void SetUp() override { CoInitializeEx(nullptr, 0); }
    void TearDown() override {
        for (DWORD oid : m_oids) {
            (void)CVekPoom::GetInstance()->DeleteContact(oid);
        }
        CVekPoom::Destroy();
    }

    // The pixels of the row of a field, drawn as More Info draws it for a contact holding that value.
    // With a second property (an address's city), the contact holds both.
    std::vector<COLORREF> Row(const Field& field, const std::u16string& value, CEPROPID secondProp = 0,
                              const char16_t* second = nullptr) {
        const DWORD oid =
            second == nullptr
                ? testdevice::AddTestContact({{PIMPR_LAST_NAME, u"Moreinfo"}, {field.prop, value.c_str()}})
                : testdevice::AddTestContact(
                      {{PIMPR_LAST_NAME, u"Moreinfo"}, {field.prop, value.c_str()}, {secondProp, second}});
        m_oids.push_back(oid);
        CDlgMoreInfo screen(oid);
        screen.OnInitDialog(nullptr, 0, 0);
        CVekKineticList& list = CDlgContactBase::GetList();
        VekListItem* row = nullptr;
        for (int i = 0; i < list.GetCount(); ++i) {
            VekListItem* item = list.GetItem(i);
            if (item->type == VLIT_OWNERDRAW && *static_cast<int*>(item->data) == field.code) {
                row = item;
            }
        }
        std::vector<COLORREF> pixels;
        if (row == nullptr) {
            ADD_FAILURE() << "no row";
            return pixels;
        }
        CVekSurface surface;
        EXPECT_EQ(surface.CreateWithSize(nullptr, kRowWidth, row->height, FALSE, TRUE, TRUE, 16), S_OK);
        RECT all = {0, 0, kRowWidth, row->height};
        surface.FillRect(&all, RGB(0, 0, 0));
        list.m_drawProc(&surface, &all, row, FALSE, list.m_drawContext);
        for (int y = 0; y < row->height; ++y) {
            for (int x = 0; x < kRowWidth; ++x) {
                pixels.push_back(surface.GetPixel(x, y));
            }
        }
        screen.Close(1);
        return pixels;
    }

    std::vector<DWORD> m_oids;
};

TEST_F(DlgMoreInfoTest, ALongValueLeavesItsLabelAsItIs) {
    for (const Field& field : {kFields[0], kFields[1]}) {
        SCOPED_TRACE(field.what);
        const std::vector<COLORREF> brief = Row(field, u"x");
        const std::vector<COLORREF> wide = Row(field, Long(u'x'));
        ASSERT_EQ(brief.size(), wide.size());
        // The label's extent: what the brief row lights in its left half.
        int labelRight = 0;
        for (int y = 0; y < kLabelLineBottom; ++y) {
            for (int x = 0; x < kRowWidth / 2; ++x) {
                if (brief[static_cast<size_t>(y * kRowWidth + x)] != RGB(0, 0, 0) && x > labelRight) {
                    labelRight = x;
                }
            }
        }
        ASSERT_GT(labelRight, 0) << "no label drawn";
        int covered = 0;
        for (int y = 0; y < kLabelLineBottom; ++y) {
            for (int x = 0; x <= labelRight + 2; ++x) {
                const size_t at = static_cast<size_t>(y * kRowWidth + x);
                covered += brief[at] != wide[at];
            }
        }
        EXPECT_EQ(covered, 0) << "the value is drawn over its label";
    }
}

TEST_F(DlgMoreInfoTest, ALongValueShowsItsStartWhateverItsEnd) {
    for (const Field& field : kFields) {
        SCOPED_TRACE(field.what);
        const std::vector<COLORREF> one = Row(field, Long(u'x'));
        const std::vector<COLORREF> other = Row(field, Long(u'W'));
        ASSERT_EQ(one.size(), other.size());
        size_t differing = 0;
        for (size_t i = 0; i < one.size(); ++i) {
            differing += one[i] != other[i];
        }
        EXPECT_EQ(differing, 0u) << "the row shows the value's end, not its start";
        // Two rows alike because neither shows its value would pass the above.
        std::u16string otherStart = Long(u'x');
        otherStart[0] = u'W';
        EXPECT_TRUE(Row(field, otherStart) != one) << "the row does not show its value";
    }
}

// How many pixels of a row are lit from top to bottom.
int Lit(const std::vector<COLORREF>& pixels, int top, int bottom) {
    int lit = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < kRowWidth; ++x) {
            lit += pixels[static_cast<size_t>(y * kRowWidth + x)] != RGB(0, 0, 0);
        }
    }
    return lit;
}

TEST_F(DlgMoreInfoTest, EveryLineOfAnAddressIsDrawnBelowItsLabel) {
    struct Address {
        const Field& field;
        CEPROPID city;
    };
    const Address addresses[] = {{kFields[2], PIMPR_HOME_ADDRESS_CITY},
                                 {kFields[3], PIMPR_BUSINESS_ADDRESS_CITY}};
    for (const Address& address : addresses) {
        for (const char16_t* city : {static_cast<const char16_t*>(nullptr), u"Leeds"}) {
            SCOPED_TRACE(testing::Message()
                         << address.field.what << (city != nullptr ? ", two lines" : ", one line"));
            const std::vector<COLORREF> row = Row(address.field, u"12 High Street", address.city, city);
            const int height = static_cast<int>(row.size()) / kRowWidth;
            // The label's line, then one for the street and one for the city.
            const int lines = city != nullptr ? 3 : 2;
            for (int line = 0; line < lines; ++line) {
                const int top = kInset + line * kLine;
                ASSERT_LE(top + kLine, height) << "the row has no room for line " << line;
                EXPECT_GT(Lit(row, top, top + kLine), 0) << "line " << line << " is not drawn";
            }
        }
    }
}

}  // namespace
