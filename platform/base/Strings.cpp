/*
 * Implements the string lists declared in Strings.h and the byte-level helpers they share. Every
 * scan moves through the text with StepAt, so the bytes of a double-byte character are passed over
 * whole and never tested as quotes, delimiters or letters. TStrings builds texts, name=value
 * access, moves and bulk adds from the storage methods a descendant supplies. It wraps multi-step
 * edits in BeginUpdate/EndUpdate so listeners hear one OnChanging/OnChange pair. TStringList keeps
 * items in a vector and, when sorted, holds them in CompareStrings order: AddObject and IndexOf go
 * through the binary search in Find, and positional edits are refused.
 */
#include "platform/base/Strings.h"

#include <utility>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"

namespace {

// Text writes this after every string, the last one included: {"a","b"} gives "a\nb\n", which
// SetText reads back as two strings.
constexpr const char* kLineBreak = "\n";

unsigned char U8(char c) {
    return static_cast<unsigned char>(c);
}

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length of the character at pos (double-byte characters count 2), at least 1 inside the text.
std::size_t StepAt(const AnsiString& s, std::size_t pos) {
    // A zero from CharLength becomes 1, so every loop that advances by StepAt always moves
    // forward.
    const std::size_t n = CharLength(s, pos);
    return n == 0 ? 1 : n;
}

// Wraps s in quote and doubles each single-byte quote inside: a"b with '"' becomes "a""b".
AnsiString QuoteText(const AnsiString& s, char quote) {
    AnsiString result(1, quote);
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = StepAt(s, i);
        if (n == 1 && s[i] == quote) result.push_back(quote);
        result.append(s, i, n);
        i += n;
    }
    result.push_back(quote);
    return result;
}

// Reads the quoted part that starts at pos (on the quote character): doubled quotes become one. An
// unterminated part runs to the end of the text. Returns the position after the closing quote.
std::size_t ExtractQuoted(const AnsiString& s, std::size_t pos, char quote, AnsiString& out) {
    // Example: for "a""b"c starting at 0, out becomes a"b and the returned position is 6, on the
    // c.
    out.clear();
    std::size_t i = pos + 1;
    while (i < s.size()) {
        const std::size_t n = StepAt(s, i);
        if (n == 1 && s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                out.push_back(quote);
                i += 2;
                continue;
            }
            return i + 1;
        }
        out.append(s, i, n);
        i += n;
    }
    return i;
}

bool IsBlank(char c, bool strict) {
    // Only bytes 1 to 32 are blanks, and none at all in strict mode; a zero byte is never skipped
    // as a blank.
    return !strict && U8(c) >= 1 && U8(c) <= ' ';
}

AnsiString JoinDelimited(const TStrings& list, char delimiter, char quote, bool strict) {
    const int count = list.Count();
    // Written unquoted, a lone empty string would give an empty text, which SplitDelimited reads
    // back as no strings at all; two quote characters read back as one empty string.
    if (count == 1 && list[0].empty()) return AnsiString(2, quote);
    AnsiString result;
    for (int i = 0; i < count; ++i) {
        const AnsiString& s = list[i];
        bool needsQuotes = false;
        for (std::size_t p = 0; p < s.size() && !needsQuotes; p += StepAt(s, p)) {
            const char c = s[p];
            // A zero byte, the quote, the delimiter or (non-strict) any byte up to a space forces
            // quoting, because the reader would otherwise split or trim the string there.
            needsQuotes = c == '\0' || c == quote || c == delimiter || (!strict && U8(c) <= ' ');
        }
        if (i > 0) result.push_back(delimiter);
        result += needsQuotes ? QuoteText(s, quote) : s;
    }
    return result;
}

void SplitDelimited(TStrings& list, const AnsiString& text, char delimiter, char quote, bool strict) {
    list.BeginUpdate();
    try {
        list.Clear();
        const std::size_t n = text.size();
        std::size_t p = 0;
        while (p < n && IsBlank(text[p], strict))
            ++p;
        // Example, non-strict with ',': "a, b," gives a, then the comma and blank are skipped,
        // then b; the final comma is the last byte, so an empty string is added: {a, b, ""}.
        while (p < n) {
            AnsiString part;
            if (text[p] == quote) {
                p = ExtractQuoted(text, p, quote, part);
            } else {
                const std::size_t start = p;
                while (p < n && text[p] != delimiter && (strict || U8(text[p]) > ' '))
                    p += StepAt(text, p);
                // A step over a double-byte character can end past the text; this keeps substr
                // inside it.
                if (p > n) p = n;
                part = text.substr(start, p - start);
            }
            list.Add(part);
            while (p < n && IsBlank(text[p], strict))
                ++p;
            // Only one delimiter is consumed per part, so ",," reads as three empty strings.
            if (p < n && text[p] == delimiter) {
                if (p + 1 == n) list.Add(AnsiString());
                ++p;
                while (p < n && IsBlank(text[p], strict))
                    ++p;
            }
        }
    } catch (...) {
        // EndUpdate must run on failure too, or the update count would stay raised and no later
        // change would notify.
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}

}  // namespace

// --- StringsText --------------------------------------------------------------------------------------

int StringsText::Compare(const AnsiString& a, const AnsiString& b, bool caseSensitive) {
    if (caseSensitive) {
        const int c = a.compare(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Fold only single-byte characters: a trail byte of a double-byte character may look like a letter.
    std::size_t nextA = 0, nextB = 0;
    // nextA and nextB hold where the next character of each text starts; a byte at that position
    // is a single or lead byte, any other is a trail byte and is not folded.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        bool singleA = false, singleB = false;
        if (i == nextA) {
            const std::size_t len = StepAt(a, i);
            singleA = len == 1;
            nextA = i + len;
        }
        if (i == nextB) {
            const std::size_t len = StepAt(b, i);
            singleB = len == 1;
            nextB = i + len;
        }
        const unsigned char ca = U8(singleA ? FoldAscii(a[i]) : a[i]);
        const unsigned char cb = U8(singleB ? FoldAscii(b[i]) : b[i]);
        // Example: "ABC" and "abd" fold to abc and abd, differ at the third byte, and give -1.
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // When the common prefix is equal, the shorter text orders first.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::size_t StringsText::FindChar(const AnsiString& s, char what, std::size_t from) {
    // Only bytes at character starts are tested, beginning at from, which is taken as a character
    // start.
    for (std::size_t i = from; i < s.size(); i += StepAt(s, i)) {
        if (s[i] == what) return i;
    }
    return AnsiString::npos;
}

// --- TStrings -----------------------------------------------------------------------------------------

void TStrings::IndexError(int index) {
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TStrings::CheckIndex(int index, int count) const {
    if (index < 0 || index >= count) IndexError(index);
}

void TStrings::SetStrings(int index, const AnsiString& s) {
    // The object is read before Delete discards the item, then reinserted with the new string at
    // the same index.
    void* object = Objects(index);
    BeginUpdate();
    try {
        Delete(index);
        InsertObject(index, s, object);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::ReplaceString(int index, const AnsiString& s) {
    SetStrings(index, s);
}

void TStrings::Insert(int index, const AnsiString& s) {
    InsertObject(index, s, nullptr);
}

void TStrings::Exchange(int index1, int index2) {
    CheckIndex(index1, Count());
    CheckIndex(index2, Count());
    if (index1 == index2) return;
    // The string is copied rather than referenced because the next SetStrings overwrites index1.
    const AnsiString s1 = Strings(index1);
    void* o1 = Objects(index1);
    BeginUpdate();
    SetStrings(index1, Strings(index2));
    SetObjects(index1, Objects(index2));
    SetStrings(index2, s1);
    SetObjects(index2, o1);
    EndUpdate();
}

int TStrings::CompareStrings(const AnsiString& a, const AnsiString& b) const {
    return StringsText::Compare(a, b, false);
}

int TStrings::Add(const AnsiString& s) {
    return AddObject(s, nullptr);
}

int TStrings::AddObject(const AnsiString& s, void* object) {
    const int index = Count();
    InsertObject(index, s, object);
    return index;
}

void TStrings::AddStrings(const TStrings& strings) {
    BeginUpdate();
    try {
        // Read the count once: adding a list to itself adds its strings once.
        const int count = strings.Count();
        for (int i = 0; i < count; ++i)
            AddObject(strings.Strings(i), strings.Objects(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::AddStrings(const std::vector<AnsiString>& strings) {
    BeginUpdate();
    try {
        for (const AnsiString& s : strings)
            Add(s);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::Assign(const TStrings& source) {
    // Self-assignment would clear the source before copying from it, so it does nothing.
    if (&source == this) return;
    BeginUpdate();
    try {
        Clear();
        // The text settings are copied; OnChange and OnChanging stay this list's own.
        delimiter_ = source.delimiter_;
        quoteChar_ = source.quoteChar_;
        nameValueSeparator_ = source.nameValueSeparator_;
        strictDelimiter_ = source.strictDelimiter_;
        AddStrings(source);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TStrings::IndexOf(const AnsiString& s) const {
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        // The comparison goes through the virtual CompareStrings, so TStringList's CaseSensitive
        // applies here.
        if (CompareStrings(Strings(i), s) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfName(const AnsiString& name) const {
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        const AnsiString& s = Strings(i);
        const std::size_t sep = StringsText::FindChar(s, nameValueSeparator_);
        // Lines without the separator never match, even when name is empty.
        if (sep != AnsiString::npos && CompareStrings(s.substr(0, sep), name) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const void* object) const {
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        if (Objects(i) == object) return i;
    }
    return -1;
}

void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    CheckIndex(curIndex, Count());
    CheckIndex(newIndex, Count());
    const AnsiString s = Strings(curIndex);
    void* object = Objects(curIndex);
    BeginUpdate();
    try {
        // newIndex counts positions after the removal: Move(0, 2) on {a, b, c} gives {b, c, a}.
        Delete(curIndex);
        InsertObject(newIndex, s, object);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

bool TStrings::Equals(const TStrings& other) const {
    const int count = Count();
    if (count != other.Count()) return false;
    for (int i = 0; i < count; ++i) {
        // Bytes are compared as they are, ignoring CaseSensitive; objects are not compared.
        if (Strings(i) != other.Strings(i)) return false;
    }
    return true;
}

std::vector<AnsiString> TStrings::ToVector() const {
    std::vector<AnsiString> result;
    const int count = Count();
    result.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        result.push_back(Strings(i));
    return result;
}

AnsiString TStrings::Text() const {
    AnsiString result;
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        result += Strings(i);
        result += kLineBreak;
    }
    return result;
}

void TStrings::SetText(const AnsiString& text) {
    BeginUpdate();
    try {
        Clear();
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t end = text.find_first_of("\r\n", pos);
            if (end == AnsiString::npos) {
                Add(text.substr(pos));
                break;
            }
            Add(text.substr(pos, end - pos));
            // A \r directly followed by \n counts as one break, a lone \r or \n as one each;
            // "a\r\nb\n" gives {a, b}, since a break at the end finishes the loop without adding
            // an empty string.
            pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

AnsiString TStrings::CommaText() const {
    return JoinDelimited(*this, ',', '"', false);
}

void TStrings::SetCommaText(const AnsiString& text) {
    SplitDelimited(*this, text, ',', '"', false);
}

AnsiString TStrings::DelimitedText() const {
    return JoinDelimited(*this, delimiter_, quoteChar_, strictDelimiter_);
}

void TStrings::SetDelimitedText(const AnsiString& text) {
    SplitDelimited(*this, text, delimiter_, quoteChar_, strictDelimiter_);
}

AnsiString TStrings::Names(int index) const {
    const AnsiString& s = Strings(index);
    const std::size_t sep = StringsText::FindChar(s, nameValueSeparator_);
    return sep == AnsiString::npos ? AnsiString() : s.substr(0, sep);
}

AnsiString TStrings::ValueFromIndex(int index) const {
    const AnsiString& s = Strings(index);
    const std::size_t sep = StringsText::FindChar(s, nameValueSeparator_);
    return sep == AnsiString::npos ? AnsiString() : s.substr(sep + 1);
}

AnsiString TStrings::Values(const AnsiString& name) const {
    const int index = IndexOfName(name);
    return index < 0 ? AnsiString() : ValueFromIndex(index);
}

void TStrings::SetValueFromIndex(int index, const AnsiString& value) {
    // An empty value deletes the line instead of leaving "name=" behind.
    if (value.empty()) {
        Delete(index);
        return;
    }
    // ReplaceString lets a sorted TStringList move the line instead of refusing it.
    ReplaceString(index, Names(index) + nameValueSeparator_ + value);
}

void TStrings::SetValue(const AnsiString& name, const AnsiString& value) {
    const int index = IndexOfName(name);
    if (value.empty()) {
        if (index >= 0) Delete(index);
        return;
    }
    const AnsiString line = name + nameValueSeparator_ + value;
    if (index < 0) {
        Add(line);
    } else {
        ReplaceString(index, line);
    }
}

void TStrings::LoadFromFile(const AnsiString& fileName) {
    SetText(ReadFileBytes(fileName));
}

void TStrings::SaveToFile(const AnsiString& fileName) const {
    WriteFileBytes(fileName, Text());
}

void TStrings::BeginUpdate() {
    // Changing fires before the counter rises, while it still sees zero; EndUpdate lowers the
    // counter before Changed fires for the same reason.
    if (updateCount_ == 0) SetUpdateState(true);
    ++updateCount_;
}

void TStrings::EndUpdate() {
    if (updateCount_ == 0) return;  // an unmatched EndUpdate has nothing to end
    --updateCount_;
    if (updateCount_ == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool updating) {
    if (updating) {
        Changing();
    } else {
        Changed();
    }
}

void TStrings::Changing() {
    // Suppressed inside a batch; BeginUpdate and EndUpdate call these at its edges, when the count
    // is zero.
    if (updateCount_ == 0 && OnChanging) OnChanging(*this);
}

void TStrings::Changed() {
    if (updateCount_ == 0 && OnChange) OnChange(*this);
}

// --- TStringList --------------------------------------------------------------------------------------

namespace {
[[noreturn]] void SortedListError() {
    throw EStringListError("Operation not allowed on sorted list");
}
}  // namespace

const AnsiString& TStringList::Strings(int index) const {
    CheckIndex(index, Count());
    return items_[static_cast<std::size_t>(index)].text;
}

void TStringList::SetStrings(int index, const AnsiString& s) {
    // Overwriting in place could break the order, so a sorted list refuses; name=value writes go
    // through ReplaceString instead.
    if (sorted_) SortedListError();
    CheckIndex(index, Count());
    Changing();
    items_[static_cast<std::size_t>(index)].text = s;
    Changed();
}

void TStringList::ReplaceString(int index, const AnsiString& s) {
    if (!sorted_) {
        SetStrings(index, s);
        return;
    }
    // A sorted list keeps its order: the string leaves its place and goes to the new one.
    void* object = Objects(index);
    BeginUpdate();
    try {
        Delete(index);
        AddObject(s, object);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void* TStringList::Objects(int index) const {
    CheckIndex(index, Count());
    return items_[static_cast<std::size_t>(index)].object;
}

void TStringList::SetObjects(int index, void* object) {
    CheckIndex(index, Count());
    Changing();
    items_[static_cast<std::size_t>(index)].object = object;
    Changed();
}

void TStringList::InsertObject(int index, const AnsiString& s, void* object) {
    if (sorted_) SortedListError();
    // index may equal Count, which appends.
    if (index < 0 || index > Count()) IndexError(index);
    InsertItem(index, s, object);
}

void TStringList::InsertItem(int index, const AnsiString& s, void* object) {
    Changing();
    items_.insert(items_.begin() + index, Item{s, object});
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index, Count());
    Changing();
    items_.erase(items_.begin() + index);
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list is no change and fires no events.
    if (items_.empty()) return;
    Changing();
    items_.clear();
    Changed();
}

void TStringList::Exchange(int index1, int index2) {
    CheckIndex(index1, Count());
    CheckIndex(index2, Count());
    Changing();
    // Swaps whole items, so each string keeps its object; a sorted list is not checked here.
    std::swap(items_[static_cast<std::size_t>(index1)], items_[static_cast<std::size_t>(index2)]);
    Changed();
}

int TStringList::CompareStrings(const AnsiString& a, const AnsiString& b) const {
    return StringsText::Compare(a, b, caseSensitive_);
}

int TStringList::AddObject(const AnsiString& s, void* object) {
    int index = Count();
    // Find runs only on a sorted list, which also spares it the exception it raises otherwise. It
    // leaves index at the first equal string or at the insertion place; an unsorted list appends
    // at Count. With dupAccept, the new string goes before its equals.
    if (sorted_ && Find(s, index)) {
        if (duplicates_ == dupIgnore) return index;
        if (duplicates_ == dupError) throw EStringListError("String list does not allow duplicates");
    }
    InsertItem(index, s, object);
    return index;
}

int TStringList::IndexOf(const AnsiString& s) const {
    if (!sorted_) return TStrings::IndexOf(s);
    int index = 0;
    return Find(s, index) ? index : -1;
}

bool TStringList::Find(const AnsiString& s, int& index) const {
    if (!sorted_) throw EStringListError("Find needs a sorted list");
    int low = 0;
    int high = Count() - 1;
    bool found = false;
    while (low <= high) {
        // Writing low + (high - low) / 2 keeps the sum of the bounds from overflowing.
        const int mid = low + (high - low) / 2;
        const int c = CompareStrings(items_[static_cast<std::size_t>(mid)].text, s);
        if (c < 0) {
            low = mid + 1;
        } else {
            // On a match, the search keeps narrowing to the left, so low ends on the first equal
            // string: finding b in {a, b, b, c} gives index 1.
            high = mid - 1;
            if (c == 0) found = true;
        }
    }
    index = low;
    return found;
}

void TStringList::Sort() {
    CustomSort([](TStringList& list, int i, int j) {
        return list.CompareStrings(list.items_[static_cast<std::size_t>(i)].text,
                                   list.items_[static_cast<std::size_t>(j)].text);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
    // A list already marked sorted is left alone, which is why SetSorted and SetCaseSensitive sort
    // while sorted_ is false. One Changing/Changed pair covers the whole sort, since QuickSort
    // swaps items_ directly.
    if (sorted_ || Count() < 2) return;
    Changing();
    QuickSort(0, Count() - 1, compare);
    Changed();
}

void TStringList::QuickSort(int left, int right, const TStringListSortCompare& compare) {
    // Hoare partition around the middle item, following the pivot as it is exchanged. The scans are
    // bounded by the range, so an inconsistent compare function cannot run outside the list.
    int i = 0;
    do {
        i = left;
        int j = right;
        int pivot = left + (right - left) / 2;
        do {
            while (i < right && compare(*this, i, pivot) < 0)
                ++i;
            while (j > left && compare(*this, j, pivot) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    std::swap(items_[static_cast<std::size_t>(i)], items_[static_cast<std::size_t>(j)]);
                // The pivot is an index, so when its item is swapped the index follows it: with
                // pivot 2, swapping items 2 and 5 makes pivot 5, and later comparisons still use
                // the same item.
                if (pivot == i) {
                    pivot = j;
                } else if (pivot == j) {
                    pivot = i;
                }
                ++i;
                --j;
            }
        } while (i <= j);
        // The left part is sorted by recursion and the right part by the next pass of the outer
        // loop.
        if (left < j) QuickSort(left, j, compare);
        left = i;
    } while (i < right);
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    // Sort runs while sorted_ is still false; otherwise CustomSort would return at once.
    if (sorted) Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
    if (caseSensitive == caseSensitive_) return;
    caseSensitive_ = caseSensitive;
    if (sorted_) {
        // sorted_ is cleared for the call so that CustomSort does not skip it, then restored.
        sorted_ = false;
        Sort();
        sorted_ = true;
    }
}
