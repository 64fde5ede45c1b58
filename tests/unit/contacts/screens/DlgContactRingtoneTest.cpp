// The ring-tone screen's Ok over a real contacts database and rule file: it stores the choice for the
// contact it was opened for, keeps what other programs wrote to the rule file meanwhile, and changes
// nothing when the user changed nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/data/RingtoneRuleList.h"
#include "common/data/VekPoom.h"
#include "common/data/VekRegistry.h"
#include "contacts/screens/DlgContactRingtone.h"
#include "platform/Platform.h"
#include "unit/common/support/TestContacts.h"
#include "unit/common/support/TestDevice.h"

namespace {

const char16_t kBells[] = u"\\windows\\Ring Bells.wav";
const char16_t kChime[] = u"\\windows\\Ring Chime.wav";
const char16_t kUnlisted[] = u"\\windows\\Gone Away.wav";

std::u16string Text(const WCHAR* text) {
    return text != nullptr ? std::u16string(text) : std::u16string();
}

SNDFILEINFO Sound(const char16_t* path) {
    SNDFILEINFO sound = {};
    sound.sstType = SND_SOUNDTYPE_FILE;
    CVekString::Instance()->Copy(sound.szPathName, 260, path);
    CVekString::Instance()->Copy(sound.szDisplayName, 260, u"A tone");
    return sound;
}

RingtoneRule* Rule(DWORD kind, DWORD oid, const char16_t* name, const char16_t* path) {
    auto* rule = new RingtoneRule{};
    rule->kind = kind;
    rule->ringType = RING_RING;
    rule->oid = oid;
    CVekString::Instance()->Copy(rule->name, 256, name);
    rule->sound = Sound(path);
    return rule;
}

class DlgContactRingtoneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CoInitializeEx(nullptr, 0);
        for (const char* name : {"Ring Bells.wav", "Ring Chime.wav"}) {
            std::ofstream(testdevice::TestDevice::WindowsFile(name)) << "RIFF";
        }
        RemoveRuleFile();
        m_bob = Add(u"Bob", u"Brown");
    }
    void TearDown() override {
        for (DWORD oid : m_oids) {
            (void)CVekPoom::GetInstance()->DeleteContact(oid);
        }
        RemoveRuleFile();
        CVekPoom::Destroy();
    }

    DWORD Add(const char16_t* first, const char16_t* last) {
        const DWORD oid = testdevice::AddTestContact({{PIMPR_FIRST_NAME, first}, {PIMPR_LAST_NAME, last}});
        m_oids.push_back(oid);
        return oid;
    }
    static void RemoveRuleFile() {
        std::remove(testdevice::TestDevice::WindowsFile("kest_ringtonerulelist.dat").c_str());
    }
    // A rule file holding the default rule and the given rules, as Ringrules writes it.
    static void WriteRules(std::vector<RingtoneRule*> rules) {
        CRingtoneRuleList list;
        EXPECT_TRUE(list.Insert(Rule(RULE_DEFAULT, 0, u"Default ringtone", kBells), 0, FALSE));
        for (RingtoneRule* rule : rules) {
            ASSERT_TRUE(list.Add(rule, TRUE));
        }
    }
    static bool HasRuleFile() { return GetFileAttributesW(kRingtoneRuleListPath) != INVALID_FILE_ATTRIBUTES; }
    // The rules in the file as "kind:oid:path", in file order.
    static std::vector<std::string> RulesInFile() {
        std::vector<std::string> out;
        CRingtoneRuleList list;
        if (!HasRuleFile()) {
            return out;
        }
        list.Load();
        for (int i = 0; i < list.GetCount(); ++i) {
            const RingtoneRule* rule = list.GetAt(i);
            std::string path;
            for (const WCHAR* c = rule->sound.szPathName; *c != 0; ++c) {
                path += static_cast<char>(*c);
            }
            out.push_back(std::to_string(rule->kind) + ":" + std::to_string(rule->oid) + ":" + path);
        }
        return out;
    }
    static std::u16string ToneOf(DWORD oid) {
        CVekPoom* poom = CVekPoom::GetInstance();
        IContact* contact = poom->GetContact(oid);
        SNDFILEINFO tone = {};
        if (contact == nullptr) {
            return u"<no contact>";
        }
        const int found = poom->GetRingtone(contact, &tone);
        contact->Release();
        return found ? Text(tone.szPathName) : u"<none>";
    }
    static void SetTone(DWORD oid, const char16_t* path) {
        CVekPoom* poom = CVekPoom::GetInstance();
        IContact* contact = poom->GetContact(oid);
        ASSERT_NE(contact, nullptr);
        const SNDFILEINFO tone = Sound(path);
        EXPECT_TRUE(poom->SetRingtone(contact, &tone));
        contact->Release();
    }
    // Selects the row of a tone by its shown name.
    static void Choose(const char16_t* name) {
        CVekKineticList& list = CDlgContactBase::GetList();
        for (int row = 0; row < list.GetCount(); ++row) {
            if (Text(list.GetItem(row)->text) == name) {
                list.SetSelection(row, FALSE);
                return;
            }
        }
        ADD_FAILURE() << "no row for the tone";
    }
    static DWORD ReadCounter() {
        DWORD counter = 99;
        RegReadDword(kVekSettingsKey, u"Ringtonerulechanged", &counter);
        return counter;
    }

    static int IndexOf(DWORD oid) { return CVekPoom::GetInstance()->IndexFromOid(oid); }

    DWORD m_bob = 0;
    std::vector<DWORD> m_oids;
};

// A contact that sorts first, added while the screen is open, moves every index on by one: the choice
// still goes to the contact the screen shows.
TEST_F(DlgContactRingtoneTest, OkStoresTheToneForTheContactItWasOpenedForWhenIndicesMove) {
    for (const bool withRuleFile : {false, true}) {
        SCOPED_TRACE(withRuleFile ? "with the rule file" : "without the rule file");
        if (withRuleFile) {
            WriteRules({});
        }
        SetTone(m_bob, kBells);
        CDlgContactRingtone screen(m_bob);
        screen.OnInitDialog(nullptr, 0, 0);
        const DWORD aaron = Add(withRuleFile ? u"Aaron" : u"Abe", u"Able");
        ASSERT_LT(IndexOf(aaron), IndexOf(m_bob));
        Choose(u"Ring Chime");
        screen.OnLeftSoftKey();
        EXPECT_EQ(ToneOf(m_bob), kChime);
        EXPECT_NE(ToneOf(aaron), kChime);
        if (withRuleFile) {
            EXPECT_EQ(RulesInFile(), (std::vector<std::string>{
                                         "2:0:\\windows\\Ring Bells.wav",
                                         "1:" + std::to_string(m_bob) + ":\\windows\\Ring Chime.wav"}));
        }
    }
}

// Ringrules and Callwarden write the rule file while the screen is open: Ok reads it again first.
TEST_F(DlgContactRingtoneTest, OkKeepsTheRulesWrittenWhileTheScreenWasOpen) {
    const DWORD carol = Add(u"Carol", u"Clark");
    WriteRules({Rule(RULE_CONTACT, m_bob, u"Brown, Bob", kBells)});
    CDlgContactRingtone screen(m_bob);
    screen.OnInitDialog(nullptr, 0, 0);
    {
        CRingtoneRuleList elsewhere;
        elsewhere.Load();
        ASSERT_TRUE(elsewhere.Add(Rule(RULE_CATEGORY, 0, u"Family", kBells), TRUE));
        ASSERT_TRUE(elsewhere.Add(Rule(RULE_CONTACT, carol, u"Clark, Carol", kBells), TRUE));
    }
    Choose(u"Ring Chime");
    screen.OnLeftSoftKey();
    EXPECT_EQ(RulesInFile(), (std::vector<std::string>{
                                 "2:0:\\windows\\Ring Bells.wav",
                                 "0:0:\\windows\\Ring Bells.wav",
                                 "1:" + std::to_string(carol) + ":\\windows\\Ring Bells.wav",
                                 "1:" + std::to_string(m_bob) + ":\\windows\\Ring Chime.wav",
                             }));
    EXPECT_EQ(ToneOf(carol), kBells);
    EXPECT_EQ(ToneOf(m_bob), kChime);
}

// Ok on the row the screen opened with leaves the contact and the file as they were, even when the
// contact's tone is none of the listed ones and "- No Ringtone -" is the row shown.
TEST_F(DlgContactRingtoneTest, AnUntouchedOkChangesNothing) {
    struct Case {
        const char* what;
        const char16_t* tone;  // the contact's own tone
        bool ruleFile;
        bool contactRule;
    };
    const Case cases[] = {
        {"an unlisted tone, no rule file", kUnlisted, false, false},
        {"an unlisted tone, a rule file without the contact", kUnlisted, true, false},
        {"a listed tone, a rule file without the contact", kChime, true, false},
        {"a listed tone with the contact's rule", kChime, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveRuleFile();
        if (c.ruleFile) {
            WriteRules(c.contactRule
                           ? std::vector<RingtoneRule*>{Rule(RULE_CONTACT, m_bob, u"Brown, Bob", c.tone)}
                           : std::vector<RingtoneRule*>{});
        }
        SetTone(m_bob, c.tone);
        const std::vector<std::string> rules = RulesInFile();
        const DWORD counter = ReadCounter();
        CDlgContactRingtone screen(m_bob);
        screen.OnInitDialog(nullptr, 0, 0);
        screen.OnLeftSoftKey();
        EXPECT_EQ(ToneOf(m_bob), c.tone);
        EXPECT_EQ(RulesInFile(), rules);
        EXPECT_EQ(HasRuleFile(), c.ruleFile);
        EXPECT_EQ(ReadCounter(), counter) << "no change to announce";
    }
}

// The screen opens on "- No Ringtone -" when the contact's tone is not listed; choosing that row on
// purpose, by activating it or by moving the selection off it and back, clears the tone and the rule.
TEST_F(DlgContactRingtoneTest, ChoosingNoRingtoneOverAnUnlistedToneClearsIt) {
    struct Input {
        const char* what;
        void (*choose)(CDlgContactRingtone& screen);
    };
    const Input inputs[] = {
        {"a tap or Enter on the row",
         [](CDlgContactRingtone& screen) {
             screen.OnCommand(nullptr, CDlgContactRingtone::kNoToneCommand, 0);
         }},
        {"the keys off the row and back",
         [](CDlgContactRingtone& screen) {
             screen.OnKeyDown(nullptr, VK_DOWN, 0);
             screen.OnKeyDown(nullptr, VK_UP, 0);
         }},
    };
    enum Rules { kNoFile, kFileWithoutTheContact, kFileWithTheContact };
    for (const Input& input : inputs) {
        for (const Rules rules : {kNoFile, kFileWithoutTheContact, kFileWithTheContact}) {
            SCOPED_TRACE(std::string(input.what) + ", rules " + std::to_string(rules));
            RemoveRuleFile();
            if (rules != kNoFile) {
                WriteRules(rules == kFileWithTheContact ? std::vector<RingtoneRule*>{Rule(
                                                              RULE_CONTACT, m_bob, u"Brown, Bob", kUnlisted)}
                                                        : std::vector<RingtoneRule*>{});
            }
            SetTone(m_bob, kUnlisted);
            CDlgContactRingtone screen(m_bob);
            screen.OnInitDialog(nullptr, 0, 0);
            ASSERT_EQ(CDlgContactBase::GetList().m_selection, 0) << "opens on \"- No Ringtone -\"";
            input.choose(screen);
            ASSERT_EQ(CDlgContactBase::GetList().m_selection, 0);
            screen.OnLeftSoftKey();
            const std::u16string tone = ToneOf(m_bob);
            EXPECT_TRUE(tone.empty() || tone == u"<none>") << "the unlisted tone stayed";
            if (rules != kNoFile) {
                EXPECT_EQ(RulesInFile(), std::vector<std::string>{"2:0:\\windows\\Ring Bells.wav"});
            }
            EXPECT_EQ(HasRuleFile(), rules != kNoFile);
        }
    }
}

}  // namespace
