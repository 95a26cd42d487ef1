// The server's print document and the attachment functions, on both backends: what is sent, the rights
// each needs, and the requests they refuse.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "platform/base/Base64.h"
#include "server/app/AppServerErrors.h"
#include "server/app/Attachments.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

class PrintAndAttachmentsTest : public AppServerTest {
  protected:
    // Asks the counter service for program ZTRR35's print of document 3301 with the given number
    // and parses the answer as XML. A failed parse is reported but a document is still returned,
    // so the caller's checks fail rather than crash. An empty format name still yields a named
    // format, as the first test expects.
    pugi::xml_document PrintDocument(const char* format, const char* number) {
        const Variant text =
            Counter("PrintData", VarArrayOf({Variant("ZTRR35"), Variant(Cp936(format)),
                                             VarArrayOf({Variant("3301"), Variant(number)})}));
        pugi::xml_document document;
        const AnsiString xml = VarToStr(text);
        EXPECT_TRUE(document.load_buffer(xml.data(), xml.size()));
        return document;
    }
    Variant Attachments(const char* function, std::initializer_list<Variant> params) {
        return Counter(function, VarArrayOf(params));
    }
};

TEST_P(PrintAndAttachmentsTest, ThePrintDocumentHoldsTheFieldsOfItsFormat) {
    pugi::xml_document document = PrintDocument("", "20261100001");
    const pugi::xml_node root = document.child("printdocument");
    EXPECT_STREQ(root.attribute("program").value(), "ZTRQ31");
    EXPECT_EQ(AnsiString(root.attribute("format").value()), Cp936("进口报关单"));
    EXPECT_STREQ(root.attribute("keys").value(), "3301||20261100001");
    EXPECT_STREQ(root.child("head").find_child_by_attribute("f", "n", "TG006").text().get(), "S001");
    EXPECT_EQ(AnsiString(root.child("head").find_child_by_attribute("f", "n", "TG006C1").text().get()),
              Cp936("远航电子"));
    int lines = 0, fees = 0;
    // Every rows element whose source is qryBody counts as body lines; rows of any other source
    // count as fees.
    for (const pugi::xml_node& rows : root.children("rows"))
        (std::string(rows.attribute("source").value()) == "qryBody" ? lines : fees) +=
            static_cast<int>(std::distance(rows.children("row").begin(), rows.children("row").end()));
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(fees, 2);
    // The other format has no fee table.
    document = PrintDocument("进口报关单(不含费用)", "20261100001");
    // Only the format differs between the two calls, so the fee rows' absence comes from the
    // format.
    EXPECT_FALSE(document.child("printdocument").find_child_by_attribute("rows", "source", "qryHand"));
}

TEST_P(PrintAndAttachmentsTest, PrintingNeedsThePrintRightAndADocumentThatIsThere) {
    EXPECT_THROW(PrintDocument("", "29991299999"), EAppServerError);
    EXPECT_THROW(
        Counter("PrintData", VarArrayOf({Variant("ZTRR35"), Variant(""), VarArrayOf({Variant("3301")})})),
        EAppServerError)
        << "a key value short";
    // Changing MG006 of the rows whose MG009 is 'PUR' and signing in again as ZHAO takes away what
    // this print checks; the same call succeeded above as the fixture's user.
    Db().Execute("UPDATE ADMMG SET MG006 = 'YNNNNNNNNN' WHERE MG009 = 'PUR'");
    server_ = SignedIn("ZHAO");
    EXPECT_THROW(PrintDocument("", "20261100001"), EAppServerError);
}

TEST_P(PrintAndAttachmentsTest, AttachedFilesAreListedReadAndRemovedByTheirDocument) {
    // Built with an explicit length so the embedded NUL and the 0xFF byte stay among the 11 bytes;
    // both must survive the Base64 round trip.
    const std::string bytes("B/L\0\xff bytes", 11);
    const Variant number = Attachments(
        "AttachmentAdd", {Variant("ZTRQ31"), Variant("3301||20261200001"), Variant("/home/chen/bl.pdf"),
                          Variant(AnsiString(Base64Encode(bytes)))});
    EXPECT_EQ(number.AsInteger(), 1);
    const Variant list = Attachments("AttachmentList", {Variant("ZTRQ31"), Variant("3301||20261200001")});
    ASSERT_TRUE(VarIsArray(list));
    EXPECT_EQ(VarToStr(list[0][1]), "bl.pdf") << "the name without its folder";
    EXPECT_EQ(list[0][2].AsInteger(), 11);
    const Variant file =
        Attachments("AttachmentGet", {Variant("ZTRQ31"), Variant("3301||20261200001"), Variant(1)});
    EXPECT_EQ(Base64Decode(VarToStr(file[1])), bytes);
    // A document with no attachments answers an empty Variant, not an empty array.
    EXPECT_TRUE(VarIsEmpty(Attachments("AttachmentList", {Variant("ZTRQ31"), Variant("3301||20261100001")})));
    Attachments("AttachmentRemove", {Variant("ZTRQ31"), Variant("3301||20261200001"), Variant(1)});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ATTACH"), 0);
}

TEST_P(PrintAndAttachmentsTest, AttachmentsRefuseWhatTheyMayNotTake) {
    const auto add = [&](const char* keys, const AnsiString& content) {
        return Attachments("AttachmentAdd",
                           {Variant("ZTRQ31"), Variant(keys), Variant("a.txt"), Variant(content)});
    };
    EXPECT_THROW(add("3301||29991299999", "QUJD"), EAppServerError) << "no such document";
    EXPECT_THROW(add("3301||20261200001", "not base64!"), EAppServerError);
    // Base64 of n bytes takes 4 characters for each started group of 3. With a limit of 9 bytes
    // this is (9+3)/3*4+4 = 20 'A's, a valid text that decodes to 15 bytes, so the content is
    // refused for its size and not for its form.
    EXPECT_THROW(add("3301||20261200001", AnsiString((kMaxAttachmentBytes + 3) / 3 * 4 + 4, 'A')),
                 EAppServerError)
        << "too large";
    // This add, still as the fixture's user, is the one ATTACH row left after ZHAO's add and
    // remove are refused.
    add("3301||20261200001", "QUJD");
    // A purchasing clerk reads the files but changes none.
    server_ = SignedIn("ZHAO");
    EXPECT_TRUE(VarIsArray(Attachments("AttachmentList", {Variant("ZTRQ31"), Variant("3301||20261200001")})));
    EXPECT_THROW(add("3301||20261200001", "QUJD"), EAppServerError);
    EXPECT_THROW(
        Attachments("AttachmentRemove", {Variant("ZTRQ31"), Variant("3301||20261200001"), Variant(1)}),
        EAppServerError);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ATTACH"), 1);
}

TEST(Base64, RoundTripsEveryByteAndRefusesWhatIsNotBase64) {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    // Lengths 0 to 3 cover no padding and both padding forms, and 256 covers every byte value.
    for (std::size_t n : {0u, 1u, 2u, 3u, 256u})
        EXPECT_EQ(Base64Decode(Base64Encode(bytes.substr(0, n))), bytes.substr(0, n)) << n;
    EXPECT_EQ(Base64Encode("AB"), "QUI=");
    EXPECT_EQ(Base64DecodedSize("QUI="), 2u);
    // The bad texts: a length that is not a multiple of four, padding before the end, a character
    // outside the alphabet, and padding first.
    for (const char* bad : {"QUI", "QU=I", "Q!I=", "=QUI"})
        EXPECT_THROW(Base64Decode(bad), EConvertError) << bad;
}

INSTANTIATE_DB_BACKENDS(PrintAndAttachmentsTest);

}  // namespace
