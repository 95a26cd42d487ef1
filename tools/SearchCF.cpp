// TfrmSearch: creation, the lookup itself, paging, keys, colours and grid views. The layout lives in
// SearchCFLayout.cpp, links to other programs in SearchCFLinks.cpp, derived columns in SearchCFDerived.cpp.
#include "tools/SearchCF.h"

#include <sys/stat.h>
#include "controls/F2Button.h"
#include "controls/FDBGrid.h"

#include <ctime>

#include "platform/base/CodePage.h"
#include "platform/base/DesktopOpen.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/OleAuto.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/DispatchConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menus.h"
#include "runtime/AppServerAddress.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibStrs.h"
#include "runtime/LibVCLs.h"
#include "runtime/TrivaneINI.h"

// Each string pairs a name with a member component or handler; these names are what the class
// builder binds, so renaming a member or handler means changing its string here as well.
ZTRQ_PUBLISHED(TfrmSearch) {
    c.Component("gdMain", &TfrmSearch::gdMain);
    c.Component("Splitter1", &TfrmSearch::Splitter1);
    c.Component("gdbody", &TfrmSearch::gdbody);
    c.Component("ToolBar1", &TfrmSearch::ToolBar1);
    c.Component("btnFirst", &TfrmSearch::btnFirst);
    c.Component("btnPrior", &TfrmSearch::btnPrior);
    c.Component("btnNext", &TfrmSearch::btnNext);
    c.Component("btnLast", &TfrmSearch::btnLast);
    c.Component("btnOK", &TfrmSearch::btnOK);
    c.Component("MIDAS1", &TfrmSearch::MIDAS1);
    c.Component("MIDAS2", &TfrmSearch::MIDAS2);
    c.Component("cdsMain", &TfrmSearch::cdsMain);
    c.Component("cdsbody", &TfrmSearch::cdsbody);
    c.Component("dsMain", &TfrmSearch::dsMain);
    c.Component("dsbody", &TfrmSearch::dsbody);
    c.Component("PopupMenu1", &TfrmSearch::PopupMenu1);
    c.Component("SetGridSetting1", &TfrmSearch::SetGridSetting1);
    c.Component("GetGridSetting1", &TfrmSearch::GetGridSetting1);
    c.Component("DelGridSetting1", &TfrmSearch::DelGridSetting1);
    c.Method("FormCreate", &TfrmSearch::FormCreate);
    c.Method("FormActivate", &TfrmSearch::FormActivate);
    c.Method("FormClose", &TfrmSearch::FormClose);
    c.Method("FormKeyDown", &TfrmSearch::FormKeyDown);
    c.Method("FormResize", &TfrmSearch::FormResize);
    c.Method("FormCanResize", &TfrmSearch::FormCanResize);
    c.Method("FormShow", &TfrmSearch::FormShow);
    c.Method("btnOKClick", &TfrmSearch::btnOKClick);
    c.Method("btnFirstClick", &TfrmSearch::btnFirstClick);
    c.Method("btnPriorClick", &TfrmSearch::btnPriorClick);
    c.Method("btnNextClick", &TfrmSearch::btnNextClick);
    c.Method("btnLastClick", &TfrmSearch::btnLastClick);
    c.Method("gdMainDblClick", &TfrmSearch::gdMainDblClick);
    c.Method("gdbodyDblClick", &TfrmSearch::gdbodyDblClick);
    c.Method("gdMainKeyPress", &TfrmSearch::gdMainKeyPress);
    c.Method("gdMainCalcTitleAttributes", &TfrmSearch::gdMainCalcTitleAttributes);
    c.Method("gdMainCalcCellColors", &TfrmSearch::gdMainCalcCellColors);
    c.Method("gdbodyCalcCellColors", &TfrmSearch::gdbodyCalcCellColors);
    c.Method("cdsMainBeforeScroll", &TfrmSearch::cdsMainBeforeScroll);
    c.Method("cdsMainAfterScroll", &TfrmSearch::cdsMainAfterScroll);
    c.Method("cdsbodyBeforeScroll", &TfrmSearch::cdsbodyBeforeScroll);
    c.Method("GetGridSetting1Click", &TfrmSearch::GetGridSetting1Click);
    c.Method("SetGridSetting1Click", &TfrmSearch::SetGridSetting1Click);
}

namespace {

// BuildRequest fills slots 0 through 10, so the request array has exactly this many elements.
constexpr int kRequestSize = 11;
// The rows a result set holds before scrolling past its end replaces them with the next packet.
constexpr int kHeldRowLimit = 1000;
// The programs whose derived columns are computed again for every packet of the master set.
bool RecomputedPerPacket(const AnsiString& program) {
    // The comparison ignores case; any other program name returns false, and FetchNextAtEnd then
    // only fetches the packet without recomputing.
    for (const char* name : {"RANQ45", "RANQ46", "RANQ48", "DELQ51"})
        if (SameText(program, name)) return true;
    return false;
}

// A layout text from the server's code page (936) to the process's.
AnsiString LayoutFrom936(const Variant& text) {
    // A wide string from the server goes straight to the process code page; any other value is
    // taken as bytes in code page 936 and converted.
    if (VarType(text) == varOleStr) return WideToMultiByte(CP_ACP, text.AsWideString());
    return ConvertCodePage(936, CP_ACP, VarToStr(text));
}

}  // namespace

// Keeps the cursor in use and shows the hourglass until the object goes out of scope; the
// destructor restores the kept cursor even when a server call inside the scope throws.
TSearchHourGlass::TSearchHourGlass() : previous_(Screen->Cursor()) {
    Screen->SetCursor(crHourGlass);
}

TSearchHourGlass::~TSearchHourGlass() {
    Screen->SetCursor(previous_);
}

// Components are streamed in only when a resource named after the class exists.
TfrmSearch::TfrmSearch(TComponent* owner) : TQVForm(owner) {
    if (FindResource(TfrmSearch::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
}

TfrmSearch::~TfrmSearch() = default;

// --- Creation and closing
// -----------------------------------------------------------------------------------

void TfrmSearch::FormCreate(TObject* Sender) {
    // The base form's creation runs first, before the connections are set up.
    TQVForm::FormCreate(Sender);
    // No address (no server named, or settings that cannot be used): the lookup server in this process.
    TAppServerAddress address;
    try {
        // A failed read raises EAppServerAddress; the catch below falls back to an empty address,
        // which ConnectLookupServer treats as the in-process server.
        address = ReadAppServerAddress(TTrivaneIniC());
    } catch (const EAppServerAddress&) {
        // The document form has said why it has no server; the window's lookups then fail on their own.
        address = TAppServerAddress();
    }
    // Both connections get the same host and port, and neither uses an object broker; a connection
    // the form lacks is skipped.
    for (TDispatchConnection* connection : {MIDAS1, MIDAS2}) {
        if (!connection) continue;
        connection->SetAddress(address.host);
        connection->SetPort(address.port);
        connection->SetObjectBroker(nullptr);
    }
}

// The result sets close before the connections they were fetched through, and only connected
// connections are closed.
void TfrmSearch::FormClose(TObject*, TCloseAction&) {
    if (cdsMain) cdsMain->Close();
    if (cdsbody) cdsbody->Close();
    for (TDispatchConnection* connection : {MIDAS1, MIDAS2})
        if (connection && connection->Connected()) connection->Close();
}

void TfrmSearch::FormShow(TObject* Sender) {
    // Edition 7.0.10 applies no language packages here; both reload the saved grid views.
    if constexpr (Edition::Is90) TQVForm::FormShow(Sender);
    // The saved grid views are reloaded on every show; nothing happens when no view file exists.
    GetGridSetting1Click(Sender);
}

void TfrmSearch::FormActivate(TObject*) {
    // CanFocus guards against focusing a hidden or disabled grid.
    if (gdMain && gdMain->CanFocus()) gdMain->SetFocus();
}

void TfrmSearch::FormResize(TObject*) {}

void TfrmSearch::FormCanResize(TObject*, int&, int&, bool&) {
    // A pending edit of the master set is posted before a resize; the resize itself is always
    // allowed because the flag is left unchanged.
    if (cdsMain && cdsMain->Active() && cdsMain->State() == dsEdit) cdsMain->Post();
}

void TfrmSearch::FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
    if (Key == VK_ESCAPE) {
        // Setting Key to 0 consumes Escape so no other control acts on it.
        Key = 0;
        Close();
    } else if (Key == 'V' && Shift.Contains(ssCtrl) && Shift.Contains(ssAlt)) {
        Key = 0;
        ShowLibraryProperties();
    }
}

AnsiString TfrmSearch::LibraryFileName() const {
    // The address of InstallSearchWindow picks the module that holds this code, so the name is
    // that library's file, not the host executable's.
    return GetModuleFileName(reinterpret_cast<const void*>(&InstallSearchWindow));
}

void TfrmSearch::ShowLibraryProperties() {
    const AnsiString file = LibraryFileName();
    // The desktop's own properties window wins; the dialog below is shown only when that call
    // fails.
    if (DesktopShowFileProperties(file).Succeeded()) return;
    // Without a file manager that shows properties, the window says what it knows of the file itself.
    struct stat info {};
    AnsiString size = "?", modified = "?";
    // When stat fails, size and modification time stay "?".
    if (::stat(NativePath(file).c_str(), &info) == 0) {
        size = IntToStr(static_cast<Int64>(info.st_size));
        std::tm tm{};
        // The modification time is shown in local time; the format gives 19 characters, well
        // inside the 32-byte buffer.
        localtime_r(&info.st_mtime, &tm);
        char text[32];
        std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &tm);
        modified = text;
    }
    // The four %s are filled in order with the file name, its folder, its size in bytes and its
    // modification time.
    const AnsiString format =
        Translated("sLibraryProperties", Utf8ToAnsi("文件：%s\r\n位置：%s\r\n大小：%s 字节\r\n修改时间：%s"));
    ShowMessageDialog(Format(format, {ExtractFileName(file), ExtractFilePath(file), size, modified}),
                      mtInformation, {mbOK});
}

void TfrmSearch::btnOKClick(TObject*) {
    // Setting the modal result closes a modally shown window with mrOk.
    SetModalResult(mrOk);
}

void TfrmSearch::gdMainKeyPress(TObject*, char& Key) {
    // Enter in the master grid acts as the OK button and is consumed.
    if (Key == '\r') {
        Key = 0;
        btnOKClick(this);
    }
}

// --- The lookup -------------------------------------------------------------------------------------------

Variant TfrmSearch::BuildRequest(const AnsiString& kind, const AnsiString& subKind,
                                 const Variant& keys) const {
    // Slot 0 holds kind, 1 subKind, 2 the keys, 3 and 4 start as 1 and "" (a retry replaces them),
    // 5 the broker's database name, 6 the product id, 7 to 9 are empty and 10 holds the base
    // limit.
    Variant request = VarArrayCreate({0, kRequestSize - 1}, varVariant);
    request.PutElement({0}, kind);
    request.PutElement({1}, subKind);
    request.PutElement({2}, keys);
    request.PutElement({3}, 1);
    request.PutElement({4}, AnsiString());
    request.PutElement({5}, broker_ ? broker_->DatabaseName() : AnsiString());
    request.PutElement({6}, productId_);
    for (int i = 7; i <= 9; ++i)
        request.PutElement({i}, AnsiString());
    request.PutElement({10}, Variant(baseLimited_));
    return request;
}

Variant TfrmSearch::ConnectLookupServer(TDispatchConnection* connection) {
    // An already connected connection is reused as it is, so a second lookup on the same window
    // does not reconnect.
    if (!connection->Connected()) {
        // The embedded default: with no server configured the lookup server object lives in this process.
        if (connection->Address().empty()) {
            // An empty address creates the server object in this process by its server name
            // instead of opening a connection.
            connection->SetAppServerObject(CreateOleObject(connection->ServerName()));
        } else {
            // The broker's program, user, company and database identify the caller and must be set
            // before Open.
            if (broker_)
                connection->SetIdentity(broker_->ProgramCode(), broker_->UserCode(), broker_->CompanyCode(),
                                        broker_->DatabaseName());
            connection->Open();
        }
    }
    return connection->AppServer();
}

// On a retry, slots 3 and 4 become 0 and " " and the whole array is turned into wide strings from
// code page 936; request is a reference, so the change stays in the stored request.
bool TfrmSearch::CallGetF2Data(const Variant& server, Variant& request, AnsiString& layout, bool retry) {
    if (retry) {
        request.PutElement({3}, 0);
        request.PutElement({4}, AnsiString(" "));
        request = VarToWideCP(request, 936);
    }
    // The second argument is an out value that the server fills with the layout text, read back
    // from args after the call.
    std::vector<Variant> args{request, Variant(AnsiString())};
    const Variant answer = server.ExecRef("GetF2Data", args);
    layout = LayoutFrom936(args[1]);
    // An empty answer counts as failure; otherwise the server's boolean decides.
    return VarIsClear(answer) ? false : answer.AsBoolean();
}

bool TfrmSearch::OpenResultSets() {
    // Both sets close first so that opening fetches the server's new answer; clearing openError_
    // keeps an earlier failure from being reported again.
    cdsMain->Close();
    cdsbody->Close();
    openError_.clear();
    try {
        cdsMain->Open();
        if (detailPresent_) cdsbody->Open();
    } catch (const std::exception& e) {
        // A result set that cannot be opened counts as an empty answer for the retry; the reason is kept,
        // so that a failure is reported as what it is and not as "nothing found".
        if (IsSilentAbort(e)) throw;
        openError_ = e.what();
    }
    // Success depends on the master set only: it must be open and hold at least one row, whatever
    // the detail set holds.
    return cdsMain->Active() && !cdsMain->IsEmpty();
}

AnsiString TfrmSearch::Translated(const AnsiString& key, const AnsiString& defaultText) const {
    AnsiString text;
    GetTranslatedText("TfrmSearch", key, text, true, defaultText);
    // The translated text, or defaultText when no translation is found, then passes through the
    // interface converter when there is one.
    return QvConverter ? QvConverter->ConvertTextUI(text) : text;
}

void TfrmSearch::ShowFailure(const AnsiString& key, const AnsiString& defaultText, TMsgDlgType type) {
    // The window caption is cleared before the message is shown.
    SetCaption("");
    ShowMessageDialog(Translated(key, defaultText), type, {mbOK});
}

void TfrmSearch::ExecuteLookup(TBrokers* broker, const AnsiString& kind, const AnsiString& subKind,
                               const Variant& keys, const AnsiString& detailKind,
                               const AnsiString& detailSubKind, const Variant& detailKeys,
                               const WideString& baseLimited, const Variant& productId,
                               const AnsiString& programs, const AnsiString& detailLinkField,
                               Variant& result) {
    // The result starts empty for every lookup.
    result = Variant();
    kind_ = kind;
    subKind_ = subKind;
    // The window is restored from minimized before anything is fetched.
    if (WindowState() == wsMinimized) SetWindowState(wsNormal);
    BringWindowToFront();
    broker_ = broker;
    baseLimited_ = baseLimited;
    productId_ = productId;
    ConvertTextsOnce();
    detailLinkField_ = detailLinkField;

    masterRequest_ = BuildRequest(kind, subKind, keys);
    masterServer_ = ConnectLookupServer(MIDAS1);
    // A detail lookup exists only when a detail kind is given; otherwise its grid and the splitter
    // are hidden and no detail request is built.
    detailPresent_ = !detailKind.empty();
    gdbody->SetVisible(detailPresent_);
    Splitter1->SetVisible(detailPresent_);
    if (detailPresent_) {
        detailRequest_ = BuildRequest(detailKind, detailSubKind, detailKeys);
        detailServer_ = ConnectLookupServer(MIDAS2);
    }

    AnsiString masterLayout, detailLayout;
    bool ok = false;
    {
        TSearchHourGlass hourGlass;
        ok = CallGetF2Data(masterServer_, masterRequest_, masterLayout, false);
        // The detail call is made even when the master call failed, since it comes before the &&
        // test; ok is true only when both calls succeed.
        if (detailPresent_) ok = CallGetF2Data(detailServer_, detailRequest_, detailLayout, false) && ok;
    }
    // A call refused by the server ends the lookup with an error message, before any result set is
    // opened or the window is shown.
    if (!ok) {
        ShowFailure("SearchCF0", Utf8ToAnsi("开窗种类指定错误"), mtError);
        return;
    }

    // An open that fails or finds no master rows gets exactly one retry with the altered requests;
    // a second failure reports the kept open error if there is one, otherwise the nothing-found
    // message.
    if (!OpenResultSets()) {
        {
            TSearchHourGlass hourGlass;
            CallGetF2Data(masterServer_, masterRequest_, masterLayout, true);
            if (detailPresent_) CallGetF2Data(detailServer_, detailRequest_, detailLayout, true);
        }
        if (!OpenResultSets()) {
            if (!openError_.empty()) {
                SetCaption("");
                ShowMessageDialog(QvConverter ? QvConverter->ConvertTextUI(openError_) : openError_, mtError,
                                  {mbOK});
            } else {
                ShowFailure("SearchCF1", Utf8ToAnsi("没有任何符合的信息."), mtInformation);
            }
            return;
        }
    }

    // Layouts, derived columns and text conversion are applied only after the result sets opened
    // with rows.
    ApplyLayoutText(gdMain, masterLayout);
    if (detailPresent_) ApplyLayoutText(gdbody, detailLayout);
    ComputeDerivedColumns(programs);
    ConvertDataSetTexts();
    // Calling the scroll handler once filters the detail set to the first master row, which no
    // scroll has done yet.
    cdsMainAfterScroll(cdsMain);
    // A window the caller already shows (modeless) shows the new result where it stands, at the front.
    if (Visible()) {
        BringWindowToFront();
        return;
    }
    ShowModal();
}

void TfrmSearch::BringWindowToFront() {
    if (WindowState() == wsMinimized) SetWindowState(wsNormal);
    // A new window comes to the front when it is shown.
    if (!Visible()) return;
    Activate();
    // Shown again: the display raises the window above the others and gives it the focus.
    if (UiBackend()) UiBackend()->FormShown(this);
}

// --- Master and detail ------------------------------------------------------------------------------------

void TfrmSearch::cdsMainAfterScroll(TDataSet*) {
    // The filter is set only when both sets are open and a detail lookup exists.
    if (!detailPresent_ || !cdsbody->Active() || !cdsMain->Active()) return;
    // A link field missing from the master set filters on an empty value. For example, link field
    // ORDNO with value A1 gives "ORDNO=" followed by A1 as quoted by SqlQuote.
    TField* field = cdsMain->FindField(detailLinkField_);
    const AnsiString value = field ? field->AsString() : AnsiString();
    cdsbody->SetFilter(detailLinkField_ + "=" + TBrokers::SqlQuote(value));
    cdsbody->SetFiltered(true);
}

// --- Paging -----------------------------------------------------------------------------------------------

void TfrmSearch::ReplaceHeldRowsAtEnd(TClientDataSet* dataSet) {
    // Only when the provider has more rows: emptying a set whose provider is at its end would leave the
    // window with nothing to show.
    if (dataSet->Eof() && dataSet->RecordCount() >= kHeldRowLimit && !dataSet->EndOfData())
        dataSet->EmptyDataSet();
}

// Runs before each scroll of a set. For example, with 1000 rows held, the cursor at Eof and the
// provider not yet at its end, the held rows are emptied and the next packet is fetched in their
// place.
void TfrmSearch::FetchNextAtEnd(TClientDataSet* dataSet, bool recompute) {
    if (!dataSet->Active()) return;
    ReplaceHeldRowsAtEnd(dataSet);
    // Away from the end of the held rows no packet is fetched.
    if (!dataSet->Eof()) return;
    const int received = dataSet->GetNextPacket();
    // Recomputation needs the master call (recompute), at least one received row and one of the
    // listed programs.
    if (!recompute || received <= 0 || !RecomputedPerPacket(masterProgram_)) return;
    // BeforeScroll is detached so that the record moves made by ComputeDerivedColumns do not call
    // this method again, and controls are disabled so the grid does not follow those moves.
    const TDataSetNotifyEvent handler = dataSet->BeforeScroll;
    dataSet->BeforeScroll = TDataSetNotifyEvent();
    dataSet->DisableControls();
    try {
        ComputeDerivedColumns(masterProgram_);
    } catch (...) {
        dataSet->EnableControls();
        dataSet->BeforeScroll = handler;
        throw;
    }
    dataSet->EnableControls();
    dataSet->BeforeScroll = handler;
}

void TfrmSearch::cdsMainBeforeScroll(TDataSet*) {
    FetchNextAtEnd(cdsMain, true);
}

void TfrmSearch::cdsbodyBeforeScroll(TDataSet*) {
    FetchNextAtEnd(cdsbody, false);
}

void TfrmSearch::btnFirstClick(TObject*) {
    if (cdsMain->Active()) cdsMain->First();
}

void TfrmSearch::btnPriorClick(TObject*) {
    if (cdsMain->Active()) cdsMain->Prior();
}

void TfrmSearch::btnNextClick(TObject*) {
    if (cdsMain->Active()) cdsMain->Next();
}

void TfrmSearch::btnLastClick(TObject*) {
    // Last on the held rows comes first; only a second press, already at Eof, replaces the held
    // rows when the limit is reached and fetches the next packet.
    if (!cdsMain->Active()) return;
    if (!cdsMain->Eof()) {
        cdsMain->Last();
        return;
    }
    ReplaceHeldRowsAtEnd(cdsMain);
    cdsMain->GetNextPacket();
}

// --- Colours ----------------------------------------------------------------------------------------------

void TfrmSearch::CalcCellColors(TFDBGrid* grid, TGridDrawState state, TFont* font, TBrush* brush) {
    // Without a dataset, or with an inactive one, the row number counts as 0.
    TDataSet* dataSet = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    const int recNo = dataSet && dataSet->Active() ? dataSet->RecNo() : 0;
    // Rows with number 0 or below and odd rows get one colour, even rows the other; RecNo 3 takes
    // the first, RecNo 4 the second.
    brush->SetColor(recNo <= 0 || recNo % 2 == 1 ? TColor(0xECFFFB) : TColor(0xE7F9CE));
    font->SetColor(clBlack);
    // A selected or focused cell overrides the row colour and uses the highlight text colour.
    if (state.Contains(gdSelected) || state.Contains(gdFocused)) {
        brush->SetColor(TColor(0x808000));
        font->SetColor(clHighlightText);
    }
}

void TfrmSearch::gdMainCalcCellColors(TObject*, TField*, TGridDrawState State, bool, TFont* AFont,
                                      TBrush* ABrush) {
    CalcCellColors(gdMain, State, AFont, ABrush);
}

void TfrmSearch::gdbodyCalcCellColors(TObject*, TField*, TGridDrawState State, bool, TFont* AFont,
                                      TBrush* ABrush) {
    CalcCellColors(gdbody, State, AFont, ABrush);
}

void TfrmSearch::gdMainCalcTitleAttributes(TObject*, TField* Field, TFont*, TBrush* ABrush) {
    // The comparison ignores case and needs the field name followed by a comma. For example,
    // "CODE,NAME," becomes ",CODE,NAME,", and field code matches through "CODE,".
    if (Field && Pos(UpperCase(Field->FieldName()) + ",", UpperCase("," + markedColumns_)) > 0)
        ABrush->SetColor(TColor(0xAFFFFF));
}

// --- Grid views -------------------------------------------------------------------------------------------

AnsiString TfrmSearch::GridViewFileName() const {
    const AnsiString user = broker_ ? broker_->UserCode() : AnsiString();
    // For example, user U01 with kind A and subKind B gives the data folder followed by U01, the
    // path delimiter and "A-B.ugs"; without a broker the user part is empty.
    return GridViewDataFolder() + user + PathDelim + kind_ + "-" + subKind_ + ".ugs";
}

void TfrmSearch::GetGridSetting1Click(TObject*) {
    const AnsiString file = GridViewFileName();
    if (!FileExists(file)) return;
    // The master and detail views share one file; the detail view is loaded only when a detail
    // lookup exists.
    LoadViewFormatFile(file, cdsMain, -1);
    if (detailPresent_) LoadViewFormatFile(file, cdsbody, 0);
}

void TfrmSearch::SetGridSetting1Click(TObject*) {
    // Nothing is saved while the master set is closed; ForceDirectories creates the user's folder
    // the first time.
    if (!cdsMain->Active()) return;
    const AnsiString file = GridViewFileName();
    ForceDirectories(ExtractFilePath(file));
    SaveViewFormatFile(file, cdsMain, -1);
    if (detailPresent_ && cdsbody->Active()) SaveViewFormatFile(file, cdsbody, 0);
}

// --- The broker's search window ---------------------------------------------------------------------------

void InstallSearchWindow() {
    // Every broker request gets a new window owned by unique_ptr, so the window is destroyed when
    // ExecuteLookup returns and lives for one lookup only.
    TBrokers::SetSearchWindowRunner([](TBrokers& broker, const TSearchWindowRequest& request,
                                       Variant& result) {
        std::unique_ptr<TfrmSearch> window(
            static_cast<TfrmSearch*>(TfrmSearch::StaticClass()->CreateComponent(nullptr)));
        window->ExecuteLookup(&broker, request.Kind, request.SubKind, request.Keys, request.DetailKind,
                              request.DetailSubKind, request.DetailKeys, request.BaseLimited,
                              Variant(request.ProductID), request.Programs, request.DetailLinkField, result);
    });
}
