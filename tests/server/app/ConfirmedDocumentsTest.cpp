// A plain save of a document that is no longer open: a confirmed one keeps its head and lines but for
// what the fee window writes (its fee lines, the fee and cost totals, the lines' cost shares), a voided
// one only unvoids, and either may take a sign-off status; the rest is refused with the catalogue
// message that names the document, its code and what was refused.
#include <gtest/gtest.h>

#include "server/app/ConfirmColumns.h"
#include "server/app/DocumentLayout.h"
#include "tests/server/app/DocumentFixture.h"

namespace {

constexpr const char* kConfirmed =
    "IPSTG.TG001 = '3301' AND IPSTG.TG002 = '20261100001'";  // two lines, two fees
constexpr const char* kVoided = "IPSTG.TG001 = '3302' AND IPSTG.TG002 = '20261200001'";  // one line
constexpr const char* kOpen = "IPSTG.TG001 = '3301' AND IPSTG.TG002 = '20261200001'";

// The nested datasets of a declaration, as the head row holds them.
enum TSet { kLines = 0, kFees = 1 };

class ConfirmedDocumentsTest : public DocumentTestBase {
  protected:
    TDataPacket Read(const char* which) {
        TDataPacket read = Fetch(server_, which);
        EXPECT_EQ(read.rows.size(), 1u) << which;
        return read;
    }
    // A delta of the document read with its head changed by values (a carrier when there are none).
    static TDataPacket Change(const TDataPacket& read, const TValues& values = {}) {
        if (!values.empty()) return declpackets::ChangeHead(read, values);
        TDataPacket delta = Delta(read);
        delta.rows.push_back(read.rows.at(0));
        for (auto& set : delta.rows[0].details)
            set.clear();
        return delta;
    }
    static const TPacketFieldDefs& Fields(const TDataPacket& read, TSet set) {
        return Nested(read.fields, set == kLines ? "qryBody" : "qryHand");
    }
    // Row row of set changed by values, deleted, or a new row, within delta.
    static void ChangeRow(TDataPacket& delta, const TDataPacket& read, TSet set, std::size_t row,
                          const TValues& values) {
        AddModified(delta.rows[0].details[set], Fields(read, set), read.rows[0].details[set].at(row), values);
    }
    static void DeleteRow(TDataPacket& delta, const TDataPacket& read, TSet set, std::size_t row) {
        TPacketRow deleted = read.rows[0].details[set].at(row);
        deleted.status = usDeleted;
        delta.rows[0].details[set].push_back(deleted);
    }
    static void AddRow(TDataPacket& delta, const TDataPacket& read, TSet set, const char* serial) {
        const TPacketRow& head = read.rows[0];
        const char* prefix = set == kLines ? "TI" : "TH";
        delta.rows[0].details[set].push_back(
            NewRow(Fields(read, set), {{std::string(prefix) + "001", Value(read.fields, head, "TG001")},
                                       {std::string(prefix) + "002", Value(read.fields, head, "TG002")},
                                       {std::string(prefix) + "003", Variant(serial)},
                                       {"FLAG", Variant(1)}}));
    }
    // The refusal of a save ("" when it passed).
    std::string Refusal(const TDataPacket& delta) {
        const auto errors = Apply(server_, delta);
        return errors.empty() ? std::string() : std::string(errors[0].message);
    }
    std::string Frozen(const char* document, const char* code, const char* what, bool rows = false) {
        return Told("CHS", rows ? "900026" : "900025", {document, code, what});
    }
    std::string Text(const std::string& sql) { return VarToStr(Db().QueryScalar(sql)); }
};

// The rules of a program hold whatever blanks or case its code comes with, and for no other program.
TEST(ProgramCodeTest, MatchesWithoutBlanksOrCase) {
    const std::pair<const char*, bool> cases[] = {{"ZTRQ31", true}, {" ztrq31 ", true}, {"Ztrq31\t", true},
                                                  {"ZTRQ3", false}, {"ZTRQ311", false}, {"ZTRQ 31", false},
                                                  {"", false},      {"   ", false}};
    for (const auto& [program, same] : cases)
        EXPECT_EQ(IsProgram(program, "ZTRQ31"), same) << "'" << program << "'";
    EXPECT_NE(FindConfirmColumns(" ztrq31"), nullptr);
    EXPECT_EQ(FindConfirmColumns("ZTRQ32"), nullptr);
}

TEST_P(ConfirmedDocumentsTest, AConfirmedDocumentKeepsItsHeadAndLinesButForWhatTheFeeWindowWrites) {
    const TDataPacket read = Read(kConfirmed);
    const char* document = "3301-20261100001";
    TDataPacket addLine = Change(read);
    AddRow(addLine, read, kLines, "0003");
    TDataPacket deleteLine = Change(read);
    DeleteRow(deleteLine, read, kLines, 1);
    TDataPacket lineChanged = Change(read);
    ChangeRow(lineChanged, read, kLines, 0, {{"TI026", Variant("checked")}});
    TDataPacket lineAmount = Change(read);
    ChangeRow(lineAmount, read, kLines, 0, {{"TI017", Variant(1.0)}, {"TI022", Variant(1.0)}});
    TDataPacket headAlone = Delta(read);
    headAlone.rows.push_back(read.rows[0]);
    headAlone.rows[0].status = usDeleted;
    for (auto& set : headAlone.rows[0].details)
        set.clear();
    const struct {
        const char* what;
        TDataPacket delta;
        std::string refusal;
    } refused[] = {
        {"a head column", Change(read, {{"TG038", Variant("edited")}}), Frozen(document, "Y", "IPSTG.TG038")},
        {"a head amount the lines make", Change(read, {{"TG019", Variant(1.0)}, {"TG030", Variant(1.0)}}),
         Frozen(document, "Y", "IPSTG.TG019")},
        {"a line column", lineChanged, Frozen(document, "Y", "IPSTI.TI026")},
        {"a line amount beside its cost share", lineAmount, Frozen(document, "Y", "IPSTI.TI017")},
        {"a line added", addLine, Frozen(document, "Y", "IPSTI", true)},
        {"a line deleted", deleteLine, Frozen(document, "Y", "IPSTI", true)},
        {"the document deleted", headAlone, Frozen(document, "Y", "IPSTG", true)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Refusal(c.delta), c.refusal);
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI002 = '20261100001'"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG WHERE TG002 = '20261100001' AND TG038 = 'edited'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI002 = '20261100001' AND TI026 = 'checked'"), 0);

    // The fee window: a fee changed, one added, one deleted; the totals and the cost spread again.
    TDataPacket fees = Change(read, {{"TG030", Variant(4300.0)},
                                     {"TG032", Variant(3300.0)},
                                     {"TG033", Variant(3300.0)},
                                     {"MODIFIER", Variant("CHEN")}});
    ChangeRow(fees, read, kFees, 0, {{"TH005", Variant(3300.0)}});
    DeleteRow(fees, read, kFees, 1);
    AddRow(fees, read, kFees, "0003");
    ChangeRow(fees, read, kLines, 0, {{"TI022", Variant(694.74)}});
    ChangeRow(fees, read, kLines, 1, {{"TI022", Variant(2605.26)}});
    EXPECT_EQ(Refusal(fees), "");
    for (const char* total : {"TG030", "TG032", "TG033"}) {
        EXPECT_DOUBLE_EQ(Db().QueryScalar(std::string("SELECT ") + total +
                                          " FROM IPSTG WHERE TG002 = '20261100001' AND TG001 = '3301'")
                             .AsFloat(),
                         std::string(total) == "TG030" ? 4300 : 3300)
            << total;
    }
    EXPECT_EQ(Text("SELECT MIN(TH003) || MAX(TH003) FROM IPSTH WHERE TH002 = '20261100001'"), "00010003");
    EXPECT_DOUBLE_EQ(Db().QueryScalar("SELECT SUM(TI022) FROM IPSTI WHERE TI002 = '20261100001'").AsFloat(),
                     3300);
    // The sign-off status is left to the sign-off rules (SignOffColumns.h): approved, back to pending.
    Db().Execute("UPDATE IPSTG SET TG047 = '3' WHERE TG001 = '3301' AND TG002 = '20261100001'");
    EXPECT_EQ(Refusal(Change(Read(kConfirmed), {{"TG047", Variant("0")}})), "");
    EXPECT_EQ(Text("SELECT TG037 || TG047 FROM IPSTG WHERE TG002 = '20261100001' AND TG001 = '3301'"), "Y0");
}

TEST_P(ConfirmedDocumentsTest, AVoidedDocumentOnlyUnvoids) {
    const TDataPacket read = Read(kVoided);
    const char* document = "3302-20261200001";
    TDataPacket addFee = Change(read);
    AddRow(addFee, read, kFees, "0001");
    TDataPacket lineChanged = Change(read);
    ChangeRow(lineChanged, read, kLines, 0, {{"TI022", Variant(5.0)}});
    EXPECT_EQ(Refusal(Change(read, {{"TG038", Variant("edited")}})), Frozen(document, "V", "IPSTG.TG038"));
    EXPECT_EQ(Refusal(Change(read, {{"TG030", Variant(5.0)}})), Frozen(document, "V", "IPSTG.TG030"));
    EXPECT_EQ(Refusal(lineChanged), Frozen(document, "V", "IPSTI.TI022"));
    EXPECT_EQ(Refusal(addFee), Frozen(document, "V", "IPSTH", true));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTH WHERE TH001 = '3302'"), 0);

    // The sign-off status (left to the sign-off rules), and unvoiding: its codes, head and lines.
    Db().Execute("UPDATE IPSTG SET TG047 = '3' WHERE TG001 = '3302'");
    EXPECT_EQ(Refusal(Change(Read(kVoided), {{"TG047", Variant("0")}})), "");
    const TDataPacket again = Read(kVoided);
    TDataPacket unvoid = Change(again, {{"TG037", Variant("N")}});
    ChangeRow(unvoid, again, kLines, 0, {{"TI025", Variant("N")}});
    EXPECT_EQ(Refusal(unvoid), "");
    EXPECT_EQ(Text("SELECT TG037 || TG047 FROM IPSTG WHERE TG001 = '3302'"), "N0");
    // Open again, it is edited as any other.
    EXPECT_EQ(Refusal(Change(Read(kVoided), {{"TG038", Variant("edited")}})), "");
}

TEST_P(ConfirmedDocumentsTest, ANotApprovedDocumentIsKeptAsAConfirmedOne) {
    Db().Execute("UPDATE IPSTG SET TG037 = 'U' WHERE TG001 = '3301' AND TG002 = '20261200001'");
    const TDataPacket read = Read(kOpen);
    TDataPacket lineChanged = Change(read);
    ChangeRow(lineChanged, read, kLines, 0, {{"TI026", Variant("checked")}});
    EXPECT_EQ(Refusal(lineChanged), Frozen("3301-20261200001", "U", "IPSTI.TI026"));
    TDataPacket fee = Change(read, {{"TG030", Variant(10.0)}});
    ChangeRow(fee, read, kFees, 0, {{"TH005", Variant(10.0)}});
    EXPECT_EQ(Refusal(fee), "");
}

INSTANTIATE_DB_BACKENDS(ConfirmedDocumentsTest);

}  // namespace
