#include "contacts/shared/ContactOptions.h"

#include "common/data/VekRegistry.h"
#include "common/ui/VekColorScheme.h"

ContactOptions ReadContactOptions() {
    ContactOptions options = kDefaultContactOptions;
    if (FAILED(RegReadBinary(kVekContactsKey, kContactOptionsValue, &options, sizeof options))) {
        options = kDefaultContactOptions;
    }
    // A sort field no list knows would leave every row of the contact list blank.
    if (options.sortBy < 0 || options.sortBy > 3) {
        options.sortBy = kDefaultContactOptions.sortBy;
    }
    return options;
}
