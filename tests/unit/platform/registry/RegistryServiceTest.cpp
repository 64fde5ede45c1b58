/*
 * Tests RegistryService, which answers registry requests sent over the proto wire format, keeps
 * watches on values, and posts a message to each watching window whose condition holds after a
 * write. Writes arrive either through Handle, as a client's request, or through the direct
 * SetDword, SetString, DeleteValue and DeleteKey calls. Every post reaches a FakeDevice, whose
 * posts list the tests compare against {window, message, new DWORD or 0, user data}. Watches end
 * when a client closes them, when their window or client goes away, or when a post fails. Values
 * under System\State are kept in memory and never reach registry.db, so they do not survive a
 * restart.
 */
#include "RegistryService.h"

#include <gtest/gtest.h>

#include "RegistryNames.h"
#include "RegistryTestSupport.h"
#include "platform/WinError.h"
#include "platform/WinReg.h"

namespace hs::server {
namespace {

using proto::MsgType;
using test::Posted;

constexpr uint32_t kHkcu = 0x80000001u;
constexpr uint32_t kHklm = 0x80000002u;
// A path under System\State, the part of the tree that the service keeps in memory rather than in
// registry.db.
constexpr char16_t kPhone[] = u"System\\State\\Vuzez";

// The fields of a kRegNotify request, in the order Register writes them. By default a watch has no
// condition, so every real change posts.
struct Watch {
    uint32_t root;
    std::u16string path;
    std::u16string name;
    uint64_t hwnd;
    uint32_t msg;
    uint32_t userData = 0;
    bool hasCondition = false;
    uint32_t comparison = 0;
    uint32_t mask = 0;
    bool targetIsString = false;
    uint32_t targetDword = 0;
    std::u16string targetString{};
};

// A watch on a value under kPhone that posts when (old xor new) & mask is non-zero.
Watch AnyChange(std::u16string name, uint64_t hwnd, uint32_t msg, uint32_t mask) {
    return {kHklm, kPhone, std::move(name), hwnd, msg, 0, true, REG_CT_ANYCHANGE, mask};
}

class RegistryServiceTest : public ::testing::Test {
  protected:
    // Opens a fresh registry.db in the fixture's own directory, the same one the FakeDevice was
    // given.
    void SetUp() override { ASSERT_TRUE(m_service.Open(m_dir.Path() + "/registry.db")); }

    // Sends one request as client and returns the reply; fails the test when the request is refused.
    std::vector<uint8_t> Request(ClientId client, MsgType type, const proto::Writer& request) {
        // The request is read back from the writer's own bytes, so each test builds a request
        // exactly as a client would send it.
        proto::Reader reader(request.Data());
        proto::Writer reply;
        EXPECT_TRUE(m_service.Handle(client, type, reader, reply));
        return reply.Data();
    }
    // The reply holds a status followed by the new watch's id. A refused registration gives id 0,
    // as RefusesBadRegistrations expects. The status is returned only when a pointer is passed.
    uint64_t Register(const Watch& w, ClientId client = 1, uint32_t* status = nullptr) {
        proto::Writer req;
        req.U32(w.root).Str(w.path).Str(w.name).U64(w.hwnd).U32(w.msg).U32(w.userData).U8(w.hasCondition);
        req.U32(w.comparison).U32(w.mask).U8(w.targetIsString).U32(w.targetDword).Str(w.targetString);
        auto reply = Request(client, MsgType::kRegNotify, req);
        proto::Reader r(reply);
        uint32_t s = r.U32();
        if (status)
            *status = s;
        return r.U64();
    }
    // Only the client that registered the watch may close it. The reply is a single status word.
    uint32_t Close(uint64_t id, ClientId client) {
        proto::Writer req;
        req.U64(id);
        auto reply = Request(client, MsgType::kRegCloseNotify, req);
        return proto::Reader(reply).U32();
    }
    // Sends the write as client 7, so the change goes through the request path, with
    // notifications, rather than through SetDword. The data goes out as a length followed by the
    // bytes.
    uint32_t SetOverWire(uint32_t root, std::u16string path, std::u16string name, const RegistryValue& v) {
        proto::Writer req;
        req.U32(root).Str(path).Str(name).U32(v.type).Bytes(v.data.data(), v.data.size());
        auto reply = Request(7, MsgType::kRegSetValue, req);
        return proto::Reader(reply).U32();
    }

    // The order of declaration matters: the device is built from m_dir's path, and the service
    // holds a reference to m_device, so each member must be constructed before the next one uses
    // it.
    test::TempDir m_dir;
    test::FakeDevice m_device{m_dir.Path()};
    RegistryService m_service{m_device};
};

TEST_F(RegistryServiceTest, AStatusChangeTouchingTwoMasksPostsBothMessages) {
    Register(AnyChange(u"Status", 0x10, 1524, 0x10000));
    Register(AnyChange(u"Status", 0x10, 1529, 0x20000));
    Register(AnyChange(u"Status", 0x10, 1530, 0x20000000));
    // Creates the value at 0 and then drops the posts that creation caused, so the test starts
    // from a known old value.
    m_service.SetDword(kHklm, kPhone, u"Status", 0);
    m_device.posts.clear();

    // 0 xor 0x20010000 = 0x20010000. This touches the masks 0x10000 and 0x20000000 but not
    // 0x20000, so two of the three messages post, in order of registration.
    m_service.SetDword(kHklm, kPhone, u"Status", 0x20010000);
    EXPECT_EQ(m_device.posts,
              (std::vector<Posted>{{0x10, 1524, 0x20010000, 0}, {0x10, 1530, 0x20010000, 0}}));

    m_device.posts.clear();
    // 0x20010000 xor 0x20000000 = 0x10000, so only the first watch posts.
    m_service.SetDword(kHklm, kPhone, u"Status", 0x20000000);
    EXPECT_EQ(m_device.posts, (std::vector<Posted>{{0x10, 1524, 0x20000000, 0}}));
}

TEST_F(RegistryServiceTest, ACallerNameChangingToEmptyPostsNothing) {
    // Posts when the new value is a string not equal to "". Posts carry 0 for a string, because it
    // is not a DWORD.
    Watch w{kHklm, kPhone, u"Incoming Caller Name", 0x20, 1525, 0, true, REG_CT_NOT_EQUAL, 0, true, 0, u""};
    Register(w);
    m_service.SetString(kHklm, kPhone, u"Incoming Caller Name", u"Ann Smith");
    EXPECT_EQ(m_device.posts, (std::vector<Posted>{{0x20, 1525, 0, 0}}));
    m_device.posts.clear();
    m_service.SetString(kHklm, kPhone, u"Incoming Caller Name", u"");
    // Clearing the value to "" and deleting it are both changes, but neither leaves a non-empty
    // string, so neither posts.
    m_service.DeleteValue(kHklm, kPhone, u"Incoming Caller Name");
    EXPECT_TRUE(m_device.posts.empty());
}

TEST_F(RegistryServiceTest, PostsTheNewDwordAndTheUserData) {
    Register({kHkcu, u"SOFTWARE\\Tessaly\\VuzezOstrel", u"Blocklistchanged", 0x30, 1526, 0xABCD, true,
              REG_CT_ANYCHANGE, 0xF});
    // The same value in another case, with no condition. The user data 0xFFFFFFFF must come back
    // unchanged in the post.
    Register({kHkcu, u"software\\tessaly\\vuzezostrel", u"BLOCKLISTCHANGED", 0x32, 1600, 0xFFFFFFFF});
    EXPECT_EQ(SetOverWire(kHkcu, u"SOFTWARE\\Tessaly\\VuzezOstrel", u"Blocklistchanged",
                          RegistryValue::FromDword(3)),
              ERROR_SUCCESS);
    EXPECT_EQ(m_device.posts, (std::vector<Posted>{{0x30, 1526, 3, 0xABCD}, {0x32, 1600, 3, 0xFFFFFFFF}}));

    // A value that is not a four-byte DWORD, and a deleted one, post 0.
    m_device.posts.clear();
    // Four bytes of REG_BINARY still change the value, so both watches post, but they post 0
    // because the type is not REG_DWORD.
    SetOverWire(kHkcu, u"SOFTWARE\\Tessaly\\VuzezOstrel", u"Blocklistchanged",
                RegistryValue{REG_BINARY, {4, 0, 0, 0}});
    m_service.DeleteValue(kHkcu, u"SOFTWARE\\Tessaly\\VuzezOstrel", u"Blocklistchanged");
    EXPECT_EQ(m_device.posts, (std::vector<Posted>{{0x30, 1526, 0, 0xABCD},
                                                   {0x32, 1600, 0, 0xFFFFFFFF},
                                                   {0x30, 1526, 0, 0xABCD},
                                                   {0x32, 1600, 0, 0xFFFFFFFF}}));
}

TEST_F(RegistryServiceTest, AWatchOnAValueWhoseKeyDoesNotExistYetHearsItsCreation) {
    uint32_t status = 1;
    // The key does not exist yet, and the registration still succeeds.
    Register({kHklm, u"System\\State\\Battery", u"Main", 0x40, 1531}, 1, &status);
    EXPECT_EQ(status, ERROR_SUCCESS);
    m_service.SetDword(kHklm, u"System\\State\\Battery", u"Main", 0x640000);
    EXPECT_EQ(m_device.posts, (std::vector<Posted>{{0x40, 1531, 0x640000, 0}}));
}

TEST_F(RegistryServiceTest, RewritingAnUnchangedValuePostsNothing) {
    Register({kHklm, u"System\\State\\DateTime", u"Time", 0x50, 1538});
    m_service.SetDword(kHklm, u"System\\State\\DateTime", u"Time", 5);
    // The second write stores the same 5, so nothing changes and nothing posts.
    m_service.SetDword(kHklm, u"System\\State\\DateTime", u"Time", 5);
    EXPECT_EQ(m_device.posts.size(), 1u);
}

TEST_F(RegistryServiceTest, DeletingAKeyTreeTellsTheWatchersOfItsValues) {
    m_service.SetDword(kHkcu, u"ControlPanel\\Sounds\\RingToneKest", u"Category", 1);
    m_service.SetDword(kHkcu, u"ControlPanel\\Sounds\\RingToneKest\\Deep", u"x", 1);
    Register({kHkcu, u"ControlPanel\\Sounds\\RingToneKest", u"Category", 0x60, 1});
    Register({kHkcu, u"ControlPanel\\Sounds\\RingToneKest\\Deep", u"x", 0x60, 2});
    // This value never existed, so deleting the tree leaves it missing, as before, and posts
    // nothing.
    Register({kHkcu, u"ControlPanel\\Sounds\\RingToneKest\\Deep", u"never there", 0x60, 3});
    // The name starts with the deleted key's name but lives outside its tree, so this watch stays
    // silent.
    Register({kHkcu, u"ControlPanel\\Sounds\\RingToneKestOther", u"x", 0x60, 4});
    proto::Writer req;
    req.U32(kHkcu).Str(u"controlpanel\\sounds\\ringtonekest");
    // The delete path is in lower case, and it still reaches the watches registered with the
    // original spelling.
    EXPECT_EQ(proto::Reader(Request(1, MsgType::kRegDeleteKey, req)).U32(), ERROR_SUCCESS);
    EXPECT_EQ(m_device.posts, (std::vector<Posted>{{0x60, 1, 0, 0}, {0x60, 2, 0, 0}}));
    // The watches outlive the tree: a program that makes it again is heard as before.
    m_device.posts.clear();
    m_service.SetDword(kHkcu, u"ControlPanel\\Sounds\\RingToneKest\\Deep", u"x", 7);
    m_service.SetDword(kHkcu, u"ControlPanel\\Sounds\\RingToneKest", u"Category", 2);
    // Posts follow the order of the writes. Each watch sees the value created again as a change
    // from missing.
    EXPECT_EQ(m_device.posts, (std::vector<Posted>{{0x60, 2, 7, 0}, {0x60, 1, 2, 0}}));
}

TEST_F(RegistryServiceTest, WatchesEndWithTheirWindowTheirClientOrTheirClose) {
    // Three clients and four windows on one value. Each watch is ended by a different route except
    // the last.
    uint64_t closed = Register({kHklm, kPhone, u"Signal Strength Raw", 0x70, 1}, 1);
    Register({kHklm, kPhone, u"Signal Strength Raw", 0x72, 2}, 1);
    Register({kHklm, kPhone, u"Signal Strength Raw", 0x74, 3}, 2);
    uint64_t kept = Register({kHklm, kPhone, u"Signal Strength Raw", 0x76, 4}, 3);

    // The id belongs to client 1, so client 2 cannot close it. A second close by its owner fails
    // because the watch is already gone.
    EXPECT_EQ(Close(closed, 2), ERROR_INVALID_HANDLE);  // not the client's own
    EXPECT_EQ(Close(closed, 1), ERROR_SUCCESS);
    EXPECT_EQ(Close(closed, 1), ERROR_INVALID_HANDLE);
    // Drops every watch posting to window 0x72, and ClientGone drops every watch registered by
    // client 2.
    m_service.WindowGone(0x72);
    m_service.ClientGone(2);
    m_service.SetDword(kHklm, kPhone, u"Signal Strength Raw", 9);
    EXPECT_EQ(m_device.posts, (std::vector<Posted>{{0x76, 4, 9, 0}}));

    // A window that the server no longer knows loses its watch at the first post that fails.
    m_device.goneWindow = 0x76;
    m_service.SetDword(kHklm, kPhone, u"Signal Strength Raw", 10);
    EXPECT_EQ(m_service.Watches().Count(), 0u);
    EXPECT_EQ(Close(kept, 3), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryServiceTest, RefusesBadRegistrations) {
    struct Case {
        const char* what;
        Watch watch;
        uint32_t status;
    };
    // An unknown root, window 0, comparison code 77, and a key-name part over 255 characters are
    // each refused with their own status.
    const Case cases[] = {
        {"root", {0x80000000u, u"x", u"v", 0x10, 1}, ERROR_INVALID_HANDLE},
        {"window", {kHkcu, u"x", u"v", 0, 1}, ERROR_INVALID_WINDOW_HANDLE},
        {"comparison", {kHkcu, u"x", u"v", 0x10, 1, 0, true, 77}, ERROR_INVALID_PARAMETER},
        {"key name", {kHkcu, std::u16string(256, u'k'), u"v", 0x10, 1}, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        uint32_t status = 0;
        EXPECT_EQ(Register(c.watch, 1, &status), 0u) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
    }
    // No refused registration leaves a watch behind.
    EXPECT_EQ(m_service.Watches().Count(), 0u);
}

TEST_F(RegistryServiceTest, AnswersEveryRegistryRequest) {
    proto::Writer create;
    // The last byte asks for the key to be created. The reply adds a byte that is 1 when the key
    // is new.
    create.U32(kHkcu).Str(u"A\\B").U8(1);
    auto createReply = Request(1, MsgType::kRegCreateKey, create);
    proto::Reader created(createReply);
    EXPECT_EQ(created.U32(), ERROR_SUCCESS);
    EXPECT_EQ(created.U8(), 1);

    ASSERT_EQ(SetOverWire(kHkcu, u"A\\B", u"v", RegistryValue::FromString(u"hi")), ERROR_SUCCESS);
    proto::Writer query;
    // The key and value names differ in case from the write. The reply holds a status, the type,
    // and then the data with its length.
    query.U32(kHkcu).Str(u"a\\b").Str(u"V");
    auto queried = Request(1, MsgType::kRegQueryValue, query);
    proto::Reader q(queried);
    EXPECT_EQ(q.U32(), ERROR_SUCCESS);
    EXPECT_EQ(q.U32(), uint32_t(REG_SZ));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(q.Bytes(bytes));
    EXPECT_EQ(bytes, RegistryValue::FromString(u"hi").data);

    proto::Writer enumValue;
    enumValue.U32(kHkcu).Str(u"A\\B").U32(0);
    auto enumerated = Request(1, MsgType::kRegEnumValue, enumValue);
    proto::Reader e(enumerated);
    EXPECT_EQ(e.U32(), ERROR_SUCCESS);
    EXPECT_EQ(e.Str(), u"v");

    proto::Writer enumKey;
    // A holds only B, so index 1 is past the end.
    enumKey.U32(kHkcu).Str(u"A").U32(1);
    EXPECT_EQ(proto::Reader(Request(1, MsgType::kRegEnumKey, enumKey)).U32(), ERROR_NO_MORE_ITEMS);

    proto::Writer flush;
    flush.U32(kHkcu).Str(u"A\\Missing");
    // Flushing a key that does not exist fails in the same way an open would.
    EXPECT_EQ(proto::Reader(Request(1, MsgType::kRegFlush, flush)).U32(), ERROR_FILE_NOT_FOUND);

    proto::Writer del;
    del.U32(kHkcu).Str(u"A\\B").Str(u"v");
    EXPECT_EQ(proto::Reader(Request(1, MsgType::kRegDeleteValue, del)).U32(), ERROR_SUCCESS);
    // The first delete removed the value, so the same request fails the second time.
    EXPECT_EQ(proto::Reader(Request(1, MsgType::kRegDeleteValue, del)).U32(), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryServiceTest, AMalformedRequestIsRefusedWithoutChangingAnything) {
    proto::Writer truncated;
    // The announced length of 100 has no bytes after it. Handle must refuse the request rather
    // than store part of it, so no key or value A appears.
    truncated.U32(kHkcu).Str(u"A").Str(u"v").U32(REG_DWORD).U32(100);  // bytes announced, none sent
    proto::Reader reader(truncated.Data());
    proto::Writer reply;
    EXPECT_FALSE(m_service.Handle(1, MsgType::kRegSetValue, reader, reply));
    EXPECT_EQ(m_service.GetValue(kHkcu, u"A", u"v", nullptr, nullptr), ERROR_FILE_NOT_FOUND);

    proto::Writer empty;
    // A request with no fields at all is refused for each of these types.
    for (auto type : {MsgType::kRegCreateKey, MsgType::kRegQueryValue, MsgType::kRegNotify,
                      MsgType::kRegCloseNotify, MsgType::kRegEnumKey}) {
        proto::Reader again(empty.Data());
        EXPECT_FALSE(m_service.Handle(1, type, again, reply));
    }
    // Handles only reports which message types belong to this service. It does not read a request.
    EXPECT_TRUE(m_service.Handles(MsgType::kRegCreateKey));
    EXPECT_TRUE(m_service.Handles(MsgType::kRegCloseNotify));
    EXPECT_FALSE(m_service.Handles(MsgType::kPhoneCommand));
}

// The phone's state (System\State and below, either root) is kept in the server's memory, so that it is
// published whatever the store holds: registry.db keeps only the key, for walks of its parent, and drops what
// an older server stored below it; a restart starts with no state, and everything else survives it.
TEST(RegistryServiceState, ThePhonesStateLivesInMemoryAndTheRestInRegistryDb) {
    test::TempDir dir;
    const std::string file = dir.Path() + "/registry.db";
    {
        // A plain database stands in for an older server's store, with state written straight
        // under kPhone and two values outside the state.
        RegistryDatabase older;
        ASSERT_TRUE(older.Open(file));
        ASSERT_EQ(older.SetValue(kHklm, kPhone, u"Status", RegistryValue::FromDword(0x20000000)), 0u);
        ASSERT_EQ(older.SetValue(kHkcu, u"System\\StateKept", u"Kept", RegistryValue::FromDword(2)), 0u);
        ASSERT_EQ(older.SetValue(kHkcu, u"Software\\Kept", u"Kept", RegistryValue::FromDword(1)), 0u);
    }
    // Opens its own connection for each check, so it sees what is on disk rather than what the
    // service holds in memory.
    auto stored = [&](uint32_t root, std::u16string_view path, std::u16string_view name) {
        RegistryDatabase db;
        EXPECT_TRUE(db.Open(file));
        return db.GetValue(root, path, name, nullptr) == ERROR_SUCCESS;
    };
    test::FakeDevice device(dir.Path());
    uint32_t value = 0;
    {
        RegistryService service(device);
        ASSERT_TRUE(service.Open(file)) << service.Error();
        // Opening the service drops what was stored under System\State, so the old Status is gone
        // from memory and from the file.
        EXPECT_FALSE(service.GetDword(kHklm, kPhone, u"Status", &value))
            << "an older server's call came back";
        EXPECT_FALSE(stored(kHklm, kPhone, u"Status"));
        EXPECT_TRUE(service.GetDword(kHkcu, u"Software\\Kept", u"Kept", &value));
        // System\StateKept only shares a prefix with System\State, so its value survives.
        EXPECT_TRUE(service.GetDword(kHkcu, u"System\\StateKept", u"Kept", &value)) << "only the state is";

        proto::Writer watch;
        // A kRegNotify request with no condition, written by hand. The path is in another case and
        // still matches kPhone.
        watch.U32(kHklm).Str(u"SYSTEM\\state\\vuzez").Str(u"Status").U64(0x10).U32(1530).U32(0).U8(0);
        watch.U32(0).U32(0).U8(0).U32(0).Str(u"");
        proto::Reader request(watch.Data());
        proto::Writer reply;
        ASSERT_TRUE(service.Handle(1, MsgType::kRegNotify, request, reply));
        EXPECT_EQ(service.SetDword(kHklm, kPhone, u"Status", 0x10000), ERROR_SUCCESS);
        EXPECT_TRUE(service.GetDword(kHklm, u"system\\STATE\\Vuzez", u"Status", &value));
        EXPECT_EQ(value, 0x10000u);
        EXPECT_EQ(device.posts, (std::vector<Posted>{{0x10, 1530, 0x10000, 0}}));
        // State is kept in memory under either root, so this kHkcu write is not stored on disk
        // either.
        EXPECT_EQ(service.SetDword(kHkcu, kPhone, u"Missed Call Count", 3), ERROR_SUCCESS);
        EXPECT_FALSE(stored(kHklm, kPhone, u"Status"));
        EXPECT_FALSE(stored(kHkcu, kPhone, u"Missed Call Count"));

        // The state's key is listed beside the keys registry.db holds, and what is below it, from memory.
        auto listed = [&](MsgType type, uint32_t root, std::u16string path, uint32_t index) {
            proto::Writer req;
            req.U32(root).Str(path).U32(index);
            proto::Reader r(req.Data());
            proto::Writer answer;
            EXPECT_TRUE(service.Handle(1, type, r, answer));
            proto::Reader a(answer.Data());
            const uint32_t status = a.U32();
            const std::u16string name = a.Str();
            return status == ERROR_SUCCESS ? name : std::u16string(u"(none)");
        };
        EXPECT_EQ(listed(MsgType::kRegEnumKey, kHklm, u"System", 0), u"State");
        EXPECT_EQ(listed(MsgType::kRegEnumKey, kHklm, u"System\\State", 0), u"Vuzez");
        EXPECT_EQ(listed(MsgType::kRegEnumValue, kHklm, kPhone, 0), u"Status");

        // Past what it may hold in memory a write fails, as one on a full store does.
        const RegistryValue big{REG_BINARY, std::vector<uint8_t>(kMaxValueSize, 7)};
        uint32_t status = ERROR_SUCCESS;
        for (int i = 0; i < 40 && status == ERROR_SUCCESS; ++i) {
            status = service.SetValue(kHklm, u"System\\State\\Big",
                                      u"v" + std::u16string(1, char16_t(u'a' + i)), big.type, big.data);
        }
        EXPECT_EQ(status, uint32_t(ERROR_BADDB));
        // Deleting the key frees the memory those writes used, so the later writes below succeed.
        EXPECT_EQ(service.DeleteKey(kHklm, u"System\\State\\Big"), ERROR_SUCCESS);

        // A key above the state takes it along, and its watchers hear of it.
        device.posts.clear();
        // Deleting System removes the state beneath it, and the Status watch posts 0 for the
        // deleted value.
        EXPECT_EQ(service.DeleteKey(kHklm, u"System"), ERROR_SUCCESS);
        EXPECT_FALSE(service.GetDword(kHklm, kPhone, u"Status", &value));
        EXPECT_EQ(device.posts, (std::vector<Posted>{{0x10, 1530, 0, 0}}));
        // Writes state again just before the service closes, so the checks after the restart show
        // that this value does not survive either.
        EXPECT_EQ(service.SetDword(kHklm, kPhone, u"Status", 0x10), ERROR_SUCCESS);
    }
    // A restart: a phone switched on again, with everything else as it was.
    RegistryService again(device);
    ASSERT_TRUE(again.Open(file));
    EXPECT_FALSE(again.GetDword(kHklm, kPhone, u"Status", &value));
    EXPECT_FALSE(again.GetDword(kHkcu, kPhone, u"Missed Call Count", &value));
    EXPECT_TRUE(again.GetDword(kHkcu, u"Software\\Kept", u"Kept", &value));
    EXPECT_EQ(value, 1u);
}

TEST(RegistryServiceMake, OpensRegistryDbInTheDeviceDirectory) {
    test::TempDir dir;
    test::FakeDevice device(dir.Path());
    RegistryStore* store = nullptr;
    // Builds the service from the device's directory and also returns its RegistryStore through
    // the pointer.
    auto service = MakeRegistryService(device, &store);
    ASSERT_TRUE(service);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->SetString(0x80000002u, u"System\\State\\Vuzez", u"Caller Name", u"Bo"), ERROR_SUCCESS);
    std::u16string name;
    EXPECT_TRUE(store->GetString(0x80000002u, u"System\\State\\Vuzez", u"Caller Name", &name));
    EXPECT_EQ(name, u"Bo");
    uint32_t number = 7;
    // Caller Name is a string, so GetDword fails and leaves number at its earlier value of 7.
    EXPECT_FALSE(store->GetDword(0x80000002u, u"System\\State\\Vuzez", u"Caller Name", &number));
    EXPECT_EQ(number, 7u);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/registry.db"));

    // With no directory to open, MakeRegistryService returns null and sets store to null.
    test::FakeDevice nowhere("/nonexistent-device");
    EXPECT_EQ(MakeRegistryService(nowhere, &store), nullptr);
    EXPECT_EQ(store, nullptr);
}

}  // namespace
}  // namespace hs::server
