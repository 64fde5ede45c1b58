/*
 * Keys each header by its text folded to one case, so Has, Add and Remove all fold their argument
 * the same way before using the set; a null text is treated like an empty one.
 */
#include "contacts/contactlist/SectionHeaders.h"

#include "common/data/VekString.h"

std::u16string CSectionHeaders::Folded(LPCWSTR text) {
    std::u16string folded;
    for (LPCWSTR c = text; c != nullptr && *c != 0; ++c) {
        folded.push_back(CVekString::FoldCase(*c));
    }
    return folded;
}

BOOL CSectionHeaders::Has(LPCWSTR text) const {
    return m_folded.count(Folded(text)) != 0 ? TRUE : FALSE;
}

void CSectionHeaders::Add(LPCWSTR text) {
    m_folded.insert(Folded(text));
}

void CSectionHeaders::Remove(LPCWSTR text) {
    m_folded.erase(Folded(text));
}
