// The message centre reads a link as the form writes it: the program's name, the address (company,
// program and the document's key condition) and the visible lines, entities read back as their
// characters.
#include <gtest/gtest.h>

#include "host/driver/MessageCentre.h"

namespace {

TEST(MessageCentreLink, AQuoteOrATagWrittenAsEntitiesIsReadAsTheKeyHoldsIt) {
    const TMessageLink link = ParseMessageLink(
        "VRAX:Declarations$$<font size=\"2\"><p>&nbsp</p> <A href=\"vrax://Tamrio/DEMO/ZTRQ31/query/"
        "IPSTG.TG001='3301' and IPSTG.TG002='2026&quot;&lt;00001'\"><p><p>Type : 3301</p>Number : "
        "2026&quot;&lt;00001</p></font></A>");
    EXPECT_EQ(link.title, "Declarations");
    EXPECT_EQ(link.company, "DEMO");
    EXPECT_EQ(link.program, "ZTRQ31");
    EXPECT_EQ(link.condition, "IPSTG.TG001='3301' and IPSTG.TG002='2026\"<00001'");
    EXPECT_EQ(link.summary, "Type : 3301 / Number : 2026\"<00001");
    EXPECT_TRUE(link.Readable());
}

}  // namespace
