// Another program's changes to the contacts, made from the outside through `handset phone contact ...`:
// adding, changing, renaming and deleting a contact and setting the folder's categories. Each change is
// one transaction of pim.db, and each contact change is reported so that logged-on windows hear of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hs::server {

class PhonePimStore;

class PhoneContactEdits {
  public:
    // change: 0 created, 1 deleted, 2 changed.
    using Notify = std::function<void(uint32_t change, uint32_t oid)>;

    PhoneContactEdits(PhonePimStore& pim, Notify notify) : m_pim(pim), m_notify(std::move(notify)) {}

    // The synopsis of a verb (add, set ...), or of them all.
    static const char* Usage(std::u16string_view verb);
    // args after "contact"; 0 or a Win32 error, with what to print (the usage, an error, a new oid).
    uint32_t Run(const std::vector<std::u16string>& args, std::string* message);

  private:
    PhonePimStore& m_pim;
    Notify m_notify;
};

}  // namespace hs::server
