// The broker's connection to the host, its program row and its two lists.
#include <gtest/gtest.h>

#include "tests/runtime/BrokersFixture.h"

using namespace brokertest;

namespace {

// Wraps VarArrayOf so a test can write, in one expression, the program row that the scripted
// validator puts in the fifth argument of CheckValue.
Variant ProgramRow(std::initializer_list<Variant> elements) {
    return VarArrayOf(elements);
}

}  // namespace

TEST_F(BrokersFixture, AttachServicesFetchesTheServicesAndLoadsTheProgramRow) {
    // The script writes the row into the fifth argument and answers true, and AttachServices reads
    // the program row from that slot.
    rec.validator->Script("CheckValue", [](TAutoObject::Args& a) {
        // The expectations below show where each element lands. Element 0 becomes the name and
        // element 1 the print program. Elements 2 and 3 are joined with ";" into "T1;T2". Elements
        // 4 to 6 are the texts and flags, "Y" in element 7 sets ConfirmFlag, and "E" in element 8
        // gives sign-off kind 2.
        a[4] = ProgramRow({"Import declaration", "ZTRR35", "T1", "T2", "X4", "F5", "X6", "Y", "E"});
        return Variant(true);
    });
    broker->SetHost(rec.hostVar);
    Identify();
    // Set before attaching, so the validator receives "BL9" as its BaseLimited before the check
    // runs.
    broker->SessionList().SetValue("BaseLimited", "BL9");

    ASSERT_TRUE(broker->AttachServices());

    EXPECT_EQ(Show(broker->Validator()), "<obj>");
    EXPECT_EQ(Show(broker->LookupWindow()), "<obj>");
    EXPECT_EQ(Show(broker->Counter()), "<obj>");
    // The validator hears the owner form's product id and the session's BaseLimited before the check.
    const auto puts = rec.Calls("ProductID");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].object, "validator");
    EXPECT_EQ(puts[0].kind, InvokeKind::PropertyPut);
    EXPECT_EQ(Show(puts[0].args), "[5]");
    EXPECT_EQ(Show(rec.Only("BaseLimited").args), "[\"BL9\"]");
    // After the two codes and the database name comes the program code paired with the database
    // name, then the trailing ~ for the fifth argument, which the script fills.
    EXPECT_EQ(Show(rec.Only("CheckValue").args), "[\"ADMMB\", \"06\", \"DB1\", [\"ZTRQ31\", \"DB1\"], ~]");

    EXPECT_EQ(broker->GetProgramName(), "Import declaration");
    EXPECT_EQ(broker->GetPrintProgram(), "ZTRR35");
    EXPECT_EQ(broker->GetTxnSettings(), "T1;T2");
    EXPECT_EQ(broker->ProgramText4(), "X4");
    EXPECT_EQ(broker->ProgramFlags(), "F5");
    EXPECT_EQ(broker->ProgramText6(), "X6");
    EXPECT_TRUE(broker->ConfirmFlag());
    EXPECT_EQ(broker->SignOffKind(), 2);
}

TEST_F(BrokersFixture, AttachServicesFetchesOnlySelectedServicesNotYetHeld) {
    broker->SetHost(rec.hostVar);
    // Only the counter bit is selected, so the validator and the other services are never asked
    // for, and Validator stays empty.
    broker->SetServiceMask(TBrokers::smCounter);
    ASSERT_TRUE(broker->AttachServices());
    ASSERT_TRUE(broker->AttachServices());
    // The second AttachServices finds the counter already held and does not read Com_Counter
    // again.
    EXPECT_EQ(rec.Calls("Com_Counter").size(), 1u);
    EXPECT_TRUE(rec.Calls("Com_Validator").empty());
    EXPECT_TRUE(rec.Calls("Com_Kivrel").empty());
    EXPECT_TRUE(VarIsEmpty(broker->Validator()));
}

TEST_F(BrokersFixture, AHostWithoutAServiceLeavesThatServiceMissing) {
    // This host object defines only Com_Validator, so reading any other service property finds
    // nothing.
    TRecordingObject* bare = new TRecordingObject("bare", rec.log);
    Variant bareVar(static_cast<TAutoObject*>(bare));
    Variant v = rec.validatorVar;
    bare->DefineProperty("Com_Validator", [v](TAutoObject::Args&) { return v; });
    broker->SetHost(bareVar);
    int beeps = 0;
    // SetBeepHook returns the hook it replaces, and that hook is put back at the end so later
    // tests beep as before.
    auto previous = TBrokers::SetBeepHook([&] { ++beeps; });

    EXPECT_TRUE(broker->AttachServices());
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(Show(broker->Validator()), "<obj>");
    EXPECT_TRUE(VarIsEmpty(broker->Counter()));
    EXPECT_TRUE(VarIsEmpty(broker->LookupWindow()));
    // Without a counter there is nothing to ask for system information, so loading it answers
    // false.
    EXPECT_FALSE(broker->LoadSysInfo());
    TBrokers::SetBeepHook(previous);
}

TEST_F(BrokersFixture, AttachServicesBeepsThreeTimesWhenTheHostFails) {
    // Reading Com_Kivrel throws, which makes the whole attach fail and beep three times.
    rec.host->DefineProperty("Com_Kivrel",
                             [](TAutoObject::Args&) -> Variant { throw EOleError("host busy"); });
    broker->SetHost(rec.hostVar);
    int beeps = 0;
    auto previous = TBrokers::SetBeepHook([&] { ++beeps; });
    EXPECT_FALSE(broker->AttachServices());
    EXPECT_EQ(beeps, 3);

    // Not an automation object: false, and no beep.
    beeps = 0;
    // A plain integer is not an automation object, so attaching fails at once without reaching the
    // beep.
    broker->SetHost(Variant(12));
    EXPECT_FALSE(broker->AttachServices());
    EXPECT_EQ(beeps, 0);
    TBrokers::SetBeepHook(previous);
}

TEST_F(BrokersFixture, ProgramRowReadsTheEnglishNameAndSignOffKinds) {
    struct Case {
        const char* uiCodePage;
        const char* kind;
        int rowLength;
        const char* name;
        int signOff;
    };
    // The English name is taken only in the first case, code page 437 with a 10-element row. With
    // 9 elements there is no element 9, so even code page 437 keeps element 0. Kinds "W", "E" and
    // "Z" give sign-off kinds 1, 2 and 3, while an unknown "Q" or a missing element 8 gives 0.
    const Case cases[] = {
        {"437", "W", 10, "English name", 1}, {"936", "Z", 10, "Chinese name", 3},
        {"437", "E", 9, "Chinese name", 2},  {"950", "Q", 10, "Chinese name", 0},
        {"936", "", 2, "Chinese name", 0},  // a short row leaves the rest empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.uiCodePage) + " " + c.kind);
        owner.uiCodePage = c.uiCodePage;
        Variant row = VarArrayCreate({0, c.rowLength - 1});
        row[0] = "Chinese name";
        // The filler puts "e7" in element 7 rather than "Y", which is why ConfirmFlag stays false
        // in every case.
        for (int i = 1; i < c.rowLength; ++i)
            row[i] = AnsiString("e") + std::to_string(i);
        if (c.rowLength > 8) row[8] = c.kind;
        if (c.rowLength > 9) row[9] = "English name";
        rec.validator->Script("CheckValue", [row](TAutoObject::Args& a) {
            a[4] = row;
            return Variant(true);
        });
        broker->SetHost(rec.hostVar);
        ASSERT_TRUE(broker->AttachServices());
        EXPECT_EQ(broker->GetProgramName(), c.name);
        EXPECT_EQ(broker->SignOffKind(), c.signOff);
        EXPECT_FALSE(broker->ConfirmFlag());
    }
}

TEST_F(BrokersFixture, ProgramNameIsClearedWhenTheCheckFails) {
    rec.validator->Script("CheckValue", [](TAutoObject::Args& a) {
        a[4] = ProgramRow({"Name"});
        return Variant(true);
    });
    broker->SetHost(rec.hostVar);
    ASSERT_TRUE(broker->AttachServices());
    EXPECT_EQ(broker->GetProgramName(), "Name");
    // With CheckValue now answering false, LoadProgramRow alone reruns the check and empties the
    // name it had loaded.
    rec.validator->Answer("CheckValue", false);
    broker->LoadProgramRow();
    EXPECT_EQ(broker->GetProgramName(), "");
}

TEST_F(BrokersFixture, MaxRecordIsANumberOfAtMostForty) {
    // "100" is capped to 40, non-numeric text and a missing entry give 0, and values up to 40,
    // such as 12 and the boundary 40, pass through unchanged.
    const std::pair<const char*, int> cases[] = {
        {"100", 40}, {"abc", 0}, {nullptr, 0}, {"12", 12}, {"40", 40}};
    for (const auto& [value, expected] : cases) {
        // Clearing first makes the nullptr case a truly missing entry, not the value left by the
        // previous case.
        broker->SessionList().Clear();
        if (value) broker->SessionList().SetValue("MAX_RECORD", value);
        EXPECT_EQ(broker->GetMaxRecord(), expected) << (value ? value : "missing");
    }
}

TEST_F(BrokersFixture, SysInfoComesFromTheCounterColumnByColumn) {
    rec.counter->Script("GetSysInfo", [](TAutoObject::Args&) {
        // The answer is a 2×3 grid. Row 0 holds the names, row 1 the values, and each column is
        // one parameter, so three parameters are loaded.
        Variant info = VarArrayCreate({0, 1, 0, 2});
        const char* names[] = {"SYS001", "SYS002", "QVR002"};
        const char* values[] = {"1", "/", "Trial"};
        for (int i = 0; i < 3; ++i) {
            info.PutElement({0, i}, names[i]);
            info.PutElement({1, i}, values[i]);
        }
        return info;
    });
    Connect();
    ASSERT_TRUE(broker->LoadSysInfo());
    EXPECT_EQ(Show(rec.Only("GetSysInfo").args), "[\"C1\"]");
    EXPECT_EQ(broker->SysParam("SYS002"), "/");
    EXPECT_EQ(broker->SysParam("QVR002"), "Trial");
    AnsiString text = "old";
    // An empty name and an unknown name both overwrite the out text with "" rather than leaving
    // "old".
    broker->GetSysParam("", text);
    EXPECT_EQ(text, "");
    broker->GetSysParam("SYS999", text);
    EXPECT_EQ(text, "");

    // An empty name is ignored. Overwriting SYS001 adds no entry, so the count stays at 3.
    broker->SetSysParam("", "ignored");
    broker->SetSysParam("SYS001", "4");
    EXPECT_EQ(broker->SysParam("SYS001"), "4");
    EXPECT_EQ(broker->SysInfo().Count(), 3);

    // Nothing usable back: false.
    rec.counter->Answer("GetSysInfo", Variant());
    EXPECT_FALSE(broker->LoadSysInfo());
    rec.counter->Answer("GetSysInfo", VarArrayOf({"SYS001", "1"}));
    EXPECT_FALSE(broker->LoadSysInfo());
}

TEST_F(BrokersFixture, ProgramCodeIsKeptInUpperCaseAndTheClassIsRegistered) {
    // The code is stored upper-cased, so "ztrq31" reads back as "ZTRQ31".
    broker->SetProgramCode("ztrq31");
    EXPECT_EQ(broker->ProgramCode(), "ZTRQ31");
    EXPECT_EQ(broker->ClassName(), "TBrokers");
    EXPECT_EQ(broker->Owner(), &owner);
}

// The user's language picks the names that come in several: the program's name (English element 9,
// Traditional element 10, each only when not blank) and a system parameter's PARAM.LANG text.
TEST_F(BrokersFixture, NamesInTheUsersLanguage) {
    struct Case {
        const char* language;
        const char* traditional;
        const char* name;
        const char* company;
    };
    // The CHT variant of the company text is blank, so in the CHT cases the company falls back to
    // the plain QVR002 text, while ENG finds its own entry.
    broker->SetSysParam("QVR002", "Chinese company");
    broker->SetSysParam("QVR002.ENG", "English company");
    broker->SetSysParam("QVR002.CHT", "");
    // An empty language and CHS both keep element 0. ENG takes element 9, and CHT takes element 10
    // unless that element is blank, as the " " case shows.
    for (const Case& c : {Case{"", "Traditional name", "Chinese name", "Chinese company"},
                          Case{"CHS", "Traditional name", "Chinese name", "Chinese company"},
                          Case{"ENG", "Traditional name", "English name", "English company"},
                          Case{"CHT", "Traditional name", "Traditional name", "Chinese company"},
                          Case{"CHT", " ", "Chinese name", "Chinese company"}}) {
        SCOPED_TRACE(std::string(c.language) + " / " + c.traditional);
        broker->SetLanguage(c.language);
        Variant row = VarArrayCreate({0, 10});
        row[0] = "Chinese name";
        row[9] = "English name";
        row[10] = c.traditional;
        rec.validator->Script("CheckValue", [row](TAutoObject::Args& a) {
            a[4] = row;
            return Variant(true);
        });
        broker->SetHost(rec.hostVar);
        ASSERT_TRUE(broker->AttachServices());
        EXPECT_EQ(broker->GetProgramName(), c.name);
        EXPECT_EQ(broker->SysParam("QVR002"), c.company);
    }
}
