// Another program's change landing between two reads of the contacts folder, made deterministic: while a
// ContactReadHook lives, the contacts application that CoCreateInstance gives wraps the real one, and
// its item collection calls the test's step before it answers each read by index. The step may change
// the folder (through TestContacts); reads it makes itself do not call it again.
#pragma once

#include <atomic>
#include <functional>
#include <utility>

#include "com/ComClasses.h"
#include "platform/Platform.h"

namespace testdevice {

// Only one hook can be live at a time, because the saved factory, the step and the read count are
// static and every wrapper it hands out reads them. The destructor puts the saved factory back.
class ContactReadHook {
  public:
    // step(n) comes before the n-th read by index (from 1) since the hook was made.
    explicit ContactReadHook(std::function<void(int)> step) {
        s_real = hs::FindComClass(CLSID_Application);
        s_step = std::move(step);
        s_reads = 0;
        hs::RegisterComClass(CLSID_Application, &Create);
    }
    ~ContactReadHook() {
        // Wrappers still held after this keep forwarding to the real objects. With s_step cleared,
        // their reads no longer call the step.
        hs::RegisterComClass(CLSID_Application, s_real);
        s_step = nullptr;
    }
    // The next read is the first again.
    void CountFromHere() { s_reads = 0; }
    // A copy's destructor would restore the factory and clear the step while the original still
    // expects them.
    ContactReadHook(const ContactReadHook&) = delete;
    ContactReadHook& operator=(const ContactReadHook&) = delete;

  private:
    // Reference counting shared by the three wrappers.
    template <typename Base>
    class Counted : public Base {
      public:
        // The count starts at 1 (m_refs), so whoever calls new holds the first reference without
        // an AddRef.
        ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
        // The destructor is protected, so deletion only ever happens here, when the last reference
        // goes.
        ULONG STDMETHODCALLTYPE Release() override {
            const ULONG refs = --m_refs;
            if (refs == 0) {
                delete this;
            }
            return refs;
        }

      protected:
        virtual ~Counted() = default;
        // Every interface a wrapper accepts, IUnknown included, is answered with the same Base
        // pointer. Each answer adds the reference that QueryInterface owes its caller.
        HRESULT Give(void** object) {
            *object = static_cast<Base*>(this);
            AddRef();
            return S_OK;
        }

      private:
        std::atomic<ULONG> m_refs{1};
    };

    // Owns one reference to the real collection and one to its IPOlItems2; both are released in
    // the destructor.
    class Items final : public Counted<IPOlItems2> {
      public:
        explicit Items(IPOutlookItemCollection* real) : m_real(real) {
            // The second interface is what GetItemIndexFromOid and FindMatchingContact are
            // forwarded to.
            m_real->QueryInterface(IID_IPOlItems2, reinterpret_cast<void**>(&m_real2));
        }
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
            // A caller that asks for IPOlItems2 gets the wrapper back, not the real collection, so
            // its reads by index stay hooked.
            if (iid == IID_IUnknown || iid == IID_IPOutlookItemCollection || iid == IID_IPOlItems2) {
                return Give(object);
            }
            *object = nullptr;
            return E_NOINTERFACE;
        }
        HRESULT STDMETHODCALLTYPE get_Count(int* count) override { return m_real->get_Count(count); }
        // The step runs before the forwarded read, so the read already sees its change.
        // TestContacts reaches the folder through CoCreateInstance, which gives these wrappers.
        // While the step runs, s_inStep makes those nested reads skip the step and leaves the
        // count alone. Example: with a step that acts on read 2, a deletion made inside it reads
        // by index but is not counted as read 3.
        HRESULT STDMETHODCALLTYPE Item(int index, IContact** contact) override {
            if (s_step && !s_inStep) {
                s_inStep = true;
                // Pre-increment, so the first read after the hook is made (or after CountFromHere)
                // passes 1.
                s_step(++s_reads);
                s_inStep = false;
            }
            return m_real->Item(index, contact);
        }
        HRESULT STDMETHODCALLTYPE Add(IContact** contact) override { return m_real->Add(contact); }
        HRESULT STDMETHODCALLTYPE GetItemIndexFromOid(CEOID oid, int* index) override {
            return m_real2->GetItemIndexFromOid(oid, index);
        }
        HRESULT STDMETHODCALLTYPE FindMatchingContact(LPCWSTR name, ULONG flags, IItem** item,
                                                      CEPROPID* found) override {
            return m_real2->FindMatchingContact(name, flags, item, found);
        }

      private:
        ~Items() override {
            m_real2->Release();
            m_real->Release();
        }
        IPOutlookItemCollection* m_real;
        IPOlItems2* m_real2 = nullptr;
    };

    // Exists only so that get_Items hands out a hooked collection.
    class Folder final : public Counted<IFolder> {
      public:
        explicit Folder(IFolder* real) : m_real(real) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
            if (iid == IID_IUnknown || iid == IID_IFolder) {
                return Give(object);
            }
            // Other interfaces come from the real folder itself, so that answer is no longer the
            // wrapper.
            return m_real->QueryInterface(iid, object);  // its properties
        }
        HRESULT STDMETHODCALLTYPE get_Items(IPOutlookItemCollection** items) override {
            IPOutlookItemCollection* real = nullptr;
            const HRESULT hr = m_real->get_Items(&real);
            *items = SUCCEEDED(hr) ? new Items(real) : nullptr;
            return hr;
        }
        HRESULT STDMETHODCALLTYPE get_DefaultItemType(int* type) override {
            return m_real->get_DefaultItemType(type);
        }

      private:
        ~Folder() override { m_real->Release(); }
        IFolder* m_real;
    };

    // Only GetDefaultFolder wraps what it returns. Items fetched by identifier come from the real
    // application and are not hooked.
    class App final : public Counted<IPOutlookApp2> {
      public:
        explicit App(IPOutlookApp2* real) : m_real(real) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
            if (iid == IID_IUnknown || iid == IID_IPOutlookApp || iid == IID_IPOutlookApp2) {
                return Give(object);
            }
            *object = nullptr;
            return E_NOINTERFACE;
        }
        HRESULT STDMETHODCALLTYPE Logon(LONG_PTR window) override { return m_real->Logon(window); }
        HRESULT STDMETHODCALLTYPE Logoff() override { return m_real->Logoff(); }
        HRESULT STDMETHODCALLTYPE GetDefaultFolder(int kind, IFolder** folder) override {
            IFolder* real = nullptr;
            const HRESULT hr = m_real->GetDefaultFolder(kind, &real);
            *folder = SUCCEEDED(hr) ? new Folder(real) : nullptr;
            return hr;
        }
        HRESULT STDMETHODCALLTYPE GetItemFromOid(CEOID oid, IContact** contact) override {
            return m_real->GetItemFromOid(oid, contact);
        }
        HRESULT STDMETHODCALLTYPE VariantTimeToSystemTime(DATE date, SYSTEMTIME* time) override {
            return m_real->VariantTimeToSystemTime(date, time);
        }
        HRESULT STDMETHODCALLTYPE SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* date) override {
            return m_real->SystemTimeToVariantTime(time, date);
        }
        HRESULT STDMETHODCALLTYPE GetItemFromOidEx(CEOID oid, DWORD flags, IItem** item) override {
            return m_real->GetItemFromOidEx(oid, flags, item);
        }

      private:
        ~App() override { m_real->Release(); }
        IPOutlookApp2* m_real;
    };

    // Always asks the saved factory for IPOutlookApp2, whatever the caller wanted, then answers
    // the caller's iid from the wrapper. Count trace: new gives 1, a successful QueryInterface
    // makes 2, Release leaves 1 with the caller. If the iid is refused, Release reaches 0 and the
    // wrapper is deleted.
    static HRESULT Create(REFIID iid, void** object) {
        IPOutlookApp2* real = nullptr;
        HRESULT hr = s_real(IID_IPOutlookApp2, reinterpret_cast<void**>(&real));
        if (FAILED(hr)) {
            return hr;
        }
        App* app = new App(real);
        hr = app->QueryInterface(iid, object);
        app->Release();
        return hr;
    }

    // Inline statics shared by the hook, Create and the Items wrappers.
    static inline hs::ComCreateFunction s_real = nullptr;
    static inline std::function<void(int)> s_step;
    static inline int s_reads = 0;
    static inline bool s_inStep = false;
};

}  // namespace testdevice
