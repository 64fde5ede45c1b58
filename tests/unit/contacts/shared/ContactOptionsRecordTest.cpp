// The options record as Peoplebook reads it from the registry.
#include <gtest/gtest.h>

#include "common/data/VekRegistry.h"
#include "common/ui/VekColorScheme.h"
#include "contacts/shared/ContactOptions.h"

namespace {

// A sort field no list knows would leave every row blank: it reads as the default, the rest as stored.
TEST(ContactOptionsRecordTest, ASortFieldOutsideTheListReadsAsTheDefault) {
    const struct {
        int32_t stored;
        int32_t read;
    } cases[] = {{0, 0}, {3, 3}, {-1, 1}, {4, 1}, {0x7FFFFFFF, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const ContactOptions stored = {0, c.stored, 2, 3, 1, 1};
        ASSERT_EQ(RegWriteBinary(kVekContactsKey, kContactOptionsValue, &stored, sizeof stored), S_OK);
        const ContactOptions read = ReadContactOptions();
        EXPECT_EQ(read.sortBy, c.read);
        EXPECT_EQ(read.showSliderBar, 0);
        EXPECT_EQ(read.smsHistory, 2);
        EXPECT_EQ(read.callHistory, 3);
        EXPECT_EQ(read.historyRange, 1);
        EXPECT_EQ(read.alwaysShowName, 1);
    }
    (void)RegRemoveValue(kVekContactsKey, kContactOptionsValue);
    EXPECT_EQ(ReadContactOptions().sortBy, 1);
}

}  // namespace
