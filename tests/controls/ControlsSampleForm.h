// A sample form with every control of the library on it, over a small dataset: the form that a
// screenshot of the control library shows, and the headless check that every control paints.
#pragma once

#include <memory>

#include "controls/BtChkBox.h"
#include "controls/ChkList.h"
#include "controls/DBLabel.h"
#include "controls/ExtPage.h"
#include "controls/F2Button.h"
#include "controls/FDBGrid.h"
#include "controls/FDbChkBox.h"
#include "controls/GSpdBtn.h"
#include "controls/QVCheckBox.h"
#include "controls/QvRadioButton.h"
#include "controls/QvrEdit.h"
#include "platform/base/CodePage.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/Forms.h"

namespace controls_test {

// The declaration lines: TG002 number, TG003 date text, TG010 confirm flag, TH004 amount.
struct SampleData {
    // ds is declared before src, so it is built first and destroyed last; the source is freed
    // before the dataset it points at.
    std::unique_ptr<TDataSet> ds = std::make_unique<TDataSet>(nullptr);
    std::unique_ptr<TDataSource> src = std::make_unique<TDataSource>(nullptr);

    SampleData() {
        ds->FieldDefs()->Add("TG002", ftString, 11);
        // TG003 holds a date as eight characters of text, for example "20261201".
        ds->FieldDefs()->Add("TG003", ftString, 8);
        ds->FieldDefs()->Add("TG010", ftString, 1);
        ds->FieldDefs()->Add("TH004", ftFloat);
        ds->CreateDataSet();
        // The display labels are converted to the GB2312 code page 936, the same encoding the
        // controls' captions use.
        ds->FieldByName("TG002")->SetDisplayLabel(Utf8ToAnsi("报关单号", 936));
        ds->FieldByName("TG010")->SetDisplayLabel(Utf8ToAnsi("确认码", 936));
        ds->FieldByName("TH004")->SetDisplayLabel(Utf8ToAnsi("金额", 936));
        // TG010 takes Y, N and X across the three records, so the flag field has a value beside Y
        // and N.
        ds->AppendRecord({Variant("20260001"), Variant("20261201"), Variant("Y"), Variant(12345.6)});
        ds->AppendRecord({Variant("20260002"), Variant("20261202"), Variant("N"), Variant(-88.0)});
        ds->AppendRecord({Variant("20260003"), Variant("20261203"), Variant("X"), Variant(0.0)});
        // First leaves the cursor on the record whose TG010 is Y; the sample test expects the
        // confirm box to show cbChecked from it.
        ds->First();
        src->SetDataSet(ds.get());
    }
};

// The form (owner nil: the caller frees it), 640 x 480.
inline TForm* BuildControlsSampleForm(TDataSource* src) {
    // Turns a UTF-8 literal into code page 936 text, the form of every caption on this form.
    auto A = [](const char* utf8) { return Utf8ToAnsi(utf8, 936); };
    auto* form = new TForm(nullptr);
    form->SetName("frmControlsSample");
    form->SetCaption(A("控件示例"));
    form->SetBounds(0, 0, 640, 480);

    auto* pages = new TExtPageControl(form);
    pages->SetName("pgcMain");
    pages->SetParent(form);
    pages->SetBounds(8, 8, 624, 200);
    // Sheet 0 is hidden below, so the first visible tab is sheets[1]; the sample test expects
    // TabCaption(0) to be that sheet's caption.
    const char* captions[] = {"隐藏", "表头", "其他"};
    TTabSheet* sheets[3];
    for (int i = 0; i < 3; ++i) {
        // The sheets are owned by the form and only attached to the page control, so the form
        // frees them.
        sheets[i] = new TTabSheet(form);
        sheets[i]->SetName("tbs" + std::to_string(i));
        sheets[i]->SetPageControl(pages);
        sheets[i]->SetCaption(A(captions[i]));
    }
    sheets[0]->SetTabVisible(false);
    pages->SetActivePage(sheets[1]);
    TTabSheet* head = sheets[1];

    auto* number = new TQvBtnDBEdit(form);
    number->SetName("edTG002");
    number->SetParent(head);
    number->SetBounds(90, 10, 120, 21);
    number->SetDataSource(src);
    number->SetDataField("TG002");
    number->SetLabelCaption(A("报关单号"));

    auto* date = new TQvDBEdit(form);
    date->SetName("edTG003");
    date->SetParent(head);
    date->SetBounds(330, 10, 100, 21);
    date->SetDataSource(src);
    date->SetDataField("TG003");
    date->SetLabelCaption(A("报关日期"));

    auto* dateEdit = new TEdit(form);
    dateEdit->SetName("edtPort");
    dateEdit->SetParent(head);
    dateEdit->SetBounds(90, 45, 120, 21);
    // The button gets no bounds of its own; the sample test expects Left 212 after SetF2Control,
    // which is 2 pixels right of the edit's right edge at 90 + 120 = 210.
    auto* f2 = new TF2Button(form);
    f2->SetName("btnPort");
    f2->SetParent(head);
    f2->SetF2Control(dateEdit);
    auto* portLabel = new TDBLabel(form);
    portLabel->SetName("lblPort");
    portLabel->SetParent(head);
    portLabel->SetCaption(A("进口口岸"));
    // The label names the edit as its focus control.
    portLabel->SetFocusControl(dateEdit);

    auto* confirm = new TFDbCheckBox(form);
    confirm->SetName("chkTG010");
    confirm->SetParent(head);
    confirm->SetBounds(330, 45, 120, 17);
    // Grayed is allowed, so the box has a third state beside checked and unchecked.
    confirm->SetAllowGrayed(true);
    confirm->SetDataSource(src);
    confirm->SetDataField("TG010");
    confirm->SetCaption(A("已确认"));

    auto* status = new TQvComboBox(form);
    status->SetName("cboStatus");
    status->SetParent(head);
    status->SetBounds(90, 80, 120, 21);
    status->SetLabelCaption(A("状态"));
    status->Items()->Add(A("开立"));
    status->Items()->Add(A("确认"));
    status->SetItemIndex(0);

    auto* sea = new TQvRadioButton(form);
    sea->SetName("rbSea");
    sea->SetParent(head);
    sea->SetBounds(330, 80, 80, 17);
    sea->SetCaption(A("海运"));
    // Both radio buttons share the head sheet as parent; only the sea button starts checked.
    sea->SetChecked(true);
    auto* air = new TQvRadioButton(form);
    air->SetName("rbAir");
    air->SetParent(head);
    air->SetBounds(420, 80, 80, 17);
    air->SetCaption(A("空运"));

    auto* urgent = new TQVCheckBox(form);
    urgent->SetName("chkUrgent");
    urgent->SetParent(head);
    urgent->SetBounds(330, 110, 100, 17);
    urgent->SetCaption(A("加急"));

    auto* plain = new TBitCheckBox(form);
    plain->SetName("chkPlain");
    plain->SetParent(head);
    plain->SetBounds(440, 110, 100, 17);
    plain->SetCaption(A("打印"));
    // Not data-bound: the state is set directly.
    plain->SetState(cbChecked);

    auto* tool = new TGSpeedButton(form);
    tool->SetName("btnPrint");
    tool->SetParent(head);
    tool->SetBounds(90, 115, 23, 22);
    tool->SetGlyphIndex(7);

    auto* list = new TFCheckListBox(form);
    list->SetName("lstFields");
    list->SetParent(sheets[2]);
    list->SetBounds(8, 8, 200, 120);
    for (const char* item : {"报关单号", "报关日期", "金额"})
        list->Items()->Add(A(item));
    // Only the second field, the one for the date, starts checked.
    list->SetItemChecked(1, true);

    // The grid sits on the form below the page control, which ends at y = 208, and runs from y =
    // 216 down to 472 on the 480-pixel form.
    auto* grid = new TFDBGrid(form);
    grid->SetName("grdBody");
    grid->SetParent(form);
    grid->SetBounds(8, 216, 624, 256);
    // The ledger style first, as a form resource gives it, so that the amount's column makes room for it.
    grid->CHNCurrencyFields()->SetEnabled(true);
    // TH004 gets no "=n" suffix, so its column uses the style's DecimalNumber for its decimals.
    grid->CHNCurrencyFields()->SetCurrencyNames("TH004");
    grid->SetDataSource(src);
    // The form has no owner; the caller must free it.
    return form;
}

}  // namespace controls_test
