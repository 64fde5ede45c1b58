/*
 * Tests RegistryDatabase, the SQLite-backed store of keys and values under two roots, kHkcu and
 * kHklm. Each test opens a fresh registry.db in its own temporary directory. The tests call
 * CreateKey, SetValue, GetValue, DeleteValue, DeleteKey and the index-based EnumKey and EnumValue.
 * They show that names match without regard to case, that enumeration follows creation order, and
 * that deleting a key removes its whole subtree. A randomized test checks index walks against an
 * in-memory model. A statement-step count checks that each walk step costs the same wherever it
 * falls in the key. The remaining tests cover limits, persistence across reopening and file
 * permissions.
 */
#include "RegistryDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <random>

#include "RegistryTestSupport.h"
#include "platform/WinError.h"
#include "platform/WinReg.h"

namespace hs::server {
namespace {

constexpr uint32_t kHkcu = 0x80000001u;
constexpr uint32_t kHklm = 0x80000002u;

class RegistryDatabaseTest : public ::testing::Test {
  protected:
    // Every test starts with the database already open. A failed Open stops the test and prints
    // the store's reason.
    void SetUp() override { ASSERT_TRUE(m_db.Open(File())) << m_db.Error(); }
    // The fixture recomputes the path each time, so a second RegistryDatabase can reopen the same
    // file.
    std::string File() const { return m_dir.Path() + "/registry.db"; }

    // Asks for index 0, 1, 2 and so on, and stops at the first status other than ERROR_SUCCESS.
    // The names come back in the order EnumValue reports them, so an order check can compare the
    // result directly with a vector.
    std::vector<std::u16string> ValueNames(uint32_t root, std::u16string_view path) {
        std::vector<std::u16string> names;
        std::u16string name;
        for (uint32_t i = 0; m_db.EnumValue(root, path, i, &name, nullptr) == ERROR_SUCCESS; ++i)
            names.push_back(name);
        return names;
    }
    // Lists the subkeys the same way, stopping at the first failing index.
    std::vector<std::u16string> KeyNames(uint32_t root, std::u16string_view path) {
        std::vector<std::u16string> names;
        std::u16string name;
        for (uint32_t i = 0; m_db.EnumKey(root, path, i, &name) == ERROR_SUCCESS; ++i)
            names.push_back(name);
        return names;
    }

    // Declared before m_db, so the database is destroyed, and its file closed, before the
    // temporary directory is removed.
    test::TempDir m_dir;
    RegistryDatabase m_db;
};

TEST_F(RegistryDatabaseTest, ValuesEnumerateInCreationOrderAndARewriteKeepsItsPlace) {
    // Four values are created in an order that is neither alphabetical nor by length. Enumeration
    // must return them in exactly that order.
    for (auto name : {u"c2A", u"c1", u"zeta", u"alpha"}) {
        ASSERT_EQ(m_db.SetValue(kHkcu, u"Favs\\Personal", name, RegistryValue::FromDword(1)), ERROR_SUCCESS);
    }
    // "C1" matches "c1" without regard to case, so this replaces the existing value in place. It
    // keeps the value's place and its first spelling, even though the type changes.
    ASSERT_EQ(m_db.SetValue(kHkcu, u"Favs\\Personal", u"C1", RegistryValue::FromString(u"again")),
              ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(kHkcu, u"Favs\\Personal"),
              (std::vector<std::u16string>{u"c2A", u"c1", u"zeta", u"alpha"}));

    // Deleting a value and writing it again counts as a new creation, so "c1" moves to the end.
    ASSERT_EQ(m_db.DeleteValue(kHkcu, u"Favs\\Personal", u"c1"), ERROR_SUCCESS);
    ASSERT_EQ(m_db.SetValue(kHkcu, u"Favs\\Personal", u"c1", RegistryValue::FromDword(2)), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(kHkcu, u"Favs\\Personal"),
              (std::vector<std::u16string>{u"c2A", u"zeta", u"alpha", u"c1"}));

    std::u16string name;
    // With four values at indexes 0 to 3, index 4 is past the end.
    EXPECT_EQ(m_db.EnumValue(kHkcu, u"Favs\\Personal", 4, &name, nullptr), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryDatabaseTest, KeysEnumerateInCreationOrder) {
    // Creating "Root\\Alpha\\Deep" also creates the missing "Alpha" between the first and third
    // paths. Alpha therefore lists second.
    for (auto path : {u"Root\\Zulu", u"Root\\Alpha\\Deep", u"Root\\Mike"}) {
        ASSERT_EQ(m_db.CreateKey(kHklm, path, true, nullptr), ERROR_SUCCESS);
    }
    EXPECT_EQ(KeyNames(kHklm, u"Root"), (std::vector<std::u16string>{u"Zulu", u"Alpha", u"Mike"}));
    EXPECT_EQ(KeyNames(kHklm, u"Root\\Alpha"), (std::vector<std::u16string>{u"Deep"}));
    EXPECT_TRUE(KeyNames(kHklm, u"Root\\Mike").empty());
}

TEST_F(RegistryDatabaseTest, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling) {
    ASSERT_EQ(m_db.SetValue(kHkcu, u"SOFTWARE\\Tessaly\\VuzezOstrel", u"GeneralOptions",
                            RegistryValue::FromDword(7)),
              ERROR_SUCCESS);
    RegistryValue value;
    // The lookup path and value name differ in case from the write at every level.
    ASSERT_EQ(m_db.GetValue(kHkcu, u"software\\TESSALY\\vuzezostrel", u"GENERALOPTIONS", &value),
              ERROR_SUCCESS);
    EXPECT_EQ(value.Dword(), 7u);
    ASSERT_EQ(m_db.SetValue(kHkcu, u"Software\\tessaly\\VUZEZOSTREL", u"generaloptions",
                            RegistryValue::FromDword(3)),
              ERROR_SUCCESS);
    // The second write, in another spelling, did not rename anything. The first spelling stays.
    EXPECT_EQ(ValueNames(kHkcu, u"SOFTWARE\\Tessaly\\VuzezOstrel"),
              (std::vector<std::u16string>{u"GeneralOptions"}));
    // The empty path is the root of kHkcu, and its only subkey is the one made implicitly above,
    // with its first spelling.
    EXPECT_EQ(KeyNames(kHkcu, u""), (std::vector<std::u16string>{u"SOFTWARE"}));
    // Letters beyond ASCII fold too.
    ASSERT_EQ(m_db.SetValue(kHkcu, u"Über", u"Größe", RegistryValue::FromDword(1)), ERROR_SUCCESS);
    // "Ö" matches "ö". "ß" appears unchanged in both spellings.
    EXPECT_EQ(m_db.GetValue(kHkcu, u"ÜBER", u"GRÖßE", nullptr), ERROR_SUCCESS);
    // HKCU and HKLM are separate trees.
    EXPECT_EQ(m_db.GetValue(kHklm, u"SOFTWARE\\Tessaly\\VuzezOstrel", u"GeneralOptions", nullptr),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryDatabaseTest, OpenAndCreateReportWhetherTheKeyIsNew) {
    // Set to true first, so the next check shows that a failed open writes false.
    bool created = true;
    // With create false, CreateKey only opens an existing key, and fails on a missing one.
    EXPECT_EQ(m_db.CreateKey(kHkcu, u"A\\B", false, &created), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(created);
    EXPECT_EQ(m_db.CreateKey(kHkcu, u"A\\B", true, &created), ERROR_SUCCESS);
    EXPECT_TRUE(created);
    // Opening an existing key through CreateKey reports created false, here reached through a
    // different case.
    EXPECT_EQ(m_db.CreateKey(kHkcu, u"a\\b", true, &created), ERROR_SUCCESS);
    EXPECT_FALSE(created);
    // An intermediate key made by the earlier create can be opened on its own.
    EXPECT_EQ(m_db.CreateKey(kHkcu, u"A", false, &created), ERROR_SUCCESS);
    // Empty parts of a path are ignored; the empty path is the root.
    EXPECT_EQ(m_db.CreateKey(kHkcu, u"\\A\\\\B\\", false, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(m_db.CreateKey(kHkcu, u"", false, nullptr), ERROR_SUCCESS);
}

TEST_F(RegistryDatabaseTest, DeletingAKeyRemovesEverythingBelowItAndNothingElse) {
    // 0u is the ERROR_SUCCESS value that the other asserts name.
    ASSERT_EQ(m_db.SetValue(kHkcu, u"Sounds\\RingToneKest", u"Category", RegistryValue::FromString(u"Ring")),
              0u);
    ASSERT_EQ(m_db.SetValue(kHkcu, u"Sounds\\RingToneKest\\One\\Two", u"x", RegistryValue::FromDword(1)), 0u);
    // A sibling whose name starts with the deleted key's name. A match on the string prefix alone
    // would delete it too.
    ASSERT_EQ(m_db.SetValue(kHkcu, u"Sounds\\RingToneKestOther", u"y", RegistryValue::FromDword(1)), 0u);
    // The same path under kHklm must survive a delete under kHkcu.
    ASSERT_EQ(m_db.SetValue(kHklm, u"Sounds\\RingToneKest", u"z", RegistryValue::FromDword(1)), 0u);

    // The path is spelled in another case, so the delete goes through the same case-insensitive
    // lookup as reads do.
    EXPECT_EQ(m_db.DeleteKey(kHkcu, u"SOUNDS\\ringtonekest"), ERROR_SUCCESS);
    EXPECT_EQ(m_db.CreateKey(kHkcu, u"Sounds\\RingToneKest", false, nullptr), ERROR_FILE_NOT_FOUND);
    // A key two levels below the deleted one is gone as well.
    EXPECT_EQ(m_db.CreateKey(kHkcu, u"Sounds\\RingToneKest\\One\\Two", false, nullptr), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(m_db.GetValue(kHkcu, u"Sounds\\RingToneKestOther", u"y", nullptr), ERROR_SUCCESS);
    EXPECT_EQ(m_db.GetValue(kHklm, u"Sounds\\RingToneKest", u"z", nullptr), ERROR_SUCCESS);
    EXPECT_EQ(KeyNames(kHkcu, u"Sounds"), (std::vector<std::u16string>{u"RingToneKestOther"}));

    // Re-created keys are empty and enumerate after their older siblings.
    ASSERT_EQ(m_db.CreateKey(kHkcu, u"Sounds\\RingToneKest", true, nullptr), ERROR_SUCCESS);
    EXPECT_TRUE(ValueNames(kHkcu, u"Sounds\\RingToneKest").empty());
    EXPECT_EQ(KeyNames(kHkcu, u"Sounds"),
              (std::vector<std::u16string>{u"RingToneKestOther", u"RingToneKest"}));

    EXPECT_EQ(m_db.DeleteKey(kHkcu, u"Sounds\\Missing"), ERROR_FILE_NOT_FOUND);
    // The root itself cannot be deleted. "\\" reduces to the empty path, because empty parts are
    // ignored, and is refused in the same way.
    EXPECT_EQ(m_db.DeleteKey(kHkcu, u""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(m_db.DeleteKey(kHkcu, u"\\"), ERROR_ACCESS_DENIED);
}

// The tree's values go with its keys: a key made again takes the id of the key that was there before, so a
// value left behind would be the new key's.
TEST_F(RegistryDatabaseTest, AKeyTreeDeletedAndMadeAgainHoldsNoneOfItsOldValues) {
    // Each level holds a value named "old" and a subkey, so the delete has values and keys to
    // remove at three depths.
    const std::u16string levels[] = {u"Tree", u"Tree\\Mid", u"Tree\\Mid\\Leaf"};
    for (const auto& path : levels) {
        ASSERT_EQ(m_db.SetValue(kHkcu, path, u"old", RegistryValue::FromDword(1)), ERROR_SUCCESS);
        ASSERT_EQ(m_db.CreateKey(kHkcu, path + u"\\Sub", true, nullptr), ERROR_SUCCESS);
    }
    ASSERT_EQ(m_db.DeleteKey(kHkcu, u"Tree"), ERROR_SUCCESS);
    // Remakes the whole chain by writing one deep value. Any value the delete left behind would
    // show up under the new keys.
    ASSERT_EQ(m_db.SetValue(kHkcu, u"Tree\\Mid\\Leaf", u"new", RegistryValue::FromDword(2)), ERROR_SUCCESS);

    // Runs the same checks twice: first on the connection that did the delete, then on a fresh
    // connection. The null entry marks the pass that reopens the file.
    for (RegistryDatabase* db : {&m_db, static_cast<RegistryDatabase*>(nullptr)}) {
        RegistryDatabase reopened;
        if (!db) {
            ASSERT_TRUE(reopened.Open(File())) << reopened.Error();
            db = &reopened;
        }
        for (const auto& path : levels) {
            SCOPED_TRACE(std::string(path.begin(), path.end()));
            EXPECT_EQ(db->GetValue(kHkcu, path, u"old", nullptr), ERROR_FILE_NOT_FOUND);
            std::u16string name;
            // Leaf holds the new value at index 0, so the walk must end at index 1. The other
            // levels must be empty from index 0.
            EXPECT_EQ(db->EnumValue(kHkcu, path, path == levels[2] ? 1 : 0, &name, nullptr),
                      ERROR_NO_MORE_ITEMS)
                << std::string(name.begin(), name.end());
        }
        EXPECT_EQ(db->GetValue(kHkcu, levels[2], u"new", nullptr), ERROR_SUCCESS);
        EXPECT_EQ(KeyNames(kHkcu, u"Tree"), (std::vector<std::u16string>{u"Mid"}));
    }
}

// A walk through a key by growing index meets what the key holds at that index in creation order, whatever
// changed between its steps: a model of each key's names is walked beside it, two keys and their values and
// subkeys at once, each walk going on, asking again or starting over.
TEST_F(RegistryDatabaseTest, AWalkByIndexMeetsWhatTheKeyHoldsAtThatIndexWhateverChangesBetweenSteps) {
    // The model of one key's values or subkeys: names in creation order, and the index that the
    // walk beside them is at.
    struct Listing {
        std::vector<std::u16string> names;
        uint32_t at = 0;
    };
    const std::u16string keys[] = {u"Walk\\A", u"Walk\\B"};
    Listing values[2], subkeys[2];
    for (const auto& key : keys)
        ASSERT_EQ(m_db.CreateKey(kHkcu, key, true, nullptr), ERROR_SUCCESS);
    // Taken from googletest's random seed, so running again with the same --gtest_random_seed
    // repeats the same sequence.
    const uint32_t seed = ::testing::UnitTest::GetInstance()->random_seed();
    std::mt19937 random(seed);
    // Returns a number from 0 to n-1.
    auto pick = [&](int n) { return int(random() % uint32_t(n)); };
    std::string steps;
    for (int step = 0; step < 4000; ++step) {
        // Of the seven ops, 0 writes a value, 1 deletes one, and 2 deletes or makes a subkey. Ops
        // 3 and 4 step the value walk, and ops 5 and 6 step the subkey walk. Names come from eight
        // letters, so names often repeat and collide.
        const int k = pick(2), op = pick(7);
        const std::u16string name(1, char16_t(u'a' + pick(8)));
        // Each step is appended to a log that the scoped trace prints on failure, so a failing
        // sequence can be read back.
        steps += std::to_string(k) + "." + std::to_string(op) + char(name[0]) + " ";
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + steps);
        std::vector<std::u16string>& valueNames = values[k].names;
        std::vector<std::u16string>& subkeyNames = subkeys[k].names;
        auto value = std::find(valueNames.begin(), valueNames.end(), name);
        auto subkey = std::find(subkeyNames.begin(), subkeyNames.end(), name);
        if (op == 0) {
            ASSERT_EQ(m_db.SetValue(kHkcu, keys[k], name, RegistryValue::FromDword(uint32_t(step))),
                      ERROR_SUCCESS);
            // A rewrite keeps its place, so the model only appends names that are new.
            if (value == valueNames.end())
                valueNames.push_back(name);
        } else if (op == 1) {
            // Deleting a name that is not there must report ERROR_FILE_NOT_FOUND, and the model
            // stays as it was.
            ASSERT_EQ(m_db.DeleteValue(kHkcu, keys[k], name),
                      value != valueNames.end() ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
            if (value != valueNames.end())
                valueNames.erase(value);
        } else if (op == 2 && subkey != subkeyNames.end()) {
            ASSERT_EQ(m_db.DeleteKey(kHkcu, keys[k] + u"\\" + name), ERROR_SUCCESS);
            subkeyNames.erase(subkey);
        } else if (op == 2) {
            // Made by writing a value below it, as a program's first write makes its key.
            ASSERT_EQ(
                m_db.SetValue(kHkcu, keys[k] + u"\\" + name + u"\\Deep", u"v", RegistryValue::FromDword(1)),
                ERROR_SUCCESS);
            // A newly made subkey goes to the end, as in KeysEnumerateInCreationOrder.
            subkeyNames.push_back(name);
        } else {
            // Ops 3 and 4 walk the values, and ops 5 and 6 walk the subkeys.
            const bool ofValues = op < 5;
            Listing& walk = ofValues ? values[k] : subkeys[k];
            std::u16string got;
            const uint32_t status = ofValues ? m_db.EnumValue(kHkcu, keys[k], walk.at, &got, nullptr)
                                             : m_db.EnumKey(kHkcu, keys[k], walk.at, &got);
            // An index inside the model must return the name at that position. An index past the
            // end must return ERROR_NO_MORE_ITEMS, even when the key shrank since the last step.
            if (walk.at < walk.names.size()) {
                ASSERT_EQ(status, ERROR_SUCCESS) << walk.at;
                ASSERT_TRUE(got == walk.names[walk.at]) << walk.at << " " << char(got.empty() ? '-' : got[0]);
            } else {
                ASSERT_EQ(status, ERROR_NO_MORE_ITEMS) << walk.at;
            }
            // On, the same index again, or from the start.
            const int next = pick(4);
            // After a failed step the walk restarts at 0. Otherwise it restarts at 0 a quarter of
            // the time, asks for the same index a quarter of the time, and moves on half of the
            // time.
            walk.at = status != ERROR_SUCCESS || next == 0 ? 0 : next == 1 ? walk.at : walk.at + 1;
        }
    }
}

// A walk by growing index costs each step one lookup, however far into the key it is: the work SQLite's
// machine does for a walk grows with the values (or subkeys) walked, where counting off an offset at each
// step would grow with their square. Steps, not time, so that the test does not lean on the machine.
TEST_F(RegistryDatabaseTest, AWalkOfAKeysValuesOrSubkeysCostsTheSameAtEachStep) {
    // Static because the callback is a captureless lambda passed to SQLite's C API, so it cannot
    // hold a reference to a local.
    static int64_t steps = 0;
    sqlite3_trace_v2(
        m_db.Connection(), SQLITE_TRACE_PROFILE,
        [](unsigned, void*, void* statement, void*) {
            // For each profiled statement, adds its virtual-machine step count. The reset flag of
            // 1 zeroes the counter, so a prepared statement that is reused is not counted twice.
            steps += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_VM_STEP, 1);
            return 0;
        },
        nullptr);
    for (const bool ofValues : {true, false}) {
        SCOPED_TRACE(ofValues ? "values" : "subkeys");
        // The steps of a walk through a key of n, to its end.
        auto walk = [&](int n) {
            auto text = [](const std::string& s) { return std::u16string(s.begin(), s.end()); };
            const std::u16string key =
                text("Walk\\" + std::string(ofValues ? "Values" : "Keys") + std::to_string(n));
            for (int i = 0; i < n; ++i) {
                const std::u16string name = text("item" + std::to_string(i));
                const uint32_t made =
                    ofValues ? m_db.SetValue(kHkcu, key, name, RegistryValue::FromDword(uint32_t(i)))
                             : m_db.CreateKey(kHkcu, key + u"\\" + name, true, nullptr);
                EXPECT_EQ(made, ERROR_SUCCESS);
            }
            // Filling the key also runs statements. Resetting here counts only the enumeration.
            steps = 0;
            const size_t walked = (ofValues ? ValueNames(kHkcu, key) : KeyNames(kHkcu, key)).size();
            EXPECT_EQ(walked, size_t(n));
            return steps;
        };
        // 800 is 20 times 40. If the walk of 40 took 1000 steps, the walk of 800 may take at most
        // 1000 * 20 * 5 / 4 = 25000.
        const int64_t few = walk(40), many = walk(800);
        // Twenty times the items, so about twenty times the work; a quarter more for what each step's
        // lookups vary by.
        EXPECT_LE(many, few * 20 * 5 / 4) << few << " steps for a walk of 40";
    }
    // Removes the trace callback, so later statements on this connection no longer add to the
    // static counter.
    sqlite3_trace_v2(m_db.Connection(), 0, nullptr, nullptr);
}

TEST_F(RegistryDatabaseTest, ValuesOfAnyTypeAndSizeAreStoredAsGiven) {
    struct Case {
        const char16_t* name;
        RegistryValue value;
    };
    // The sizes deliberately do not fit their types: a two-byte and an eight-byte DWORD, an
    // odd-length string, an unterminated string, empty data, an unknown type code, and an empty
    // value name.
    const std::vector<Case> cases = {
        {u"short dword", {REG_DWORD, {1, 2}}},    {u"long dword", {REG_DWORD, {1, 2, 3, 4, 5, 6, 7, 8}}},
        {u"odd string", {REG_SZ, {'a', 0, 'b'}}}, {u"unterminated", {REG_SZ, {'a', 0, 'b', 0}}},
        {u"empty binary", {REG_BINARY, {}}},      {u"unknown type", {0x1234, {9}}},
        {u"", {REG_SZ, {'d', 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(m_db.SetValue(kHkcu, u"Types", c.name, c.value), ERROR_SUCCESS);
    }
    for (const auto& c : cases) {
        RegistryValue read;
        ASSERT_EQ(m_db.GetValue(kHkcu, u"Types", c.name, &read), ERROR_SUCCESS);
        // The bytes and type read back must equal exactly what was written.
        EXPECT_EQ(read, c.value);
    }
    // A REG_DWORD counts as a number only with exactly four bytes.
    EXPECT_FALSE((RegistryValue{REG_DWORD, {1, 2}}).IsDword());
    // String decodes whole UTF-16 units: the trailing odd byte 'b' is dropped, giving "a". A
    // string with no terminator still reads fully, as "ab".
    EXPECT_EQ((RegistryValue{REG_SZ, {'a', 0, 'b'}}).String(), u"a");
    EXPECT_EQ((RegistryValue{REG_SZ, {'a', 0, 'b', 0}}).String(), u"ab");
}

TEST_F(RegistryDatabaseTest, RefusesOtherRootsAndOverlongNames) {
    const std::u16string longKey(256, u'k');
    const std::u16string longValue(16384, u'v');
    // Roots other than kHkcu and kHklm are refused, whether they are other predefined handles or
    // small numbers such as 12.
    EXPECT_EQ(m_db.CreateKey(0x80000000u, u"Classes", true, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(m_db.SetValue(0x80000003u, u"", u"x", RegistryValue::FromDword(1)), ERROR_INVALID_HANDLE);
    EXPECT_EQ(m_db.GetValue(12, u"", u"x", nullptr), ERROR_INVALID_HANDLE);
    // A key-name part of 256 characters is refused and one of 255 is accepted. Value names of
    // 16384 characters and data of one byte over 1 MiB are also refused.
    EXPECT_EQ(m_db.CreateKey(kHkcu, longKey, true, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(m_db.SetValue(kHkcu, u"A", longValue, RegistryValue::FromDword(1)), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(
        m_db.SetValue(kHkcu, u"A", u"big", RegistryValue{REG_BINARY, std::vector<uint8_t>((1u << 20) + 1)}),
        ERROR_INVALID_PARAMETER);
    EXPECT_EQ(m_db.CreateKey(kHkcu, std::u16string(255, u'k'), true, nullptr), ERROR_SUCCESS);
    // A refused write leaves nothing behind.
    EXPECT_EQ(m_db.CreateKey(kHkcu, u"A", false, nullptr), ERROR_FILE_NOT_FOUND);
}

// Both files must be owner read-write only. The second file is SQLite's write-ahead log, which
// must exist while the second connection is open.
TEST_F(RegistryDatabaseTest, KeepsEverythingAcrossReopeningAndIsOwnerOnly) {
    ASSERT_EQ(m_db.SetValue(kHklm, u"System\\State\\Vuzez", u"Status", RegistryValue::FromDword(0x20010000)),
              0u);
    ASSERT_EQ(
        m_db.SetValue(kHklm, u"System\\State\\Vuzez", u"Caller Name", RegistryValue::FromString(u"Ann")), 0u);
    RegistryDatabase again;
    ASSERT_TRUE(again.Open(File())) << again.Error();
    RegistryValue value;
    ASSERT_EQ(again.GetValue(kHklm, u"System\\State\\Vuzez", u"Status", &value), ERROR_SUCCESS);
    EXPECT_EQ(value.Dword(), 0x20010000u);
    std::u16string name;
    // Status was written first and Caller Name second, so index 1 is Caller Name. The order is
    // kept on disk as well as in memory.
    ASSERT_EQ(again.EnumValue(kHklm, u"System\\State\\Vuzez", 1, &name, &value), ERROR_SUCCESS);
    EXPECT_EQ(name, u"Caller Name");
    EXPECT_EQ(value.String(), u"Ann");

    struct stat st {};
    ASSERT_EQ(::stat(File().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((File() + "-wal").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(RegistryDatabaseOpen, FailsWithAReasonWhenTheFileCannotBeMade) {
    RegistryDatabase db;
    // The parent directory does not exist, so the file cannot be created. Open returns false and
    // Error gives a non-empty reason.
    EXPECT_FALSE(db.Open("/nonexistent-dir/registry.db"));
    EXPECT_FALSE(db.Error().empty());
}

}  // namespace
}  // namespace hs::server
