// The provider "pvdColor": the colours of the program's document heads (and of their body lines) by the
// program's colour rules, a packet of head rows at a time, in the same rows and order as "pvdMain".
//
// Rules: the XML text of ADMNH for the program, the one the forms read: root "colormanager", sections
// "head" and "body", each with "component" elements (only enable="Y" ones count) named after a control,
// a grid ("gdHead", "gdBody1") or, in the body, a body column; each holds "condition" elements in order
// with "value" (a condition in SQL over the head's or the body's select), "colorx" (font colour),
// "bkcolor" (back colour), both decimal colour values or empty, and optionally "bold"/"italic" = "Y".
//
// Dataset: the head key columns and one text column per head component holding the attribute text of
// the first condition the row meets ("bkcolor=n;colorx=n[;bold=Y][;italic=Y]", "" when it meets none);
// when the program has a body table, the nested dataset "qryBodyColor" holds for each head's body lines
// the body key columns and one column per body component, alike. A program without rules gets the key
// columns only.
//
// Opening (the first request, or one with grReset) takes the client's request [condition, order] as
// "pvdMain" does, and reads the heads a packet at a time as it does (HeadPager.h); the condition and
// order are the client's SQL and everything runs read-only. A rule
// set that is not well-formed XML, a component name that is no plain identifier or clashes with a key
// column, and a colour that is not a whole number raise EAppServerError naming it.
#pragma once

#include <string>
#include <vector>

#include "platform/data/DataPacket.h"
#include "server/app/DocumentLayout.h"
#include "server/app/HeadPager.h"
#include "server/db/DbTypes.h"

struct TColorCondition {
    std::string value;       // SQL condition (UTF-8)
    std::string attributes;  // the attribute text of a row that meets it
};

struct TColorRule {
    std::string name;  // the column of the colour dataset
    std::vector<TColorCondition> conditions;
};

struct TColorRules {
    std::vector<TColorRule> head;
    std::vector<TColorRule> body;
};

// The enabled rules of an XML rule text (UTF-8); "" gives no rules. Components of the same name within
// a section are merged, their conditions kept in document order.
TColorRules ParseColorRules(const std::string& xml);

class TColorProvider {
  public:
    static constexpr const char* kName = "pvdColor";
    static constexpr const char* kBodyField = "qryBodyColor";

    void Open(TServerSession& session, const Variant& request);
    bool IsOpen() const noexcept { return open_; }
    // The next packet of up to count heads (-1 all the rest, 0 the structure only).
    TDataPacket NextPacket(TServerSession& session, int count, int& recsOut);

  private:
    struct TColorQuery {
        std::string sql;  // the select with the rules' columns, up to (excluding) the row filter
        DbParams params;  // the attribute texts, bound in order
        bool ownWhere = false;
    };
    static TColorQuery BuildQuery(const TDocumentTable& table, const std::vector<TColorRule>& rules);
    TPacketFieldDefs FieldsOf(const DbResult& result, const TDocumentTable& table,
                              const std::vector<TColorRule>& rules) const;
    // The body colours of the heads (rows whose first columns are the head keys).
    DbResult BodyRows(TServerSession& session, const std::vector<std::vector<Variant>>& heads) const;

    bool open_ = false;
    TDocumentLayout layout_;
    bool hasBody_ = false;
    TDocumentTable body_;
    TColorRules rules_;
    TColorQuery bodyQuery_;
    TPacketFieldDefs headFields_;
    TPacketFieldDefs bodyFields_;
    THeadPager pager_;
};
