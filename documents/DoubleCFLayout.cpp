// The header/body document form's layout: the head panel, the confirmation stamp, the head height the
// body gives back, status panel 1 with the body status fields and the body's required combo boxes.
#include <algorithm>

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "controls/GlyphLibrary.h"
#include "documents/DoubleCF.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/LibStrs.h"

namespace {

const char* const kStampNames[] = {"CONFIRM", "INVALID", "NOGOOD"};

// The stamp's distance from the top and the right edge of the head page.
constexpr int kStampMargin = 5;
// Space below the lowest control of the head panel.
constexpr int kHeadPanelMargin = 6;

}  // namespace

// --- The stamp ---------------------------------------------------------------------------------------------

void TfrmDouble::LoadStampBitmaps() {
    stamps_.clear();
    const AnsiString suffix = Trim(GetUICodePage()) == "437" ? "_ENG" : "";
    for (const char* name : kStampNames) {
        auto bitmap = std::make_unique<TBitmap>();
        try {
            LoadModuleBitmap(bitmap.get(), name + suffix);
        } catch (const std::exception& e) {
            // A missing stamp picture leaves the stamp blank; the commands and the code still tell.
            if (IsSilentAbort(e)) throw;
            LogAlert(AnsiString("DoubleCF-stamp:") + e.what());
            bitmap.reset();
        }
        stamps_.emplace_back(name + suffix, std::move(bitmap));
    }
}

void TfrmDouble::SetStamp(const AnsiString& name) {
    if (name.empty()) {
        stampName_.clear();
    } else {
        const bool english = Trim(GetUICodePage()) == "437";
        stampName_ = english ? name + "_ENG" : name;
    }
    if (!ImgConfirm) return;
    TBitmap* picture = nullptr;
    for (const auto& [stamp, bitmap] : stamps_)
        if (stamp == stampName_) picture = bitmap.get();
    if (picture) {
        ImgConfirm->SetPicture(picture);
        ImgConfirm->SetWidth(picture->Width());
        ImgConfirm->SetHeight(picture->Height());
    }
    ImgConfirm->SetVisible(!stampName_.empty());
    if (TWinControl* page = ImgConfirm->Parent()) {
        ImgConfirm->SetTop(kStampMargin);
        ImgConfirm->SetLeft(std::max(0, page->ClientWidth() - ImgConfirm->Width() - kStampMargin));
    }
}

// --- Head panel and heights --------------------------------------------------------------------------------

namespace {

// The bottom of the lowest visible control in the container (0 when it shows none).
int ContentBottom(const TWinControl* container) {
    int bottom = 0;
    for (int i = 0; i < container->ControlCount(); ++i) {
        const TControl* control = container->Controls(i);
        if (control->Visible()) bottom = std::max(bottom, control->Top() + control->Height());
    }
    return bottom;
}

}  // namespace

void TfrmDouble::AdjustHeadPanel() {
    if (pnlHead) {
        const int bottom = ContentBottom(pnlHead);
        pnlHead->SetAlign(alTop);
        pnlHead->SetVisible(bottom > 0);
        if (bottom > 0) pnlHead->SetHeight(bottom + kHeadPanelMargin);
    }
    FitHeadPages();
}

void TfrmDouble::FitHeadPages() {
    if (!pgHead) return;
    // The head pages are as tall as the tallest detail page's controls need; the body takes the rest.
    int bottom = 0;
    for (int i = 0; i < pgHead->PageCount(); ++i) {
        TTabSheet* page = pgHead->Pages(i);
        if (page != tbsBrowse && page->TabVisible()) bottom = std::max(bottom, ContentBottom(page));
    }
    if (bottom == 0) return;
    const int frame = pgHead->Height() - pgHead->DisplayRect().Height();
    headHeight_ = bottom + kHeadPanelMargin + frame;
    RestoreHeadHeight();
}

void TfrmDouble::pgHeadResize(TObject*) {
    if (pgHead && OpenMode() == 10 && !IsBrowsePageActive()) headHeight_ = pgHead->Height();
}

void TfrmDouble::FormResize(TObject* Sender) {
    TfrmSingle::FormResize(Sender);
    pgHeadResize(pgHead);
    // The stamp keeps its place at the right edge of the head page.
    SetStamp(stampName_.empty() ? AnsiString() : GetTokenN(stampName_, "_", 1));
}

void TfrmDouble::gdHeadDblClick(TObject* Sender) {
    TfrmSingle::gdHeadDblClick(Sender);
    pgHeadChange(pgHead);
}

// --- Status panel 1 ----------------------------------------------------------------------------------------

void TfrmDouble::ShowBodyStatus() {
    TdmDouble* dm = DoubleModule();
    if (!dm || Trim(BodyStatusFields).empty()) return;
    TClientDataSet* body = dm->cdsBody1;
    AnsiString text;
    const int count = CountTokens(BodyStatusFields, ",");
    for (int n = 1, shown = 0; n <= count && shown < 5; ++n) {
        TField* field = body->Active() ? body->FindField(Trim(GetTokenN(BodyStatusFields, ",", n))) : nullptr;
        if (!field) continue;
        ++shown;
        // A field the grid edits through a "CustomEdit" control shows that control's text.
        auto* edit = gdBody1 ? dynamic_cast<TCustomEdit*>(gdBody1->EmbeddedControl(field)) : nullptr;
        const AnsiString part = edit ? edit->Text() : (body->IsEmpty() ? AnsiString() : field->DisplayText());
        text += (text.empty() ? "" : " ") + Trim(part);
    }
    SetStatusPanelText(1, text);
}

void TfrmDouble::BodyDataChanged() {
    ShowBodyStatus();
    if (!IsBrowsePageActive()) ShowCounters();
}

// --- Required combo boxes ----------------------------------------------------------------------------------

void TfrmDouble::RequireComboFields() {
    TfrmSingle::RequireComboFields();
    TdmDouble* dm = DoubleModule();
    if (!dm || !gdBody1 || (GetSystemCodePage() == "936" && GetDBCodePage() == "936")) return;
    // The body fields the required list already names.
    TStringList required;
    const int entries = CountTokens(RequiredFields(), ";");
    for (int i = 1; i <= entries; ++i) {
        AnsiString entry = GetTokenN(RequiredFields(), ";", i);
        AnsiString dataSetName;
        CutToken(entry, ":", dataSetName);
        if (SameText(Trim(dataSetName), dm->cdsBody1->Name()))
            for (int k = 1; k <= CountTokens(entry, ","); ++k)
                required.Add(UpperCase(Trim(GetTokenN(entry, ",", k))));
    }
    AnsiString names;
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* combo = dynamic_cast<TDBComboBox*>(Components(i));
        if (!combo || !combo->Enabled() || combo->DataSource() != dm->dsBody1 || !IsBodyControl(combo))
            continue;
        TField* field = dm->cdsBody1->FindField(combo->DataField());
        if (!field || field->ReadOnly() || !field->Visible()) continue;
        if (required.IndexOf(UpperCase(field->FieldName())) >= 0) continue;
        required.Add(UpperCase(field->FieldName()));
        names += (names.empty() ? "" : ",") + field->FieldName();
    }
    if (!names.empty()) AddRequiredFields("cdsBody1:" + names);
}
