/*
 * Builds the row limits from the database's own tables and writes them out in two forms: SQL
 * conditions for SQLite's views, and transaction settings that the PostgreSQL views read.
 * LoadRowLimitPlan gathers, per table, the base-data columns and the document heads its rows
 * depend on. RowCondition turns that plan into one condition per table through two callbacks, so
 * each backend supplies its own column test and its own way to name a head. UserReadingSettings
 * packs the user's patterns as JSON, and Utf8Limits must run first so that every pattern is in
 * UTF-8.
 */
#include "server/app/ClientReadLimits.h"

#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "server/db/SqlText.h"

// The functions made by ClientReadGrants read these names through current_setting, so they must
// stay identical on both sides.
const char* const kSeesSetting = "ztrq.sees";
const char* const kBaseLimitsSetting = "ztrq.base_limits";

namespace {

// The settings' prefixes of a program's head and of the tables of its lines.
constexpr const char* kHeadPrefix = "M11";
constexpr const char* kLinePrefixes[] = {"D11", "H11", "F11"};
// Heads of heads are followed this deep at most (programs' settings never chain them further).
constexpr int kMaxHeadDepth = 4;

// A missing setting and a blank one both come back as "", which is how the callers skip a program
// or a line.
std::string Setting(const std::map<std::string, std::string>& settings, const std::string& name) {
    const auto found = settings.find(name);
    return found == settings.end() ? std::string() : Trim(found->second);
}

// A code pattern ("%" any text, "_" one character) as a GLOB pattern, which matches case-sensitively as
// the patterns do; the GLOB's own wildcards stand for themselves.
std::string GlobPattern(const std::string& pattern) {
    // Example: "A%_*" becomes "A*?[*]".
    std::string glob;
    for (char c : pattern) {
        if (c == '%') {
            glob += '*';
        } else if (c == '_') {
            glob += '?';
        } else if (c == '*' || c == '?' || c == '[') {
            // Each of GLOB's own wildcard characters is wrapped in a one-character class, so a
            // code containing "*" matches only a literal "*".
            glob += std::string("[") + c + "]";
        } else {
            glob += c;
        }
    }
    return glob;
}

// A code pattern as a LIKE pattern of PostgreSQL: a backslash, LIKE's escape, stands for itself.
std::string LikePattern(const std::string& pattern) {
    // Example: "A\B" becomes "A\\B". The pattern's "%" and "_" are left alone because LIKE reads
    // them the same way.
    std::string like;
    for (char c : pattern) {
        if (c == '\\') like += '\\';
        like += c;
    }
    return like;
}

std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Joins with AND each limited column's test and an EXISTS for each head whose own rows are
// limited. Heads are followed at most kMaxHeadDepth levels past the table, and beyond that the
// result is "".
std::string Condition(const TRowLimitPlan& plan, const std::string& table, const TPermittedTest& permitted,
                      const std::function<std::string(const std::string&)>& head, int depth) {
    const auto found = plan.find(table);
    if (found == plan.end() || depth > kMaxHeadDepth) return "";
    std::string condition;
    auto add = [&condition](const std::string& part) {
        if (!part.empty()) condition += (condition.empty() ? "" : " AND ") + part;
    };
    for (const auto& [column, kind] : found->second.columns)
        add(permitted(kind, table + "." + column));
    for (const TLimitedTable::THead& h : found->second.heads) {
        // The head's condition is worked out only to see whether it is empty. A head that nothing
        // limits adds no EXISTS, so its lines are tested on their own columns alone.
        if (Condition(plan, h.table, permitted, head, depth + 1).empty()) continue;
        std::string link;
        for (const auto& [headColumn, lineColumn] : h.keys)
            link += (link.empty() ? "" : " AND ") + std::string("ZTRQ_HEAD.") + headColumn + " = " + table +
                    "." + lineColumn;
        // Example: "EXISTS (SELECT 1 FROM <head> ZTRQ_HEAD WHERE ZTRQ_HEAD.TA001 = TB.TB001)".
        // Because the head is read through head(), the head's own condition applies there as well.
        add("EXISTS (SELECT 1 FROM " + head(h.table) + " ZTRQ_HEAD WHERE " + link + ")");
    }
    return condition;
}

}  // namespace

// CheckIdentifier throws for a name that is not a plain identifier, before any of it reaches SQL
// text.
TRowLimitPlan LoadRowLimitPlan(DbConnection& db) {
    TRowLimitPlan plan;
    const DbResult fields = db.Query("SELECT TABLE_NAME, COLUMN_NAME, BASE_KIND FROM SYS_BASE_LIMIT_FIELD");
    for (std::size_t i = 0; i < fields.RowCount(); ++i) {
        plan[CheckIdentifier(UpperCase(Trim(VarToStr(fields.Value(i, 0)))))].columns.emplace_back(
            CheckIdentifier(UpperCase(Trim(VarToStr(fields.Value(i, 1))))),
            UpperCase(Trim(VarToStr(fields.Value(i, 2)))));
    }
    // The documents: by program, the head and its line tables with their keys.
    const DbResult settings = db.Query(
        "SELECT MC001, MC002, MC003 FROM ADMMC WHERE MC002 IN ('M11_TABLE', 'M11_KEY', 'D11_TABLE', "
        "'D11_KEY', 'H11_TABLE', 'H11_KEY', 'F11_TABLE', 'F11_KEY')");
    // Settings are grouped per program (MC001), and each program's head and line tables are then
    // read together.
    std::map<std::string, std::map<std::string, std::string>> programs;
    for (std::size_t i = 0; i < settings.RowCount(); ++i)
        programs[VarToStr(settings.Value(i, 0))][UpperCase(Trim(VarToStr(settings.Value(i, 1))))] =
            UpperCase(Trim(VarToStr(settings.Value(i, 2))));
    for (const auto& [program, values] : programs) {
        const std::string head = Setting(values, std::string(kHeadPrefix) + "_TABLE");
        const std::string headKey = Setting(values, std::string(kHeadPrefix) + "_KEY");
        if (head.empty() || headKey.empty()) continue;
        CheckIdentifier(head);
        const std::vector<std::string> headKeys = CheckIdentifierList(headKey);
        for (const char* prefix : kLinePrefixes) {
            const std::string line = Setting(values, std::string(prefix) + "_TABLE");
            const std::string lineKey = Setting(values, std::string(prefix) + "_KEY");
            if (line.empty() || lineKey.empty()) continue;
            CheckIdentifier(line);
            const std::vector<std::string> lineKeys = CheckIdentifierList(lineKey);
            // A line with fewer keys than its head cannot be linked, and a line naming its head
            // table would make it its own head. Otherwise the k-th head key pairs with the k-th
            // line key, and extra line keys go unused; for example, head [TA001, TA002] with line
            // [TB001, TB002, TB003] links TA001=TB001 and TA002=TB002.
            if (lineKeys.size() < headKeys.size() || line == head) continue;
            TLimitedTable::THead link{head, {}};
            for (std::size_t k = 0; k < headKeys.size(); ++k)
                link.keys.emplace_back(headKeys[k], lineKeys[k]);
            plan[line].heads.push_back(std::move(link));
        }
    }
    return plan;
}

std::string RowCondition(const TRowLimitPlan& plan, const std::string& table, const TPermittedTest& permitted,
                         const std::function<std::string(const std::string& table)>& head) {
    return Condition(plan, table, permitted, head, 0);
}

// A kind absent from limits gives "", so only the user's own kinds restrict rows. Example for
// patterns ["A%"]: "(T.C IS NULL OR TRIM(T.C) = '' OR TRIM(T.C) GLOB 'A*')".
std::map<std::string, std::string> UserRowConditions(const TRowLimitPlan& plan, const TBaseLimits& limits) {
    std::map<std::string, std::string> conditions;
    if (limits.empty()) return conditions;
    const TPermittedTest permitted = [&limits](const std::string& kind, const std::string& column) {
        const auto patterns = limits.find(kind);
        if (patterns == limits.end()) return std::string();
        std::string test = "(" + column + " IS NULL OR TRIM(" + column + ") = ''";
        for (const std::string& pattern : patterns->second)
            test += " OR TRIM(" + column + ") GLOB " + SqlLiteral(GlobPattern(pattern));
        return test + ")";
    };
    // A head is read through its own view, which the temporary schema gives for its name.
    const auto head = [](const std::string& table) { return table; };
    // This covers line tables too, whose only limit may be an EXISTS on a limited head.
    for (const auto& entry : plan) {
        std::string condition = RowCondition(plan, entry.first, permitted, head);
        if (!condition.empty()) conditions.emplace(entry.first, std::move(condition));
    }
    return conditions;
}

// Example: tokens {"IPSTG:AMOUNT", "PURTD:PRICE"} with limits {CUST: ["A%"]} give sees
// "IPSTG:AMOUNT,PURTD:PRICE" and base_limits {"CUST":["A%"]}. Empty limits give "{}", which
// ztrq_unlimited(NULL) reads as limited in nothing.
std::map<std::string, std::string> UserReadingSettings(const TBaseLimits& limits,
                                                       const std::set<std::string>& seen) {
    std::string sees;
    for (const std::string& token : seen)
        sees += (sees.empty() ? "" : ",") + token;
    std::string json;
    for (const auto& [kind, patterns] : limits) {
        std::string list;
        for (const std::string& pattern : patterns)
            list += (list.empty() ? "" : ",") + JsonText(LikePattern(pattern));
        json += (json.empty() ? "" : ",") + JsonText(kind) + ":[" + list + "]";
    }
    return {{kSeesSetting, sees}, {kBaseLimitsSetting, "{" + json + "}"}};
}

// Code page 65001 is UTF-8 already, so the limits are returned unchanged. Any other code page has
// each pattern converted, and kinds are kept as they are.
TBaseLimits Utf8Limits(const TBaseLimits& limits, int codePage) {
    if (codePage == 65001) return limits;
    TBaseLimits utf8;
    for (const auto& [kind, patterns] : limits) {
        std::vector<std::string>& converted = utf8[kind];
        for (const std::string& pattern : patterns)
            converted.push_back(AnsiToUtf8(pattern, codePage));
    }
    return utf8;
}
