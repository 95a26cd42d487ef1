// The header/body document form's queries: the query form's body set-up, the head walked after a query,
// a saved scheme or a colour filter, the refresh from the current document onward, reopening head and
// body, the body's colour rows and the attachment image.
//
// The onward condition. Every head key but the last is compared with "=", the last with ">=" (numbers
// unquoted, texts quoted). When every key is text, the keys are also compared as one padded text: each
// value padded with blanks to its field's size, joined, against the columns joined with "+" (SQL dialect
// 0) or with "||" and each column padded by RPAD to its size (dialect 1, the one the application server
// reports for both of its databases). Padding counts characters, as RPAD does, so that keys in a double-
// byte code page line up.
#include "controls/ExtPage.h"
#include "documents/DoubleCF.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibStrs.h"
#include "tools/QvQBE.h"
#include "tools/libColormanage.h"

namespace {

bool IsNumericField(const TField* field) {
    switch (field->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftFloat:
        case ftBCD:
            return true;
        default:
            return false;
    }
}

// The text padded with blanks to width characters.
AnsiString PadToCharacters(const AnsiString& text, int width) {
    int characters = 0;
    for (std::size_t pos = 0; pos < text.size(); ++characters)
        pos += std::max<std::size_t>(1, CharLength(text, pos));
    return characters < width ? text + AnsiString(static_cast<std::size_t>(width - characters), ' ') : text;
}

}  // namespace

AnsiString TfrmDouble::QuotedKeyValue(TField* field, const AnsiString& value) const {
    return IsNumericField(field) ? value : QuotedStr(value);
}

AnsiString TfrmDouble::RelocationCondition() const {
    TdmDouble* dm = DoubleModule();
    if (!dm) return AnsiString();
    const AnsiString table = HeadTable();
    const AnsiString keys = dm->KeyFields();
    const int count = CountTokens(keys, ",");
    AnsiString condition;
    AnsiString padded;
    AnsiString composite;
    bool allText = count > 0;
    for (int n = 1; n <= count; ++n) {
        const AnsiString name = Trim(GetTokenN(keys, ",", n));
        TField* field = dm->cdsMain->FindField(name);
        if (!field) {
            allText = false;
            continue;
        }
        const AnsiString value = Trim(field->AsString());
        const AnsiString column = JoinFieldPrefix(table, name);
        condition += column + (n == count ? ">=" : "=") + QuotedKeyValue(field, value) + " and ";
        if (IsNumericField(field)) {
            allText = false;
            continue;
        }
        padded += PadToCharacters(value, field->Size());
        const bool plusDialect = SqlType() == 0;
        composite += (composite.empty() ? "" : (plusDialect ? "+" : "||")) +
                     (plusDialect ? column : MakeRpadExpression(column, field->Size()));
    }
    if (allText) condition += composite + ">=" + QuotedStr(padded) + " and ";
    if (auto* source = dynamic_cast<IQueryConditionSource*>(QBEForm())) {
        const AnsiString where = Trim(source->QueryWhereText());
        if (!where.empty()) return condition + where;
    }
    if (condition.size() >= 5) condition.resize(condition.size() - 5);
    return condition;
}

void TfrmDouble::RefreshQuery() {
    TdmDouble* dm = DoubleModule();
    if (!dm || !dm->cdsMain->Active()) return;
    if (!Relocate) {
        if (!dm->cdsMain->IsEmpty()) OpenDataSetWhere(dm->cdsMain, KeyCondition(), MainOrder);
        Relocate = true;
        return;
    }
    AnsiString order = MainOrder;
    if (auto* source = dynamic_cast<IQueryConditionSource*>(QBEForm())) order = source->QueryOrderText();
    if (dm->cdsMain->IsEmpty()) {
        TfrmSingle::RefreshQuery();
        return;
    }
    Variant condition(RelocationCondition());
    if constexpr (Edition::Is90) ConvertVariantByDBMode(Variant(condition), condition);
    OpenDataSetWhere(dm->cdsMain, VarToStr(condition), order);
}

// --- Reopening ---------------------------------------------------------------------------------------------

void TfrmDouble::OpenDataSetWhere(TClientDataSet* dataSet, const AnsiString& where, const AnsiString& order) {
    TfrmSingle::OpenDataSetWhere(dataSet, where, order);
    TdmDouble* dm = DoubleModule();
    if (!dm || dataSet != dm->cdsMain) return;
    TClientDataSet* body = dm->cdsBody1;
    if (!body->Active()) body->Open();
    if (body->IndexFieldNames().empty() && body->IndexName().empty()) {
        dm->RestoreBodyIndex();
        // The body copy keeps the body's order for the copy key check.
        if (TClientDataSet* copy = dm->BodyClone(); copy && copy->Active())
            copy->SetIndexFieldNames(body->IndexFieldNames());
    }
    bodyIndexFields_ = body->IndexFieldNames();
}

void TfrmDouble::SetupBodyQuery() {
    TdmDouble* dm = DoubleModule();
    auto* qbe = dynamic_cast<TQBEForm*>(QBEForm());
    if (!dm || !qbe) return;
    try {
        qbe->SetupBodyQuery(dm->cdsBody1, BodyTable(), dm->BodyJoinText(), dm->BodySelectList(),
                            dm->BodyKeyFields());
    } catch (const std::exception& e) {
        // Without the body's part the query form still queries the head.
        if (IsSilentAbort(e)) throw;
        LogAlert(AnsiString("DoubleCF-QBE:") + e.what());
    }
}

void TfrmDouble::AfterHeadRequery(bool attachments) {
    TdmDouble* dm = DoubleModule();
    if (!dm) return;
    pgHeadChange(pgHead);
    TClientDataSet* main = dm->cdsMain;
    if (main->Active()) {
        dm->cdsBody1->Close();
        dm->cdsBody1->Open();
        // First, next and prior, so that the head's scroll events fire for the first record.
        main->First();
        main->Next();
        main->Prior();
    }
    if (attachments) {
        LoadAttachmentKeys();
        RefreshAttachmentImage();
    }
    ShowCounters();
}

bool TfrmDouble::QueryRecords() {
    const bool result = TfrmSingle::QueryRecords();
    AfterHeadRequery(true);
    return result;
}

void TfrmDouble::RunSavedCondition(TObject* Sender) {
    TfrmSingle::RunSavedCondition(Sender);
    AfterHeadRequery(true);
}

void TfrmDouble::BuildColorCondition() {
    TfrmSingle::BuildColorCondition();
    AfterHeadRequery(false);
}

// --- Colour rows of the body -------------------------------------------------------------------------------

void TfrmDouble::LoadColorRules(const AnsiString& xml) {
    TfrmSingle::LoadColorRules(xml);
    TdmDouble* dm = DoubleModule();
    bodyColorRules_ = std::make_unique<TColorComponents>(this, "body", xml);
    if (dm) bodyColorRules_->KeyFields = dm->BodyKeyFields();
    bodyColorRules_->RequiredFields = RequiredFields();
}

void TfrmDouble::AfterOpenMainColor() {
    TfrmSingle::AfterOpenMainColor();
    TdmDouble* dm = DoubleModule();
    if (!dm || !dm->cdsMainColor || !dm->cdsBodyColor || !dm->cdsMainColor->Active()) return;
    try {
        auto* link =
            dynamic_cast<TDataSetField*>(dm->cdsMainColor->FindField(TdmDouble::kBodyColorFieldName));
        if (!link) return;
        dm->cdsBodyColor->Close();
        dm->cdsBodyColor->SetDataSetField(link);
        dm->cdsBodyColor->Open();
    } catch (const std::exception& e) {
        // The body's colours are an extra: without them the lines show in the grid's own colours.
        if (IsSilentAbort(e)) throw;
        LogAlert(AnsiString("DoubleCF-bodycolour:") + e.what());
    }
}

// --- Attachments -------------------------------------------------------------------------------------------

void TfrmDouble::RefreshAttachmentImage() {
    TdmDouble* dm = DoubleModule();
    if (!btnAttach) return;
    AttachmentKey.clear();
    if (dm && dm->cdsMain->Active() && !dm->cdsMain->IsEmpty()) {
        const AnsiString keys = dm->KeyFields();
        for (int n = 1; n <= CountTokens(keys, ","); ++n)
            if (TField* field = dm->cdsMain->FindField(Trim(GetTokenN(keys, ",", n))))
                AttachmentKey += (n > 1 ? "||" : "") + field->AsString();
    }
    btnAttach->SetImageIndex(!AttachmentKey.empty() && HasAttachment() ? 17 : 16);
}

void TfrmDouble::btnAttachClick(TObject*) {
    if (!AttachmentsEnabled) return;
    RunCommand([this] { OpenAttachments(); });
    LoadAttachmentKeys();
    RefreshAttachmentImage();
}
