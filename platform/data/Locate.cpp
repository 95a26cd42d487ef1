// TDataSet: Locate, Lookup and filters.
#include "platform/base/SysUtils.h"
#include "platform/data/DataSet.h"

namespace {

// Null and Empty are treated alike for key matching.
bool IsClear(const Variant& v) {
    return v.IsNull() || v.IsEmpty();
}

// True when a record's value matches a key value under the options.
bool KeyMatches(const TField* field, const Variant& value, const Variant& key, TLocateOptions options) {
    // Two clear values match each other, and a clear value never matches a non-clear one. So a
    // Null key finds the first record whose field is Null or Empty.
    if (IsClear(key) || IsClear(value)) return IsClear(key) && IsClear(value);
    // The text path is taken when either the key is a string or the field holds text, so a string
    // key on a numeric field is compared as text.
    bool text = VarIsStr(key) || field->DataType() == ftString || field->DataType() == ftFixedChar ||
                field->DataType() == ftWideString || field->DataType() == ftMemo;
    if (!text) return VarCompareValue(value, key) == vrEqual;
    AnsiString v = value.AsString();
    AnsiString k = key.AsString();
    if (options.Contains(loCaseInsensitive)) {
        v = AnsiUpperCase(v);
        k = AnsiUpperCase(k);
    }
    // Partial matching is a prefix test: key "AB" matches "ABC" and "AB". An empty text key
    // matches every non-clear value.
    if (options.Contains(loPartialKey)) return v.compare(0, k.size(), k) == 0;
    return v == k;
}

}  // namespace

// Splits on ';', trims each part and skips empty parts, so "A; ;B;" gives A and B. The loop runs
// while start <= size so the part after the last ';' is read, ending with start at size+1. An
// empty or all-separator list raises.
std::vector<TField*> TDataSet::ParseFieldList(const AnsiString& names) const {
    std::vector<TField*> fields;
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t end = names.find(';', start);
        if (end == AnsiString::npos) end = names.size();
        AnsiString name = Trim(names.substr(start, end - start));
        if (!name.empty()) fields.push_back(FieldByName(name));
        start = end + 1;
    }
    if (fields.empty()) DatabaseError("No fields given", this);
    return fields;
}

// One field takes a scalar key, while several fields need a one-dimensional array with exactly one
// element per field, paired by position from the low bound. A linear scan of view_ returns the
// first row where every field matches, or -1.
int TDataSet::FindRecord(const std::vector<TField*>& fields, const Variant& values,
                         TLocateOptions options) const {
    std::vector<Variant> keys;
    if (fields.size() == 1 && !values.IsArray()) {
        keys.push_back(values);
    } else {
        if (!values.IsArray() || VarArrayDimCount(values) != 1)
            DatabaseError("Locate on several fields needs an array of values", this);
        int lo = VarArrayLowBound(values, 1);
        int hi = VarArrayHighBound(values, 1);
        if (hi - lo + 1 != static_cast<int>(fields.size()))
            DatabaseError("The number of values does not match the number of fields", this);
        for (int i = lo; i <= hi; ++i)
            keys.push_back(values[i]);
    }
    EnsureView();
    for (std::size_t r = 0; r < view_.size(); ++r) {
        bool all = true;
        for (std::size_t i = 0; all && i < fields.size(); ++i)
            all = KeyMatches(fields[i], ValueOf(view_[r], fields[i]), keys[i], options);
        if (all) return static_cast<int>(r);
    }
    return -1;
}

// Fetches all remaining records first, so the search covers the whole dataset, not only what is
// loaded. BeforeScroll fires even when nothing is found, and then the position stays.
bool TDataSet::Locate(const AnsiString& keyFields, const Variant& keyValues, TLocateOptions options) {
    CheckBrowseMode();
    std::vector<TField*> fields = ParseFieldList(keyFields);
    while (FetchMore()) {
    }
    Fire(BeforeScroll);
    int found = FindRecord(fields, keyValues, options);
    if (found < 0) return false;
    int before = pos_;
    SetViewPosition(found);
    bof_ = eof_ = false;
    // Passes the signed distance moved: going from 3 to 10 passes 7.
    AfterNavigate(found - before, true);
    return true;
}

// Same search as Locate with no options (exact, case-sensitive), but the position and events are
// left alone. One result field gives its value, several give an array indexed from 0, and no match
// gives Null.
Variant TDataSet::Lookup(const AnsiString& keyFields, const Variant& keyValues,
                         const AnsiString& resultFields) {
    CheckBrowseMode();
    std::vector<TField*> keys = ParseFieldList(keyFields);
    std::vector<TField*> results = ParseFieldList(resultFields);
    while (FetchMore()) {
    }
    int found = FindRecord(keys, keyValues, {});
    if (found < 0) return Variant::Null();
    const TRecord* r = view_[static_cast<std::size_t>(found)];
    if (results.size() == 1) return ValueOf(r, results[0]);
    Variant out = VarArrayCreate({0, static_cast<int>(results.size()) - 1});
    for (std::size_t i = 0; i < results.size(); ++i)
        out[static_cast<int>(i)] = ValueOf(r, results[i]);
    return out;
}

// --- Filters ----------------------------------------------------------------------------------------------

void TDataSet::CompileFilter() {
    // Cleared first, so a parse error or failed field lookup leaves no stale expression behind.
    filterExpr_.reset();
    filterFields_.clear();
    if (!Active() && state_ != dsOpening) return;
    auto expr = std::make_unique<TFilterExpression>(filterText_);
    // filterFields_ mirrors FieldNames by position, which is what lets the callback in
    // FilterAccepts map index i to a field.
    for (const AnsiString& name : expr->FieldNames())
        filterFields_.push_back(FieldByName(name));
    filterExpr_ = std::move(expr);
}

// A record must pass both the expression and OnFilterRecord; the handler is skipped once the
// expression has rejected it.
bool TDataSet::FilterAccepts(const TRecord& record) const {
    if (!filtered_) return true;
    if (filterExpr_ && !filterExpr_->IsEmpty()) {
        bool ok = filterExpr_->Matches(
            [&](int i) { return StoredValue(&record, filterFields_[static_cast<std::size_t>(i)]); },
            filterOptions_.Contains(foCaseInsensitive), !filterOptions_.Contains(foNoPartialCompare));
        if (!ok) return false;
    }
    if (OnFilterRecord) {
        auto* self = const_cast<TDataSet*>(this);
        TDataSetState saved = state_;
        const TRecord* savedRecord = calcRecord_;
        // During the handler, state_ is dsFilter and calcRecord_ points at the record under test.
        // Both are restored on return and on an exception, which is rethrown.
        self->state_ = dsFilter;
        calcRecord_ = &record;
        bool accept = true;
        try {
            OnFilterRecord(self, accept);
        } catch (...) {
            self->state_ = saved;
            calcRecord_ = savedRecord;
            throw;
        }
        self->state_ = saved;
        calcRecord_ = savedRecord;
        return accept;
    }
    return true;
}

// When active, the new text is parsed into a throwaway expression, so a malformed filter raises
// before filterText_ changes. The view is rebuilt only if filtering is on.
void TDataSet::SetFilter(const AnsiString& filter) {
    if (filter == filterText_) return;
    if (Active()) {
        CheckBrowseMode();
        TFilterExpression check(filter);  // refuse a malformed filter before taking it
        (void)check;
    }
    filterText_ = filter;
    if (Active()) {
        CompileFilter();
        if (filtered_) {
            RefreshView();
            First();
        }
    }
}

// When active, toggling always rebuilds the view and moves to the first record; the compiled
// expression is kept.
void TDataSet::SetFiltered(bool filtered) {
    if (filtered == filtered_) return;
    if (Active()) CheckBrowseMode();
    filtered_ = filtered;
    if (Active()) {
        RefreshView();
        First();
    }
}

// Options are read at evaluation time, so nothing is recompiled; the view is rebuilt only when
// filtering is on.
void TDataSet::SetFilterOptions(TFilterOptions options) {
    if (options == filterOptions_) return;
    if (Active()) CheckBrowseMode();
    filterOptions_ = options;
    if (Active() && filtered_) {
        RefreshView();
        First();
    }
}
