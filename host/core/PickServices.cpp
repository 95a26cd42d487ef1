/*
 * Runs the host's pick services as modal forms. Each service builds its form in a TPickWindow,
 * sets the language from the options and its own inputs, calls ShowModal, and answers the form's
 * result only on mrOk, otherwise an empty value. The lookup path first turns the 19-element pick
 * request into the server's 11-element request with LookupRequest. ShowLookup then opens the
 * window on a server from LookupServer, signed in when the options give a sign-in, and places it
 * on the start text. GetPhrase2 builds its phrase request directly and reuses ShowLookup.
 */
#include "host/core/PickServices.h"

#include "host/core/PickCalcForm.h"
#include "host/core/PickCharForm.h"
#include "host/core/PickDateForm.h"
#include "host/core/PickErrors.h"
#include "host/core/PickHelp.h"
#include "host/core/PickLookupForm.h"
#include "platform/base/OleAuto.h"
#include "platform/base/SysUtils.h"

namespace {

// LookupRequest refuses any pick request whose element count differs from this, whatever its low
// bound.
constexpr int kPickRequestSize = 19;
constexpr const char* kLookupServerProgId = "KivrelS.Class1";

// Frees a pick form however the window ends.
template <class TFormClass>
class TPickWindow {
  public:
    // The form has no owner, so only this destructor frees it, including when ShowModal or Open
    // throws. Copying is deleted so that Free runs once.
    TPickWindow() : form_(new TFormClass(nullptr)) {}
    ~TPickWindow() { form_->Free(); }
    TPickWindow(const TPickWindow&) = delete;
    TPickWindow& operator=(const TPickWindow&) = delete;
    TFormClass* operator->() const { return form_; }

  private:
    TFormClass* form_;
};

Variant Element(const Variant& request, int index) {
    // Indexes from the array's own low bound, so index 4 of an array bounded 1..19 reads
    // request[5].
    return request[VarArrayLowBound(request, 1) + index];
}

AnsiString ElementText(const Variant& request, int index, const char* what) {
    const Variant value = Element(request, index);
    // A nested array is refused with the element's name and index, because these elements become
    // plain text.
    if (VarIsArray(value))
        throw EPickError(AnsiString("The pick request's ") + what + " (element " + IntToStr(index) +
                         ") must be a single value");
    return VarToStr(value);
}

bool ElementFlag(const Variant& value) {
    // Empty is false. A string is true unless it trims to "" or "0", so " 0 " is false and "N" is
    // true. Other values go through AsBoolean.
    if (VarIsClear(value)) return false;
    if (VarIsStr(value)) return Trim(VarToStr(value)) != "" && Trim(VarToStr(value)) != "0";
    return value.AsBoolean();
}

}  // namespace

TPickServices::TPickServices(TPickServicesOptions options) : options_(std::move(options)) {}

Variant TPickServices::LookupServer() const {
    // Without a lookupServer option, every window creates its own OLE object.
    Variant server = options_.lookupServer ? options_.lookupServer() : CreateOleObject(kLookupServerProgId);
    const Variant signIn = options_.signIn ? options_.signIn() : Variant();
    // Connect is called only when a sign-in is given; otherwise the object asks unsigned.
    if (!VarIsEmpty(signIn)) server.Exec("Connect", {signIn});
    return server;
}

AnsiString TPickServices::Language() const {
    // For example " eng " becomes "ENG"; an unset or blank language falls back to CHS.
    const AnsiString language = options_.language ? UpperCase(Trim(options_.language())) : AnsiString();
    return language.empty() ? AnsiString("CHS") : language;
}

Variant TPickServices::LookupRequest(const Variant& pickRequest) {
    // For example, bounds 1..19 give 1 + 19 - 1 = 19 elements and pass.
    if (!VarIsArray(pickRequest) ||
        VarArrayHighBound(pickRequest, 1) - VarArrayLowBound(pickRequest, 1) + 1 != kPickRequestSize)
        throw EPickError("The lookup window needs a 19-element pick request");
    const AnsiString kind = Trim(ElementText(pickRequest, 0, "kind"));
    if (kind.empty()) throw EPickError("The pick request names no lookup kind");
    // Kind and sub-kind are trimmed text. Elements 2 and 10 pass through as they are, so they may
    // be arrays. Elements 6 and 14 must be single values and go as text. The other slots are
    // fixed.
    return VarArrayOf(
        {Variant(kind), Variant(Trim(ElementText(pickRequest, 1, "sub-kind"))), Element(pickRequest, 2),
         Variant(1), Variant(""), Variant(ElementText(pickRequest, 6, "database")), Element(pickRequest, 10),
         Variant(""), Variant(""), Variant(""), Variant(ElementText(pickRequest, 14, "BaseLimited"))});
}

Variant TPickServices::ShowLookup(const Variant& lookupRequest, bool multiSelect,
                                  const AnsiString& startText) {
    TPickWindow<TPickLookupForm> form;
    form->Open(LookupServer(), lookupRequest, Language(), multiSelect);
    // The result of Locate is ignored: when no row starts with the text, the window stays on its
    // first row.
    form->Locate(startText);
    return form->ShowModal() == mrOk ? form->Picked() : Variant();
}

Variant TPickServices::F2GetData(const Variant& request) {
    // The shape is checked here before elements 9 and 4 are read.
    const Variant lookup = LookupRequest(request);
    return ShowLookup(lookup, ElementFlag(Element(request, 9)), ElementText(request, 4, "start text"));
}

AnsiString TPickServices::ShowInputDay(bool rocYear, const AnsiString& date, const AnsiString&) {
    TPickWindow<TPickDateForm> form;
    form->SetLanguage(Language());
    form->SetRocYear(rocYear);
    form->SetDate(date);
    return form->ShowModal() == mrOk ? form->DateText() : AnsiString();
}

int TPickServices::GetPhrase2(const AnsiString& user, const AnsiString&, HWND, AnsiString& text) {
    const AnsiString database = options_.database ? options_.database() : AnsiString();
    // The key values are a one-element array holding the user, the database comes from the
    // options, and the last slot is "N".
    const Variant request =
        VarArrayOf({Variant("PHRASE"), Variant("01"), VarArrayOf({Variant(user)}), Variant(1), Variant(""),
                    Variant(database), Variant(), Variant(""), Variant(""), Variant(""), Variant("N")});
    const Variant picked = ShowLookup(request, false, text);
    // A non-array answer means the window was cancelled, and text is left as it was.
    if (!VarIsArray(picked)) return -1;
    // Single selection answers one row; its first returned value becomes the phrase.
    const Variant row = picked[VarArrayLowBound(picked, 1)];
    text = VarToStr(row[VarArrayLowBound(row, 1)]);
    return 0;
}

Variant TPickServices::ShowCharaters(const AnsiString&, const AnsiString&, int& value, bool flag,
                                     const AnsiString&) {
    TPickWindow<TPickCharForm> form;
    form->SetLanguage(Language());
    form->SetPage(value);
    form->SetCollect(flag);
    const bool picked = form->ShowModal() == mrOk;
    // The page is read back whether or not the user confirmed.
    value = form->Page();
    return picked ? VarArrayOf({Variant(form->Picked())}) : Variant();
}

void TPickServices::CallHelp(const AnsiString& system, const AnsiString& helpId) {
    THelpOptions help;
    help.folder = options_.helpFolder;
    help.open = options_.openHelp;
    // Going through Language keeps the CHS default and upper-casing the same for the help topic.
    help.language = [this] { return Language(); };
    ShowHelpTopic(help, system, helpId);
}

AnsiString TPickServices::GetCalcValue(const AnsiString& text, HWND) {
    TPickWindow<TPickCalcForm> form;
    form->SetLanguage(Language());
    form->SetExpression(text);
    return form->ShowModal() == mrOk ? form->ResultText() : AnsiString();
}
