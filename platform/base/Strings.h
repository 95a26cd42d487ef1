// String lists: TStrings (the abstract list) and TStringList (the list that holds its strings).
//
// Indexes are 0-based. A bad index raises EStringListError "List index out of bounds (n)".
//
// Line breaks. Text writes each string followed by "\n" (the line break on this system); reading Text
// (and LoadFromFile) accepts "\r\n", "\n" and "\r" alike, and a break at the very end adds no empty
// string.
//
// CommaText and DelimitedText. Writing joins the strings with Delimiter (',' for CommaText); a string
// that contains QuoteChar, the Delimiter or (unless StrictDelimiter) a character up to ' ' is quoted
// with QuoteChar, inner quote characters doubled; a list holding one empty string gives two quote
// characters. Reading splits on Delimiter and, unless StrictDelimiter, on runs of characters up to
// ' ' outside quotes; a quoted part has its doubled quote characters made single; a delimiter at the
// very end adds an empty string. The scan steps over double-byte characters whole (ANSI code page), so
// a trail byte is never taken for a delimiter.
//
// Comparisons. CaseSensitive is false by default: comparisons then ignore the case of ASCII letters
// (the bytes of double-byte characters are compared as they are); with CaseSensitive the bytes are
// compared as they are. Sorting and Find order by that comparison.
//
// Name=value lines. Names(i) is the part before the first NameValueSeparator ('='), "" when there is
// none; ValueFromIndex(i) the part after it, "" when there is none. Values(name) reads the value of the
// first line with that name; SetValue(name, "") deletes that line, SetValue(name, v) replaces or adds it
// (on a sorted list the line moves to its sorted place).
#pragma once

#include <functional>
#include <vector>

#include "platform/base/SysTypes.h"

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings;
class TStringList;

// Comparison of ANSI texts the way the string lists compare (see the header comment).
namespace StringsText {
// <0, 0 or >0.
int Compare(const AnsiString& a, const AnsiString& b, bool caseSensitive);
inline bool Same(const AnsiString& a, const AnsiString& b, bool caseSensitive = false) {
    return Compare(a, b, caseSensitive) == 0;
}
// Index of the first `what` in s, stepping over double-byte characters whole; npos when none.
std::size_t FindChar(const AnsiString& s, char what, std::size_t from = 0);
}  // namespace StringsText

class TStrings {
  public:
    using TNotifyEvent = std::function<void(TStrings& sender)>;

    TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;
    virtual ~TStrings() = default;

    // --- The storage (implemented by descendants) -------------------------------------------------
    virtual int Count() const = 0;
    virtual const AnsiString& Strings(int index) const = 0;
    virtual void SetStrings(int index, const AnsiString& s);
    virtual void* Objects(int index) const = 0;
    virtual void SetObjects(int index, void* object) = 0;
    virtual void Insert(int index, const AnsiString& s);
    virtual void InsertObject(int index, const AnsiString& s, void* object) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual void Exchange(int index1, int index2);
    // <0, 0 or >0; without case unless a descendant says otherwise.
    virtual int CompareStrings(const AnsiString& a, const AnsiString& b) const;

    const AnsiString& operator[](int index) const { return Strings(index); }

    // --- Adding and finding -------------------------------------------------------------------------
    virtual int Add(const AnsiString& s);
    virtual int AddObject(const AnsiString& s, void* object);
    void Append(const AnsiString& s) { Add(s); }
    void AddStrings(const TStrings& strings);
    void AddStrings(const std::vector<AnsiString>& strings);
    // Replaces the contents (strings and objects) with those of source.
    virtual void Assign(const TStrings& source);
    virtual int IndexOf(const AnsiString& s) const;
    virtual int IndexOfName(const AnsiString& name) const;
    int IndexOfObject(const void* object) const;
    // Moves the string (and its object) from curIndex to newIndex.
    virtual void Move(int curIndex, int newIndex);
    bool Equals(const TStrings& other) const;
    std::vector<AnsiString> ToVector() const;

    // --- Texts --------------------------------------------------------------------------------------
    AnsiString Text() const;
    void SetText(const AnsiString& text);
    AnsiString CommaText() const;
    void SetCommaText(const AnsiString& text);
    AnsiString DelimitedText() const;
    void SetDelimitedText(const AnsiString& text);
    char Delimiter() const { return delimiter_; }
    void SetDelimiter(char c) { delimiter_ = c; }
    char QuoteChar() const { return quoteChar_; }
    void SetQuoteChar(char c) { quoteChar_ = c; }
    bool StrictDelimiter() const { return strictDelimiter_; }
    void SetStrictDelimiter(bool on) { strictDelimiter_ = on; }

    // --- Name=value lines ---------------------------------------------------------------------------
    char NameValueSeparator() const { return nameValueSeparator_; }
    void SetNameValueSeparator(char c) { nameValueSeparator_ = c; }
    AnsiString Names(int index) const;
    AnsiString ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const AnsiString& value);
    AnsiString Values(const AnsiString& name) const;
    void SetValue(const AnsiString& name, const AnsiString& value);

    // --- Files (bytes as they are) ------------------------------------------------------------------
    // Raises EInOutError naming the file when it cannot be read or written.
    void LoadFromFile(const AnsiString& fileName);
    void SaveToFile(const AnsiString& fileName) const;

    // --- Change notification ------------------------------------------------------------------------
    // OnChanging fires before and OnChange after every change, except between BeginUpdate and the
    // matching EndUpdate, which fire them once around the whole batch.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

  protected:
    // Raises EStringListError "List index out of bounds (index)".
    [[noreturn]] static void IndexError(int index);
    // Replaces the string for a name=value write; a sorted list moves it to its sorted place instead
    // of refusing (SetStrings refuses).
    virtual void ReplaceString(int index, const AnsiString& s);
    void CheckIndex(int index, int count) const;
    virtual void SetUpdateState(bool updating);
    void Changing();
    void Changed();

  private:
    int updateCount_ = 0;
    char delimiter_ = ',';
    char quoteChar_ = '"';
    char nameValueSeparator_ = '=';
    bool strictDelimiter_ = false;
};

class TStringList : public TStrings {
  public:
    // Compares the strings at two indexes: <0, 0 or >0.
    using TStringListSortCompare = std::function<int(TStringList& list, int index1, int index2)>;

    TStringList() = default;
    explicit TStringList(const std::vector<AnsiString>& strings) { AddStrings(strings); }

    int Count() const override { return static_cast<int>(items_.size()); }
    const AnsiString& Strings(int index) const override;
    // Refused on a sorted list (EStringListError "Operation not allowed on sorted list").
    void SetStrings(int index, const AnsiString& s) override;
    void* Objects(int index) const override;
    void SetObjects(int index, void* object) override;
    // Refused on a sorted list.
    void InsertObject(int index, const AnsiString& s, void* object) override;
    void Delete(int index) override;
    void Clear() override;
    void Exchange(int index1, int index2) override;
    int CompareStrings(const AnsiString& a, const AnsiString& b) const override;

    // On a sorted list the string goes to its place; Duplicates decides what happens to an equal one.
    int AddObject(const AnsiString& s, void* object) override;
    int IndexOf(const AnsiString& s) const override;

    // Binary search of a sorted list: true when found (index = the first equal string); otherwise
    // index = where the string would go. On an unsorted list raises EStringListError.
    bool Find(const AnsiString& s, int& index) const;
    void Sort();
    void CustomSort(const TStringListSortCompare& compare);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }
    bool CaseSensitive() const { return caseSensitive_; }
    // A sorted list is sorted again under the new comparison.
    void SetCaseSensitive(bool caseSensitive);

  protected:
    void ReplaceString(int index, const AnsiString& s) override;

  private:
    struct Item {
        AnsiString text;
        void* object = nullptr;
    };
    void InsertItem(int index, const AnsiString& s, void* object);
    void QuickSort(int left, int right, const TStringListSortCompare& compare);

    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    TDuplicates duplicates_ = dupIgnore;
};
