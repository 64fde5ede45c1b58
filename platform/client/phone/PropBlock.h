// Property values handed to and taken from programs (IItem::GetProps / SetProps).
#pragma once

#include <optional>

#include "phone/ContactStore.h"

namespace hs::phone {

// Packs values into one block of CEPROPVALs followed by their strings and blobs, as GetProps returns
// them; a missing value gets CEDB_PROPNOTFOUND.
HRESULT PackProps(const CEPROPID* ids, WORD count, const std::vector<std::optional<PimValue>>& values,
                  ULONG flags, CEPROPVAL** block, ULONG* blockBytes, HANDLE heap);
// The stored form of a program's value (nullopt: remove); E_INVALIDARG for a type we do not store.
HRESULT UnpackProp(const CEPROPVAL& value, std::optional<PimValue>* out);

// Days since 30 December 1899 <-> SYSTEMTIME; false outside the years 100-9999.
bool DateToSystemTime(double date, SYSTEMTIME* time);
bool SystemTimeToDate(const SYSTEMTIME& time, double* date);

}  // namespace hs::phone
