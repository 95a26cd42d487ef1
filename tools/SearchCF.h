// TfrmSearch: the read-only search window a document form opens through its broker
// (TBrokers::ShowSearchWindow). It asks the lookup server ("KivrelS.Class1", "GetF2Data") for a master
// result and optionally a detail result, shows both in data grids formatted from the layout text the
// server returns with the data, fetches further rows 20 at a time, computes derived cost and margin
// columns for four sales and inventory programs, and opens another program on a double-clicked row.
//
// Layout text: an optional language part before the marker line ("==============MI005 END================="),
// holding blocks "<CHS>" ... "</CHS>" (CHT, ENG); the block of the user interface's language is appended
// to the general part, so its blocks override the general ones. Blocks start with a line "--NAME;comment"
// and run to the next "--" line. The window reads DISPLAY (caption$kind per field), LINK, PMID,
// PRICEFIELDS, MONEYFIELDS and MAP<column> blocks; see ApplyLayoutText.
//
// The window is a viewer: ExecuteLookup's result is always Unassigned.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "framework/QVForm.h"
#include "platform/base/Variant.h"
#include "platform/data/DataSetTypes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Grids.h"

class TBrokers;
class TClientDataSet;
class TDataSet;
class TDataSource;
class TDispatchConnection;
class TF2Button;
class TFDBGrid;
class TField;
class TMenuItem;
class TPopupMenu;
class TSpeedButton;
class TSplitter;
class TToolBar;
class TBrush;
class TFont;

// --- Layout text ---------------------------------------------------------------------------------------

// The marker between the language part and the general part of a layout text.
inline constexpr const char* kSearchLayoutMarker = "==============MI005 END=================";

// The language code of a user-interface code page: "CHS" (936), "CHT" (950), "ENG" (437), else "".
AnsiString SearchLanguageCode(const AnsiString& uiCodePage);
// The layout a grid applies: without the marker the whole text; with it the part after the marker
// followed by the lines of the language block (CHT falls back to CHS when the language part has no CHT
// block).
AnsiString SelectSearchLayout(const AnsiString& text, const AnsiString& languageCode);

// Named blocks of a layout, in the order they first appear; a later block of a name replaces the value.
class TSearchLayoutBlocks {
  public:
    explicit TSearchLayoutBlocks(const AnsiString& layout);
    // The block's lines joined by CR LF; empty when there is no such block.
    AnsiString Value(const AnsiString& name) const;
    bool Has(const AnsiString& name) const;
    // The value without its line breaks.
    AnsiString Flat(const AnsiString& name) const;
    const std::vector<std::pair<AnsiString, AnsiString>>& Blocks() const noexcept { return blocks_; }

  private:
    std::vector<std::pair<AnsiString, AnsiString>> blocks_;
};

// Display texts of the Y, YM and % kinds (dateKind: the system's date format kind, 1 to 5).
AnsiString SearchYearText(const AnsiString& text, int dateKind);
AnsiString SearchYearMonthText(const AnsiString& text, int dateKind, const AnsiString& separator);
AnsiString SearchPercentText(double value);

// The screen shows the hourglass for the life of the object (the window's server calls and links).
class TSearchHourGlass {
  public:
    TSearchHourGlass();
    ~TSearchHourGlass();
    TSearchHourGlass(const TSearchHourGlass&) = delete;
    TSearchHourGlass& operator=(const TSearchHourGlass&) = delete;

  private:
    TCursor previous_;
};

// --- The window ------------------------------------------------------------------------------------------

class TfrmSearch : public TQVForm {
    ZTRQ_CLASS(TfrmSearch, TQVForm)
  public:
    explicit TfrmSearch(TComponent* owner);
    ~TfrmSearch() override;

    // Published components.
    TFDBGrid* gdMain = nullptr;
    TSplitter* Splitter1 = nullptr;
    TFDBGrid* gdbody = nullptr;
    TToolBar* ToolBar1 = nullptr;
    TF2Button* btnFirst = nullptr;
    TF2Button* btnPrior = nullptr;
    TF2Button* btnNext = nullptr;
    TF2Button* btnLast = nullptr;
    TSpeedButton* btnOK = nullptr;
    TDispatchConnection* MIDAS1 = nullptr;
    TDispatchConnection* MIDAS2 = nullptr;
    TClientDataSet* cdsMain = nullptr;
    TClientDataSet* cdsbody = nullptr;
    TDataSource* dsMain = nullptr;
    TDataSource* dsbody = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* SetGridSetting1 = nullptr;
    TMenuItem* GetGridSetting1 = nullptr;
    TMenuItem* DelGridSetting1 = nullptr;

    // Runs the lookup and shows the window modally. programs: the master program and the detail program
    // separated by ";". result becomes Unassigned. Nothing is shown when the server refuses the request
    // ("SearchCF0") or finds no rows ("SearchCF1").
    void ExecuteLookup(TBrokers* broker, const AnsiString& kind, const AnsiString& subKind,
                       const Variant& keys, const AnsiString& detailKind, const AnsiString& detailSubKind,
                       const Variant& detailKeys, const WideString& baseLimited, const Variant& productId,
                       const AnsiString& programs, const AnsiString& detailLinkField, Variant& result);

    // --- Virtual operations ------------------------------------------------------------------------------
    // Starts another program through the work center with the condition; its status (negative: reported).
    virtual int OpenLinkedProgram(const AnsiString& condition, const AnsiString& program);
    // The derived columns of the programs named by the programs text (see the source).
    virtual void ComputeDerivedColumns(const AnsiString& programs);
    virtual void CalcMarginColumnsTD(TDataSet* dataSet);
    virtual void CalcMarginColumnsTB(TDataSet* dataSet);
    virtual void CalcMarginColumnsTH(TDataSet* dataSet);
    virtual void AddBodyQuantities(TDataSet* dataSet);

    // --- Published handlers -------------------------------------------------------------------------------
    void FormCreate(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormResize(TObject* Sender);
    void FormCanResize(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize);
    void FormShow(TObject* Sender);
    void btnOKClick(TObject* Sender);
    void btnFirstClick(TObject* Sender);
    void btnPriorClick(TObject* Sender);
    void btnNextClick(TObject* Sender);
    void btnLastClick(TObject* Sender);
    void gdMainDblClick(TObject* Sender);
    void gdbodyDblClick(TObject* Sender);
    void gdMainKeyPress(TObject* Sender, char& Key);
    void gdMainCalcTitleAttributes(TObject* Sender, TField* Field, TFont* AFont, TBrush* ABrush);
    void gdMainCalcCellColors(TObject* Sender, TField* Field, TGridDrawState State, bool Highlight,
                              TFont* AFont, TBrush* ABrush);
    void gdbodyCalcCellColors(TObject* Sender, TField* Field, TGridDrawState State, bool Highlight,
                              TFont* AFont, TBrush* ABrush);
    void cdsMainBeforeScroll(TDataSet* DataSet);
    void cdsMainAfterScroll(TDataSet* DataSet);
    void cdsbodyBeforeScroll(TDataSet* DataSet);
    void GetGridSetting1Click(TObject* Sender);
    void SetGridSetting1Click(TObject* Sender);

    // --- Layout
    // --------------------------------------------------------------------------------------------- Formats
    // the grid's dataset from a layout text (language blocks, DISPLAY kinds and widths, LINK, PMID rights,
    // MAP combo boxes, hidden price and money fields).
    void ApplyLayoutText(TFDBGrid* grid, const AnsiString& layoutText);
    // The PMID check: clears price or money visibility from the user's rights row.
    void ApplyPriceMoneyRights(const AnsiString& pmid);
    // Converts every client dataset's display labels and string texts for the user interface.
    void ConvertDataSetTexts();

    // --- State (for the code that drives the window)
    // ----------------------------------------------------------
    TBrokers* Broker() const noexcept { return broker_; }
    void SetBroker(TBrokers* broker) { broker_ = broker; }
    bool DetailPresent() const noexcept { return detailPresent_; }
    const AnsiString& DetailLinkField() const noexcept { return detailLinkField_; }
    const AnsiString& MasterProgram() const noexcept { return masterProgram_; }
    int DateKind() const noexcept { return dateKind_; }
    const AnsiString& DateSeparator() const noexcept { return dateSeparator_; }
    // Comma-terminated names of the D-kind and C-kind columns.
    const AnsiString& DateColumns() const noexcept { return dateColumns_; }
    const AnsiString& MarkedColumns() const noexcept { return markedColumns_; }
    const AnsiString& MasterLink() const noexcept { return masterLink_; }
    const AnsiString& DetailLink() const noexcept { return detailLink_; }
    bool PriceVisible() const noexcept { return priceVisible_; }
    bool MoneyVisible() const noexcept { return moneyVisible_; }
    // The request last sent for the master (detail) grid.
    const Variant& MasterRequest() const noexcept { return masterRequest_; }
    const Variant& DetailRequest() const noexcept { return detailRequest_; }
    // The grid-view file of this lookup: kind + "-" + sub-kind + ".ugs" in the user's folder.
    AnsiString GridViewFileName() const;
    // The module's own library file, whose properties Ctrl+Alt+V shows.
    AnsiString LibraryFileName() const;
    // The file manager's properties window of the library file; without one, the window's own account
    // of it (name, folder, size, modification time).
    void ShowLibraryProperties();

  private:
    enum class TDisplayKind { Plain, Date, Year, YearMonth, Percent };

    // Restores a minimised window; a shown one becomes the active window above the others.
    void BringWindowToFront();

    // Requests and server calls.
    Variant BuildRequest(const AnsiString& kind, const AnsiString& subKind, const Variant& keys) const;
    Variant ConnectLookupServer(TDispatchConnection* connection);
    bool CallGetF2Data(const Variant& server, Variant& request, AnsiString& layout, bool retry);
    bool OpenResultSets();
    void ShowFailure(const AnsiString& key, const AnsiString& defaultText, TMsgDlgType type);
    AnsiString Translated(const AnsiString& key, const AnsiString& defaultText) const;

    // Layout parts.
    void ReadDateSettings();
    void ApplyDisplayList(TFDBGrid* grid, TDataSet* dataSet, const AnsiString& display);
    void ApplyMapBlocks(const TSearchLayoutBlocks& blocks);
    void HideListedFields(TDataSet* dataSet, const AnsiString& list);
    void KindFieldGetText(TField* Sender, AnsiString& Text, bool DisplayText);
    void ConvertedGetText(TField* Sender, AnsiString& Text, bool DisplayText);
    void ConvertedSetText(TField* Sender, const AnsiString& Text);

    // Paging and links.
    void ReplaceHeldRowsAtEnd(TClientDataSet* dataSet);
    void FetchNextAtEnd(TClientDataSet* dataSet, bool recompute);
    void OpenLinkOfGrid(TFDBGrid* grid, const AnsiString& link);
    void CalcCellColors(TFDBGrid* grid, TGridDrawState state, TFont* font, TBrush* brush);
    AnsiString ProgramName(const AnsiString& program);
    void CalcMarginColumns(TDataSet* dataSet, bool sales);

    TBrokers* broker_ = nullptr;
    // Why the result sets could not be opened ("" when they could).
    AnsiString openError_;
    AnsiString kind_;
    AnsiString subKind_;
    bool detailPresent_ = false;
    AnsiString detailLinkField_;
    AnsiString masterProgram_;
    int dateKind_ = 1;
    AnsiString dateSeparator_;
    AnsiString dateColumns_;
    AnsiString markedColumns_;
    AnsiString masterLink_;
    AnsiString detailLink_;
    bool priceVisible_ = true;
    bool moneyVisible_ = true;
    WideString baseLimited_;
    Variant productId_;
    Variant masterRequest_;
    Variant detailRequest_;
    Variant masterServer_;
    Variant detailServer_;
    std::map<const TField*, TDisplayKind> fieldKinds_;
    // MAP columns: stored value -> shown text.
    std::map<const TField*, std::vector<std::pair<AnsiString, AnsiString>>> fieldMaps_;
};

// Installs TfrmSearch as the broker's search window (TBrokers::ShowSearchWindow). The module's main block
// calls it once; tests call it to reach the window through a broker.
void InstallSearchWindow();
