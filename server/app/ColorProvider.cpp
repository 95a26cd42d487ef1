/*
 * Builds the colour dataset for a program's document heads and body lines. ParseColorRules turns
 * the rule XML into named rules, BuildQuery turns each rule into a CASE column over the table's
 * own select, and FieldsOf describes the answer's columns. Open must run before NextPacket: it
 * reads the layout and rules, builds the head and body queries and their structures, and starts
 * the head pager with the client's condition and order. Each NextPacket takes the next heads from
 * the pager and fetches the body colours of just those heads in one query.
 */
#include "server/app/ColorProvider.h"

#include <algorithm>
#include <charconv>
#include <pugixml.hpp>

#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "platform/data/PacketBuilder.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ClientSql.h"
#include "server/app/PacketFields.h"
#include "server/app/ServerArgs.h"
#include "server/app/SqlLexer.h"
#include "server/db/SqlText.h"

namespace {

// Room for "bkcolor=-2147483648;colorx=-2147483648;bold=Y;italic=Y".
constexpr int kAttributeSize = 64;

// A colour attribute: empty, or a whole number that fits a colour value.
std::string ColourValue(const pugi::xml_node& condition, const char* name, const std::string& rule) {
    const std::string text = Trim(std::string(condition.attribute(name).as_string()));
    if (text.empty()) return text;
    // from_chars accepts a leading minus but no plus sign, and the end check refuses trailing
    // text. So "255" passes while "255px" and "0xFF" are refused, and the range admits both signed
    // and unsigned 32-bit values.
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < -2147483648LL ||
        value > 4294967295LL)
        throw EAppServerError("The colour rule '" + rule + "' has a " + name + " that is no colour value: '" +
                              text + "'");
    return text;
}

// Joins the attributes that are set with ";": bkcolor "255", no colorx and bold "Y" give
// "bkcolor=255;bold=Y". A condition with none of them gives "", which cannot be told apart from
// meeting no condition.
std::string AttributeText(const pugi::xml_node& condition, const std::string& rule) {
    std::string text;
    auto add = [&text](const std::string& entry) { text += (text.empty() ? "" : ";") + entry; };
    const std::string back = ColourValue(condition, "bkcolor", rule);
    const std::string font = ColourValue(condition, "colorx", rule);
    if (!back.empty()) add("bkcolor=" + back);
    if (!font.empty()) add("colorx=" + font);
    if (std::string(condition.attribute("bold").as_string()) == "Y") add("bold=Y");
    if (std::string(condition.attribute("italic").as_string()) == "Y") add("italic=Y");
    return text;
}

void ReadSection(const pugi::xml_node& root, const char* section, std::vector<TColorRule>& rules) {
    for (const pugi::xml_node& component : root.child(section).children("component")) {
        if (std::string(component.attribute("enable").as_string()) != "Y") continue;
        const std::string name = component.attribute("name").as_string();
        if (!IsValidIdentifier(name))
            throw EAppServerError(std::string("A colour rule of the ") + section + " is named '" + name +
                                  "', which is no plain name");
        // Components whose names differ only in case share one rule, which keeps the first
        // spelling. Their conditions are appended in document order, and the first one a row meets
        // wins in the CASE.
        auto rule = std::find_if(rules.begin(), rules.end(),
                                 [&name](const TColorRule& r) { return SameText(r.name, name); });
        if (rule == rules.end()) rule = rules.insert(rules.end(), TColorRule{name, {}});
        for (const pugi::xml_node& condition : component.children("condition")) {
            const std::string value = Trim(std::string(condition.attribute("value").as_string()));
            if (value.empty())
                throw EAppServerError("The colour rule '" + name + "' has a condition without a value");
            rule->conditions.push_back({value, AttributeText(condition, name)});
        }
    }
}

// The position of the first FROM outside parentheses; npos when there is none.
std::size_t TopLevelFrom(const std::string& select) {
    // The offset is the sum of the lengths of the tokens before FROM, so it relies on the tokens
    // together spelling the whole text. The depth count skips a sub-query's FROM: in "SELECT
    // (SELECT MAX(x) FROM u) AS m FROM t", the second FROM is found.
    int depth = 0;
    std::size_t at = 0;
    for (const auto& t : LexSql(select)) {
        if (t.IsSymbol("(")) ++depth;
        if (t.IsSymbol(")")) --depth;
        if (depth == 0 && t.Is("FROM")) return at;
        at += t.text.size();
    }
    return std::string::npos;
}

// A table "T" with keys "A" and "B" gives "T.A, T.B", which keeps each head's body lines together.
std::string KeyOrder(const TDocumentTable& table) {
    std::string order;
    for (const auto& k : table.keys)
        order += (order.empty() ? "" : ", ") + table.table + "." + k;
    return order;
}

}  // namespace

TColorRules ParseColorRules(const std::string& xml) {
    TColorRules rules;
    if (Trim(xml).empty()) return rules;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(xml.c_str());
    if (!parsed)
        throw EAppServerError(std::string("The colour rules are not well-formed XML: ") +
                              parsed.description());
    const pugi::xml_node root = doc.child("colormanager");
    if (!root) throw EAppServerError("The colour rules have no \"colormanager\" root");
    ReadSection(root, "head", rules.head);
    ReadSection(root, "body", rules.body);
    return rules;
}

// Replaces the table's select list with its qualified, aliased keys and one column per rule, then
// appends the select from its top-level FROM. Key A of table T and a rule gdHead with two
// conditions give "SELECT T.A AS A, CASE WHEN (c1) THEN ? WHEN (c2) THEN ? ELSE '' END AS gdHead
// FROM ...", with the two attribute texts as parameters.
TColorProvider::TColorQuery TColorProvider::BuildQuery(const TDocumentTable& table,
                                                       const std::vector<TColorRule>& rules) {
    const std::size_t from = TopLevelFrom(table.select);
    if (from == std::string::npos)
        throw EAppServerError("The select text of table " + table.table + " has no FROM");
    TColorQuery q;
    q.sql = "SELECT ";
    for (std::size_t k = 0; k < table.keys.size(); ++k)
        q.sql += (k ? ", " : "") + table.table + "." + table.keys[k] + " AS " + table.keys[k];
    for (const auto& rule : rules) {
        if (std::any_of(table.keys.begin(), table.keys.end(),
                        [&rule](const std::string& k) { return SameText(k, rule.name); }))
            throw EAppServerError("The colour rule '" + rule.name + "' has the name of a key column of " +
                                  table.table);
        if (rule.conditions.empty()) {
            q.sql += ", '' AS " + rule.name;
            continue;
        }
        q.sql += ", CASE";
        for (const auto& c : rule.conditions) {
            // Parentheses keep a condition's own OR from joining the neighbouring text, and the
            // attribute texts are bound rather than spliced into the SQL.
            q.sql += " WHEN (" + c.value + ") THEN ?";
            q.params.push_back(Variant(Utf8ToWide(c.attributes)));
        }
        q.sql += " ELSE '' END AS " + rule.name;
    }
    const std::string fromPart = table.select.substr(from);
    q.sql += " " + fromPart;
    // Read on the part from FROM onwards, so that BodyRows knows whether to extend the select's
    // WHERE with AND or to add one.
    q.ownWhere = HasOwnWhere(fromPart);
    return q;
}

TPacketFieldDefs TColorProvider::FieldsOf(const DbResult& result, const TDocumentTable& table,
                                          const std::vector<TColorRule>& rules) const {
    TPacketFieldDefs fields;
    for (std::size_t c = 0; c < result.ColumnCount(); ++c) {
        TPacketFieldDef f = PacketField(result.Columns()[c]);
        // Relies on BuildQuery's column order: the first keys.size() columns are keys, and each
        // later column is the rule at the same index.
        if (c < table.keys.size()) {
            f.providerFlags = TProviderFlags{};
            f.providerFlags.Include(pfInKey);
        } else {
            // A CASE column's type is not declared on every backend: the attribute texts are strings.
            f.name = rules[c - table.keys.size()].name;
            f.dataType = ftString;
            f.size = kAttributeSize;
        }
        f.readOnly = true;
        fields.push_back(f);
    }
    return fields;
}

void TColorProvider::Open(TServerSession& session, const Variant& request) {
    // Cleared first, so that a failure below leaves the provider closed and NextPacket refusing.
    open_ = false;
    DbConnection& db = session.Db();
    layout_ = LoadDocumentLayout(session);
    const TProviderOpening opening = ReadProviderOpening("pvdColor", request, db.CodePage());
    const std::string& condition = opening.condition;
    const std::string& order = opening.order;

    const AnsiString xml = VarToStr(
        db.QueryScalar("SELECT NH003 FROM ADMNH WHERE NH001 = ?", {Variant(session.Identity().program)}));
    rules_ = ParseColorRules(db.CodePage() == 65001 ? xml : AnsiToUtf8(xml, db.CodePage()));

    const TColorQuery head = BuildQuery(layout_.head, rules_.head);
    const std::string select = WithCondition(head.sql, condition);
    // "1 = 0" fetches no rows but returns the columns, from which the head structure is taken; the
    // pager gets the select without it.
    headFields_ = FieldsOf(QueryClientSql(session, WithCondition(select, "1 = 0"), head.params), layout_.head,
                           rules_.head);

    hasBody_ = false;
    // Only the detail named "qryBody" is the body, and the loop does not stop, so the last such
    // detail is kept.
    for (const auto& d : layout_.details) {
        if (d.fieldName != "qryBody") continue;
        body_ = d;
        hasBody_ = true;
    }
    if (hasBody_) {
        bodyQuery_ = BuildQuery(body_, rules_.body);
        // With no heads, BodyRows filters by "1 = 0", so this call reads only the body structure.
        bodyFields_ = FieldsOf(BodyRows(session, {}), body_, rules_.body);
    }
    // The heads' key columns come first, under the keys' names.
    THeadPager::TQuery query{select, head.params, layout_.head.keys, {}, order, 0};
    for (const auto& key : layout_.head.keys)
        query.qualifiedKeys.push_back(layout_.head.table + "." + key);
    pager_.Start(std::move(query));
    open_ = true;
}

DbResult TColorProvider::BodyRows(TServerSession& session,
                                  const std::vector<std::vector<Variant>>& heads) const {
    // The attribute parameters stay first, matching the CASE placeholders, before the key values
    // this filter appends.
    std::string sql = bodyQuery_.sql + (bodyQuery_.ownWhere ? " AND (" : " WHERE (");
    DbParams params = bodyQuery_.params;
    const std::size_t headKeys = layout_.head.keys.size();
    if (heads.empty()) sql += "1 = 0";
    // One group per head matches the leading body keys to that head's keys in order. Heads (1,
    // 'X') and (2, 'Y') with body keys B1 and B2 of table D give "WHERE ((D.B1 = ? AND D.B2 = ?)
    // OR (D.B1 = ? AND D.B2 = ?))", with 1, 'X', 2 and 'Y' bound.
    for (std::size_t h = 0; h < heads.size(); ++h) {
        sql += h ? " OR (" : "(";
        for (std::size_t k = 0; k < headKeys; ++k) {
            sql += (k ? " AND " : "") + body_.table + "." + body_.keys[k] + " = ?";
            params.push_back(heads[h].at(k));
        }
        sql += ")";
    }
    sql += ") ORDER BY " + KeyOrder(body_);
    return QueryClientSql(session, sql, params);
}

TDataPacket TColorProvider::NextPacket(TServerSession& session, int count, int& recsOut) {
    if (!open_) throw EAppServerError("\"pvdColor\" is not open");
    TPacketSource head{headFields_, {}, {}};
    // A count of 0 asks for the structure only, so the pager is not advanced.
    if (count != 0) {
        const DbResult heads = pager_.Next(session, count);
        for (std::size_t i = 0; i < heads.RowCount(); ++i)
            head.rows.push_back(heads.Row(i));
    }
    if (hasBody_) {
        TDetailSource nested{kBodyField, body_.table, {}, {bodyFields_, {}, {}}};
        for (std::size_t k = 0; k < layout_.head.keys.size(); ++k)
            nested.keys.push_back({layout_.head.keys[k], body_.keys[k]});
        if (!head.rows.empty()) {
            const DbResult rows = BodyRows(session, head.rows);
            for (std::size_t i = 0; i < rows.RowCount(); ++i)
                nested.source.rows.push_back(rows.Row(i));
        }
        head.details.push_back(std::move(nested));
    }
    // Taken before head is moved into the builder.
    const std::size_t take = head.rows.size();
    TPacketBuilder builder(std::move(head));
    builder.Params().Set(kPacketProviderName, kName);
    TDataPacket packet = builder.Build(0, -1);
    packet.SetEndOfData(pager_.Exhausted());
    recsOut = static_cast<int>(take);
    return packet;
}
