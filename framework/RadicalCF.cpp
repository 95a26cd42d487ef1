// The root document form: creation, the standalone start, initialisation, the session and the rights.
// Keys, help and the pick helpers are in RadicalCFKeys.cpp.
#include "framework/RadicalCF.h"

#include <cctype>
#include <vector>

#include "framework/RadicalCD.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/OleAuto.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/Messages.h"
#include "platform/classes/PropAccess.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "runtime/CodeConverter.h"
#include "runtime/EditionTraits.h"
#include "runtime/MessageBox.h"
#include "runtime/TrivaneINI.h"

ZTRQ_PUBLISHED(TfrmRadical) {
    c.Method("FormCreate", &TfrmRadical::FormCreate);
    c.Method("FormShow", &TfrmRadical::FormShow);
    c.Method("FormClose", &TfrmRadical::FormClose);
    c.Method("FormPaint", &TfrmRadical::FormPaint);
    c.Method("FormResize", &TfrmRadical::FormResize);
    c.Method("FormKeyDown", &TfrmRadical::FormKeyDown);
    c.Method("FormKeyPress", &TfrmRadical::FormKeyPress);
    for (UINT request : {WM_LOOKUP_F2, WM_LOOKUP_F3, WM_LOOKUP_F4, WM_LOOKUP_F11})
        c.Message(request, &TfrmRadical::WMLookupRequest);
    c.Message(WM_STANDALONE_START, &TfrmRadical::WMStandaloneStart);
}

namespace {

constexpr const char* kWorkCenterProgId = "QuorvelWorkCenter.Manager";
// The development session of a form started outside the host.
constexpr const char* kStandaloneUser = "QV";
constexpr const char* kStandaloneCompany = "FSWmrq43";
constexpr const char* kStandaloneDatabase = "FSWmrq43";

// Element i (counted from the array's low bound) of the host array; Empty when the array is shorter or
// is no array at all.
Variant ParamElement(const Variant& params, int i) {
    if (!VarIsArray(params) || VarArrayDimCount(params) != 1) return Variant();
    const int index = VarArrayLowBound(params, 1) + i;
    return index <= VarArrayHighBound(params, 1) ? params[index] : Variant();
}

// The number of elements of a one-dimensional host array (0 for anything else).
int ParamCount(const Variant& params) {
    if (!VarIsArray(params) || VarArrayDimCount(params) != 1) return 0;
    return VarArrayHighBound(params, 1) - VarArrayLowBound(params, 1) + 1;
}

AnsiString Token(const std::vector<AnsiString>& tokens, std::size_t i) {
    return i < tokens.size() ? tokens[i] : AnsiString();
}

// True when the 1-based position of the text holds the letter.
bool LetterAt(const AnsiString& text, std::size_t position, char letter) {
    return position >= 1 && position <= text.size() && text[position - 1] == letter;
}

std::vector<AnsiString> SplitCommas(const AnsiString& text) {
    std::vector<AnsiString> tokens;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        tokens.push_back(text.substr(start, comma == AnsiString::npos ? AnsiString::npos : comma - start));
        if (comma == AnsiString::npos) return tokens;
        start = comma + 1;
    }
}

TfrmRadical::TFilePropertiesHook& FilePropertiesHook() {
    static TfrmRadical::TFilePropertiesHook hook;
    return hook;
}

}  // namespace

// --- Creation ----------------------------------------------------------------------------------------------

TfrmRadical::TfrmRadical(TComponent* owner) : TQVForm(owner) {
    if (FindResource(TfrmRadical::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
}

TClass TfrmRadical::DataModuleClass() const {
    return TDataModule::StaticClass();
}

void TfrmRadical::CreateDataModule() {
    if (dataModule_) return;
    const TClass cls = DataModuleClass();
    if (!cls || !cls->InheritsFrom(TdmRadical::StaticClass())) return;
    dataModule_ = static_cast<TdmRadical*>(cls->CreateComponent(this));
    dataModule_->FreeNotification(this);
}

void TfrmRadical::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == opRemove && component == dataModule_) dataModule_ = nullptr;
}

void TfrmRadical::FormCreate(TObject* Sender) {
    TQVForm::FormCreate(Sender);
    if (!Broker()) SetBroker(new TBrokers(this));
    fastInput_ = 0;
    functionRights_ = CreationRights;
    SetCommandRights(AllCommandRights);
    SetOpenMode(0);
    if (!IsHosted()) {
        // The controller hands a form it created the module file at once; a form nobody took by the
        // time the queue runs was started on its own.
        standalonePending_ = true;
        PostMessage(WindowHandle(), WM_STANDALONE_START);
    }
    Application->SetHintPause(100);
    Application->SetHintHidePause(500000);
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* component = Components(i);
        const TPropInfo* ime = GetPropInfo(component, "ImeName");
        if (ime && ime->Kind == tkLString) SetStrProp(component, "ImeName", "");
    }
    if constexpr (Edition::HasPickWindow) pickPhase_ = 0;
}

void TfrmRadical::SetModuleFileName(const AnsiString& name) {
    standalonePending_ = false;
    TQVForm::SetModuleFileName(name);
}

void TfrmRadical::WMStandaloneStart(TMessage&) {
    if (!standalonePending_) return;
    standalonePending_ = false;
    StartStandalone();
}

void TfrmRadical::StartStandalone() {
    standalone_ = true;
    try {
        const Variant workCenter = CreateOleObject(kWorkCenterProgId);
        SetHostObject(workCenter);
        workCenter.Exec("Connect");
        const Variant session = VarArrayOf({Variant(kStandaloneUser), Variant(kStandaloneCompany),
                                            Variant(kStandaloneDatabase), Variant(0), Variant(AnsiString())});
        closeOnPaint_ = !InitializeForm(session);
    } catch (const std::exception& e) {
        const auto* ex = dynamic_cast<const Exception*>(&e);
        if (!ex || !IsSilentAbort(*ex))
            MessageBox(ex ? ex->Message() : AnsiString(e.what()), "Error!!", MB_ICONERROR);
        closeOnPaint_ = true;
    }
}

bool TfrmRadical::IsHosted() {
    if (standalone_) return false;
    if (!ModuleFileName().empty()) return !SameText(ExtractFileExt(ModuleFileName()), ".Exe");
    const AnsiString program = Application->ExeName();
    if (UpperCase(program).find("QUORVEL") != AnsiString::npos) return true;
    TQVForm::SetModuleFileName(program);
    return false;
}

void TfrmRadical::GetProgramCode(AnsiString& code) const {
    code.clear();
    AnsiString name = ExtractFileName(ModuleFileName());
    // Shared libraries carry the "lib" prefix of their platform in front of the program's name.
    if (name.size() > 3 && name.compare(0, 3, "lib") == 0) name.erase(0, 3);
    const std::size_t dot = name.find('.');
    if (dot == AnsiString::npos) return;
    std::size_t end = dot;
    while (end > 0 && !std::isdigit(static_cast<unsigned char>(name[end - 1])))
        --end;
    if (end == 0) return;
    code = UpperCase(name.substr(0, end));
}

AnsiString TfrmRadical::ProgramCode() const {
    AnsiString code;
    GetProgramCode(code);
    return code;
}

// --- Initialisation
// ------------------------------------------------------------------------------------------

bool TfrmRadical::InitializeForm(const Variant& params) {
    standalonePending_ = false;
    TBrokers* broker = Broker();
    if (!broker) throw Exception(ClassName() + ": the form has no broker (FormCreate did not run)");
    // 1-2: hidden while it is made ready; the extra parameter.
    Hide();
    if (!IsHosted()) {
        extraParam_ = VarArrayCreate({0, -1});
    } else if (ParamCount(params) > 4) {
        extraParam_ = ParamElement(params, 4);
    } else {
        // The host gave too little: the form says so and closes, but what it has is still used.
        broker->ShowMessageByCode("E", "000038", {}, 936);
        PostMessage(WindowHandle(), WM_CLOSE);
    }
    // 3-6: client settings, identity, program code, services and system parameters.
    LoadClientSettings();
    broker->SetUserCode(VarToStr(ParamElement(params, 0)));
    broker->SetCompanyCode(VarToStr(ParamElement(params, 1)));
    broker->SetDatabaseName(VarToStr(ParamElement(params, 2)));
    // After the host's five elements, a host that signed in to a server daemon hands the user's sign-in
    // ticket, which the session's connections prove the user with.
    broker->SetSignInTicket(VarToStr(ParamElement(params, 5)));
    broker->SetProgramCode(UpperCase(ProgramCode()));
    broker->AttachServices();
    broker->LoadSysInfo();
    // 7: the session and the rights.
    LoadSystemParameters();
    // 8: the texts are converted here, once.
    ConvertTextsOnce();
    // 9: the data module's texts.
    if (dataModule_) {
        dataModule_->BindTextConversion();
        ApplyModuleLanguageChain(dataModule_, true);
    }
    // 10: the caption.
    SetCaption(ProgramCaption());
    // 11: what step 8 could not see: the caption just set and controls added since (the converter
    // remembers the components it converted, so none is converted twice).
    if (QvConverter && QvConverter->HasTranslator()) {
        QvConverter->ConvertFormCaption(this);
        QvConverter->ConvertFormTexts(this, "", true);
    }
    // 12-14.
    AfterInitialize();
    hostWindow_ = StrToIntDef(Trim(VarToStr(ParamElement(params, 3))), 0);
    const AnsiString print = Trim(broker->GetPrintProgram());
    if (!print.empty()) printProgram_ = print;
    return sessionFailure_.empty();
}

void TfrmRadical::LoadClientSettings() {
    const TTrivaneIniC ini;
    clientPath_ = ini.ClientPath();
    gridViewDataPath_ = ini.GridViewDataPath();
    langType_ = ini.LangType();
    if (Broker()) Broker()->SetLanguage(ini.Language());
}

void TfrmRadical::LoadSystemParameters() {
    TBrokers* broker = Broker();
    dateKind_ = StrToIntDef(Trim(broker->SysParam("SYS001")), 1);
    dateSeparator_ = broker->SysParam("SYS002");
    sessionFailure_.clear();
    if (!dataModule_) return;
    dataModule_->SetBroker(broker);
    bool connected = false;
    try {
        connected = dataModule_->ConnectAppServer();
    } catch (const Exception& e) {
        if (IsSilentAbort(e)) throw;
        GrantNothing(e.Message(), true);
        return;
    } catch (const std::exception& e) {
        GrantNothing(e.what(), true);
        return;
    }
    if (!connected) {
        // The data module has shown the server's reason already.
        GrantNothing(dataModule_->SessionError(), false);
        return;
    }
    broker->SetUserGroup(broker->SessionList().Values("USER_GROUP"));
    ParseRights(broker->SessionList().Values("POWER_DATA"), broker->SessionList().Values("GROUP_LIST"),
                broker->SessionList().Values("EX_POWER"));
    dataModule_->SetDateKind(dateKind_);
    dataModule_->SetDateSeparator(dateSeparator_);
    sqlType_ = StrToIntDef(Trim(VarToStr(dataModule_->AppServer().Exec("WhatIs", {Variant("SQLTYPE")}))), 0);
}

void TfrmRadical::GrantNothing(const AnsiString& reason, bool show) {
    functionRights_ = 0;
    SetCommandRights(0);
    sessionFailure_ = reason.empty() ? AnsiString("no application server session") : reason;
    if (!show) return;
    AnsiString lead;
    GetTranslatedText("TfrmRadical", "sNoAppServer", lead, true, Utf8ToAnsi("无法连接应用服务器：", 936));
    ShowErrorText(lead + sessionFailure_);
}

AnsiString TfrmRadical::ProgramCaption() const {
    const TBrokers* broker = Broker();
    return broker ? broker->GetProgramName() + "[" + broker->SysParam("QVR002") + "]" : Caption();
}

void TfrmRadical::ShowErrorText(const AnsiString& text) {
    TMessageBoxContext context;
    // Before its caption is set (while it connects) the form's box is titled as the form will be.
    context.Caption = Broker() && !Broker()->GetProgramName().empty() ? ProgramCaption() : Caption();
    context.UICodePage = GetUICodePage();
    context.SysCodePage = GetSystemCodePage();
    // The message text is a format: its percent signs are doubled so that it shows as it stands.
    ShowCatalogueMessage("E", StringReplace(text, "%", "%%", {rfReplaceAll}), {}, false, 2, context);
}

void TfrmRadical::ParseRights(const AnsiString& powerData, const AnsiString& groupList,
                              const AnsiString& exPower) {
    functionRights_ = RightsBits(15, 29);
    groupList_ = groupList;
    exPower_ = exPower;
    if (powerData.empty()) {
        if (Broker()) Broker()->ShowMessageByCode("E", "000004", {}, 936);
        return;
    }
    const std::vector<AnsiString> tokens = SplitCommas(powerData);
    auto add = [this](int bit) { functionRights_ |= TRightsSet{1} << bit; };
    functionRights_ = RightsBits(0, 14);
    const AnsiString t1 = Token(tokens, 1);
    const AnsiString t2 = Token(tokens, 2);
    if (t1 == "Y" || t1 == "y") add(30);
    if (t2 == "Y" || t2 == "y") add(31);
    add(37);
    // The command flags: position (1-based) of the third token and the bit its "Y" grants.
    static constexpr struct {
        std::size_t position;
        int bit;
    } kFlags[] = {{2, 38}, {3, 39}, {4, 40},  {5, 41},  {6, 42}, {7, 32},
                  {8, 33}, {9, 36}, {10, 43}, {11, 44}, {12, 45}};
    const AnsiString flags = Token(tokens, 3);
    for (const auto& f : kFlags)
        if (LetterAt(flags, f.position, 'Y')) add(f.bit);
    // "R": the protected list is shown read-only.
    if (LetterAt(flags, 7, 'R')) add(34);
    if (LetterAt(flags, 8, 'R')) add(35);
    const AnsiString ownGroup = Token(tokens, 4);
    const AnsiString otherGroups = Token(tokens, 5);
    for (std::size_t p = 1; p <= 7; ++p) {
        if (LetterAt(ownGroup, p, 'Y')) add(45 + static_cast<int>(p));
        if (LetterAt(otherGroups, p, 'Y')) add(52 + static_cast<int>(p));
    }
}

int TfrmRadical::RunProgram(const AnsiString& programCode, const AnsiString& keyFilter) {
    Variant result;
    return Broker()->ExecWork(programCode, VarArrayOf({Variant(keyFilter)}), true, result,
                              VarArrayOf({Variant(0), Variant(0), Variant()}));
}

void TfrmRadical::LoadProgramName(const AnsiString& programCode, AnsiString& name) {
    Broker()->LookupProgramName(programCode, name);
}

// --- Show, paint, close ---------------------------------------------------------------------------------

void TfrmRadical::FormShow(TObject* Sender) {
    TQVForm::FormShow(Sender);
    if (WindowState() == wsMinimized) SetWindowState(wsNormal);
    AfterFormShow();
    BringToTop();
}

void TfrmRadical::FormResize(TObject*) {
    if (hostWindow_ == 0) return;
    // The host's window behind the form is repainted at once (the handle is the host's: only a live
    // control is asked).
    if (auto* control = dynamic_cast<TControl*>(FindHandleObject(static_cast<HWND>(hostWindow_))))
        control->Repaint();
}

void TfrmRadical::FormPaint(TObject*) {
    if (closeOnPaint_) Close();
}

void TfrmRadical::FormClose(TObject*, TCloseAction&) {
    if (dataModule_) dataModule_->DisconnectServers();
}

// --- Broker owner -----------------------------------------------------------------------------------------

HWND TfrmRadical::BrokerWindowHandle() {
    return WindowHandle();
}

AnsiString TfrmRadical::BrokerConvertText(int direction, const AnsiString& text) const {
    return QvConverter ? QvConverter->ConvertText(direction, text) : text;
}

Byte TfrmRadical::BrokerProtectedListRights() const {
    Byte rights = 0;
    if (HasFunctionRight(32)) rights |= 0x01;
    if (HasFunctionRight(33)) rights |= 0x02;
    if (HasFunctionRight(34)) rights |= 0x04;
    if (HasFunctionRight(35)) rights |= 0x08;
    return rights;
}

// --- Conversions -------------------------------------------------------------------------------------------

void TfrmRadical::ConvertVariantByDBMode(const Variant& in, Variant& out) const {
    out = QvConverter ? QvConverter->ConvertVariantDB(in) : in;
}

void TfrmRadical::ConvertVariantByUIMode(const Variant& in, Variant& out) const {
    out = QvConverter ? QvConverter->ConvertVariantUI(in) : in;
}

void TfrmRadical::ConvertVariantByUIModeReverse(const Variant& in, Variant& out) const {
    out = QvConverter ? QvConverter->RevertVariantUI(in) : in;
}

void TfrmRadical::ConvertVariantByMode(int direction, const Variant& in, Variant& out) const {
    out = QvConverter ? QvConverter->ConvertVariant(direction, in) : in;
}

// --- Layout helpers
// ------------------------------------------------------------------------------------------

void TfrmRadical::ArrangeToolBarButtons(TWinControl* toolBar) {
    if (!toolBar) return;
    int left = 0;
    for (int i = 0; i < toolBar->ControlCount(); ++i) {
        TControl* button = toolBar->Controls(i);
        if (!button->Visible()) continue;
        button->SetLeft(left);
        left += button->Width();
    }
}

void TfrmRadical::RebindDataSources(TComponent* component) {
    if (!component) return;
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        const TPropInfo* info = GetPropInfo(c, "DataSource");
        if (!info || info->Kind != tkClass) continue;
        auto* current = dynamic_cast<TComponent*>(GetObjectProp(c, "DataSource"));
        if (current && current != component && current->Name() == component->Name())
            SetObjectProp(c, "DataSource", component);
    }
}

void TfrmRadical::ShowFileProperties(const AnsiString& fileName) {
    if (const TFilePropertiesHook& hook = FilePropertiesHook()) {
        hook(fileName);
        return;
    }
    const AnsiString path = NativePath(fileName);
    MessageBox(FileExists(path) ? path : path + "\r\n(not found)", "Properties", MB_ICONINFORMATION);
}

TfrmRadical::TFilePropertiesHook TfrmRadical::SetFilePropertiesHook(TFilePropertiesHook hook) {
    TFilePropertiesHook previous = std::move(FilePropertiesHook());
    FilePropertiesHook() = std::move(hook);
    return previous;
}
