// Placeholder numbering and the identifier check (no database needed).
#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"
#include "server/db/SqlText.h"

namespace {

TEST(SqlTextTest, PlaceholdersAreNumberedOutsideLiteralsAndComments) {
    struct Case {
        const char* in;
        const char* out;
        std::size_t count;
    } cases[] = {
        {"SELECT 1", "SELECT 1", 0},
        {"A = ? AND B = ?", "A = $1 AND B = $2", 2},
        {"X = '?' AND Y = ?", "X = '?' AND Y = $1", 1},
        {"X = 'it''s ?' OR Y=?", "X = 'it''s ?' OR Y=$1", 1},
        {"\"WHAT?\" = ?", "\"WHAT?\" = $1", 1},
        {"? -- why?\n, ?", "$1 -- why?\n, $2", 2},
        {"? /* ? */ ?", "$1 /* ? */ $2", 2},
        {"'unterminated ?", "'unterminated ?", 0},
        {"??", "$1$2", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        TranslatedSql t = NumberPlaceholders(c.in);
        EXPECT_EQ(t.sql, c.out);
        EXPECT_EQ(t.parameterCount, c.count);
        // CountPlaceholders must give the same count as the rewrite does, for every case.
        EXPECT_EQ(CountPlaceholders(c.in), c.count);
    }
}

// A valid name has at most 63 characters: the long good name has 63 and the bad one 64. A digit
// may not come first. Spaces, quotes, dots, hyphens, semicolons and non-ASCII letters are refused.
TEST(SqlTextTest, IdentifiersFollowTheStrictPattern) {
    for (const char* good : {"IPSTG", "ipsti", "_X", "TG001", "SCHEMA_VERSION",
                             "A23456789012345678901234567890123456789012345678901234567890123"}) {
        EXPECT_TRUE(IsValidIdentifier(good)) << good;
        // CheckIdentifier agrees with IsValidIdentifier, throwing EDatabaseError where the other
        // returns false.
        EXPECT_NO_THROW(CheckIdentifier(good));
    }
    for (const char* bad :
         {"", "1ABC", "IPSTG;DROP TABLE X", "A B", "A-B", "\"IPSTG\"", "IPSTG--", "A.B", "表", "TG001'",
          "A234567890123456789012345678901234567890123456789012345678901234"}) {
        EXPECT_FALSE(IsValidIdentifier(bad)) << bad;
        EXPECT_THROW(CheckIdentifier(bad), EDatabaseError) << bad;
    }
    // A qualified name is either one identifier or exactly two joined by one dot, and each part
    // must pass the identifier check.
    EXPECT_NO_THROW(CheckQualifiedName("IPSTG.TG001"));
    EXPECT_NO_THROW(CheckQualifiedName("TG001"));
    for (const char* bad : {"IPSTG.", ".TG001", "A.B.C", "IPSTG.TG001 --"}) {
        EXPECT_THROW(CheckQualifiedName(bad), EDatabaseError) << bad;
    }
    // The list is split on commas and the spaces around each item are trimmed. An empty item, an
    // empty list or an item carrying other text is refused.
    EXPECT_EQ(CheckIdentifierList(" TG001, TG002 "), (std::vector<std::string>{"TG001", "TG002"}));
    EXPECT_THROW(CheckIdentifierList("TG001,,TG002"), EDatabaseError);
    EXPECT_THROW(CheckIdentifierList(""), EDatabaseError);
    EXPECT_THROW(CheckIdentifierList("TG001,TG002) OR (1=1"), EDatabaseError);
}

}  // namespace
