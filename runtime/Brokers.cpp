// TBrokers: connection to the host, the program row, the session and system-parameter lists, and the
// message box entry.
#include "runtime/Brokers.h"

#include <algorithm>
#include <iostream>
#include <mutex>

#include "platform/base/Exceptions.h"
#include "platform/base/OleAuto.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/ui/Dialogs.h"
#include "runtime/Language_Convert.h"

ZTRQ_PUBLISHED(TBrokers) {}

// --- Late-bound calls ------------------------------------------------------------------------------

bool BrokerCall::IsDispatch(const Variant& v) {
    // An automation variant whose interface pointer is null counts as missing, so callers treat it
    // like an absent service.
    return VarType(v) == varDispatch && v.AsDispatch() != nullptr;
}

bool BrokerCall::Invoke(const Variant& object, const AnsiString& member, std::vector<Variant>& args,
                        Variant& result) {
    // Without an object the call reports a missing service and leaves result untouched, so callers
    // keep their empty default.
    if (!IsDispatch(object)) return false;
    try {
        result = object.ExecRef(member, args);
        return true;
    } catch (const EOleMemberNotFound&) {
        // The host's services come in several versions; one that lacks the member is a missing service,
        // which answers its empty value. A member that is there and failed further down is a real error.
        if (object.AsDispatch()->HasMember(member)) throw;
        return false;
    }
}

// --- Owner form ------------------------------------------------------------------------------------

AnsiString IBrokerOwner::BrokerConvertText(int direction, const AnsiString& text) const {
    if (direction == 1) return Big5ToGb(text);
    if (direction == 2) return GbToBig5(text);
    return text;
}

IBrokerOwner* TBrokers::OwnerServices() const {
    // A null owner, or an owner form that does not implement IBrokerOwner, yields null, and each
    // caller then falls back to its default.
    return dynamic_cast<IBrokerOwner*>(Owner());
}

HWND TBrokers::OwnerHandle() {
    if (IBrokerOwner* owner = OwnerServices())
        if (const HWND handle = owner->BrokerWindowHandle()) return handle;
    // The owner component's own handle is the fallback for a zero answer; with no owner component
    // at all the handle is 0.
    return Owner() ? Owner()->WindowHandle() : 0;
}

int TBrokers::ProductIDOr3() const {
    try {
        return GetProductID();
    } catch (const std::exception& e) {
        // A host that cannot tell its product is taken as product 3, the way every caller reads it.
        if (IsSilentAbort(e)) throw;
        return 3;
    }
}

int TBrokers::OwnerProductID() const {
    // The owner form's id wins; otherwise the host's ProductID, or 3 when the host cannot answer.
    int id = 0;
    if (IBrokerOwner* owner = OwnerServices())
        if (owner->BrokerProductID(id)) return id;
    return ProductIDOr3();
}

Byte TBrokers::UIMode() const {
    IBrokerOwner* owner = OwnerServices();
    return owner ? owner->BrokerUIMode() : 0;
}

AnsiString TBrokers::ConvertUIText(const AnsiString& text) const {
    const Byte mode = UIMode();
    // Only modes 1 and 2 are conversion directions; UIMode answers 0 without an owner, so
    // OwnerServices is non-null past this check.
    if (mode != 1 && mode != 2) return text;
    return OwnerServices()->BrokerConvertText(mode, text);
}

// --- Construction and connection -------------------------------------------------------------------

TBrokers::TBrokers(TComponent* owner) : TComponent(owner) {}

TBrokers::~TBrokers() {
    sysInfo_.Clear();
    sessionList_.Clear();
    lookupWindow_ = Variant();
    validator_ = Variant();
    counter_ = Variant();
    host_ = Variant();
}

namespace {

std::mutex& BeepLock() {
    static std::mutex lock;
    return lock;
}

std::function<void()>& BeepHook() {
    static std::function<void()> hook;
    return hook;
}

void Beep() {
    // The hook is copied under the lock and called outside it, so a hook that itself calls
    // SetBeepHook does not block on the non-recursive mutex.
    std::function<void()> hook;
    {
        std::lock_guard guard(BeepLock());
        hook = BeepHook();
    }
    if (hook) {
        hook();
    } else {
        std::cerr << '\a' << std::flush;
    }
}

}  // namespace

std::function<void()> TBrokers::SetBeepHook(std::function<void()> hook) {
    std::lock_guard guard(BeepLock());
    std::function<void()> previous = std::move(BeepHook());
    BeepHook() = std::move(hook);
    return previous;
}

bool TBrokers::AttachServices() {
    if (!BrokerCall::IsDispatch(host_)) return false;
    try {
        // Each entry refers to the member it fills, so the loop writes the fetched object straight
        // into validator_, lookupWindow_ or counter_.
        struct Service {
            Byte bit;
            const char* property;
            Variant& object;
        };
        const Service services[] = {
            {smValidator, "Com_Validator", validator_},
            {smLookup, "Com_Kivrel", lookupWindow_},
            {smCounter, "Com_Counter", counter_},
        };
        for (const Service& s : services) {
            // Services turned off in the mask, or already held, are skipped, so a second call
            // fetches only what is still missing.
            if ((serviceMask_ & s.bit) == 0 || !VarIsClear(s.object)) continue;
            try {
                s.object = host_.Get(s.property);
            } catch (const EOleMemberNotFound&) {
                // A host without this service: it stays missing and its calls answer empty values.
                if (host_.AsDispatch()->HasMember(s.property)) throw;
            }
        }
        // Runs even when some services stayed missing; without the validator the row's check fails
        // and the program name stays empty.
        LoadProgramRow();
        return true;
    } catch (const std::exception& e) {
        // The form carries on without the host's services; the beeps tell the user something is wrong.
        if (IsSilentAbort(e)) throw;
        for (int i = 0; i < 3; ++i)
            Beep();
        return false;
    }
}

void TBrokers::LoadProgramRow() {
    // Only the name is reset here; when the row cannot be read the other program fields keep
    // whatever they held before.
    programName_.clear();
    Variant row;
    if (!CheckValue("ADMMB", "06", row, VarArrayOf({programCode_, databaseName_}))) return;
    if (!VarIsArray(row) || VarArrayDimCount(row) != 1) return;
    const int lo = VarArrayLowBound(row, 1);
    // Example: bounds 0 to 8 give count 9, so elements 9 and 10 read as empty and the code-page
    // and language overrides below change nothing.
    const int count = VarArrayHighBound(row, 1) - lo + 1;
    if (count <= 0) return;
    // A short row leaves the texts it lacks empty.
    auto element = [&](int i) { return i < count ? VarToStr(row[lo + i]) : AnsiString(); };
    programName_ = element(0);
    printProgram_ = element(1);
    txnSetting1_ = element(2);
    txnSetting2_ = element(3);
    programText4_ = element(4);
    programFlags_ = element(5);
    programText6_ = element(6);
    confirmFlag_ = element(7) == "Y";
    const AnsiString kind = element(8);
    // Example: element 8 "E" gives 2; an empty or unknown letter gives 0.
    signOffKind_ = kind == "W" ? 1 : kind == "E" ? 2 : kind == "Z" ? 3 : 0;
    if (count > 9) {
        IBrokerOwner* owner = OwnerServices();
        // An owner whose interface code page is 437 takes element 9 as the name; the language
        // check below runs afterwards and so can replace it again.
        if (owner && owner->BrokerUICodePage() == "437") programName_ = element(9);
    }
    // The name in the user's language, when the row has it (English element 9, Traditional element 10).
    const AnsiString own = language_ == "ENG" ? element(9) : language_ == "CHT" ? element(10) : AnsiString();
    if (!Trim(own).empty()) programName_ = own;
}

// --- Session and system parameters -----------------------------------------------------------------

void TBrokers::SetProgramCode(const AnsiString& code) {
    programCode_ = UpperCase(code);
}

AnsiString TBrokers::BaseLimited() const {
    return sessionList_.Values("BaseLimited");
}

int TBrokers::GetMaxRecord() const {
    // The session value is capped at 40: "25" gives 25, "100" gives 40, and a missing or
    // non-numeric value gives 0.
    return std::min(StrToIntDef(sessionList_.Values("MAX_RECORD"), 0), 40);
}

bool TBrokers::LoadSysInfo() {
    std::vector<Variant> args{companyCode_};
    Variant info;
    if (!BrokerCall::Invoke(counter_, "GetSysInfo", args, info)) return false;
    // The answer must be a two-dimensional array with a name row and a value row below it; each
    // column of the second dimension pairs a name with its value, and SetSysParam drops columns
    // whose name is empty.
    if (!VarIsArray(info) || VarArrayDimCount(info) != 2) return false;
    const int nameRow = VarArrayLowBound(info, 1);
    if (VarArrayHighBound(info, 1) < nameRow + 1) return false;
    for (int i = VarArrayLowBound(info, 2); i <= VarArrayHighBound(info, 2); ++i)
        SetSysParam(VarToStr(info.GetElement({nameRow, i})), VarToStr(info.GetElement({nameRow + 1, i})));
    return true;
}

void TBrokers::SetSysParam(const AnsiString& name, const AnsiString& value) {
    if (name.empty()) return;
    sysInfo_.SetValue(name, value);
}

void TBrokers::GetSysParam(const AnsiString& code, AnsiString& text) const {
    text.clear();
    if (code.empty()) return;
    // Example: code QVR002 with language ENG reads QVR002.ENG first and falls back to QVR002 when
    // that is empty or absent; without a language only QVR002 is read.
    if (!language_.empty()) text = sysInfo_.Values(code + "." + language_);
    if (text.empty()) text = sysInfo_.Values(code);
}

AnsiString TBrokers::SysParam(const AnsiString& code) const {
    AnsiString text;
    GetSysParam(code, text);
    return text;
}

// --- Host ------------------------------------------------------------------------------------------

int TBrokers::GetProductID() const {
    // Unlike the late-bound helpers this call is not guarded by IsDispatch; its failures
    // propagate, and ProductIDOr3 turns them into 3.
    return host_.Exec("ProductID").AsInteger();
}

void TBrokers::GetMessageText(const AnsiString& kind, const AnsiString& code, AnsiString& text) const {
    text.clear();
    std::vector<Variant> args{kind, code};
    Variant answer;
    if (BrokerCall::Invoke(host_, "GetMessage", args, answer)) text = VarToStr(answer);
}

int TBrokers::ShowMessageByCode(const AnsiString& kind, const AnsiString& code,
                                std::initializer_list<FormatArg> args, int /*codePage*/, bool abortFlag,
                                int defaultIndex) {
    AnsiString text;
    // The catalogue is asked with the kind that MessageKindRule maps the given kind to; without a
    // host the text stays empty and is still passed to the dialog.
    GetMessageText(MessageKindRule(kind).FetchKind, code, text);
    TMessageBoxContext context;
    // Without an IBrokerOwner the context keeps its defaults; with one, the lambdas capture the
    // owner pointer, so the owner must outlive the dialog call.
    if (IBrokerOwner* owner = OwnerServices()) {
        context.Caption = owner->BrokerCaption();
        context.UICodePage = owner->BrokerUICodePage();
        context.SysCodePage = owner->BrokerSysCodePage();
        context.Direction = owner->BrokerUIMode();
        context.Convert = [owner](int direction, const AnsiString& t) {
            return owner->BrokerConvertText(direction, t);
        };
        context.AfterMessage = [owner] { owner->BrokerAfterMessage(); };
    }
    try {
        // Example of the rethrown message: kind E, code 000032 and dialog text "Failed " give "E
        // 000032: Failed".
        return ShowCatalogueMessage(kind, text, args, abortFlag, defaultIndex, context);
    } catch (const EDialogNotShown& e) {
        // Nobody can read the dialog: the failure tells the message itself, by its reference and text.
        throw EDialogNotShown(kind + " " + code + ": " + TrimRight(e.Record().Text), e.Record());
    }
}
