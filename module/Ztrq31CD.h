// TdmZtrq31: the data module of the import customs declaration. On top of the header/body data module it
// holds three client datasets from the provider "pvdMain": the declaration header (cdsMain, table IPSTG),
// its body lines taken from purchase-order lines (cdsBody1 on the nested "qryBody") and its fee lines
// (cdsHand on the nested "qryHand", edited in the fee sub-form through dsHand). The fields, their labels
// and the handlers bound to them come from the resource TdmZtrq31.dfm.
//
// Field rules look codes up through the framework's code checks, fill names, compute local-currency
// amounts, duty and totals, and fetch exchange rates, due dates and unit conversions through the broker's
// named server functions. A refusal shows a message reference and aborts the assignment, so the field
// keeps its old value; a warning keeps the new value. Every value a rule writes goes through
// AssignFieldText (numbers as edit text), so the target's own rule runs and rules chain
// (TG003 -> TG016 -> TG027).
//
// The quantity and package rules of a body line run only while the form's line-rule switch is on
// (LineRulesOn): each switches it off while it runs; the purchase-order line rule switches it off and on
// again only when a complete line key was taken.
#pragma once

#include "framework/DoubleCD.h"

class TClientDataSet;
class TDataSet;
class TDataSource;
class TField;

// What the declaration's data module asks of its form beyond the framework's owner interfaces.
class IZtrq31ModuleOwner {
  public:
    virtual ~IZtrq31ModuleOwner() = default;
    // A new document number for the declaration being added (the form's numbering by document type and
    // declaration date).
    virtual AnsiString GetNewDocumentNumber() = 0;
    // The document type's settings: confirm right after saving, print right after saving.
    virtual void SetAutoConfirm(bool on) = 0;
    virtual void SetPrintAfterSave(bool on) = 0;
    // The switch of the body's quantity and package rules (off when the form is created, on when the
    // form starts editing a document).
    virtual bool LineRulesOn() const = 0;
    virtual void SetLineRulesOn(bool on) = 0;
};

class TdmZtrq31 : public TdmDouble {
    ZTRQ_CLASS(TdmZtrq31, TdmDouble)
  public:
    explicit TdmZtrq31(TComponent* owner);
    ~TdmZtrq31() override;

    // Published components (beyond the inherited ones).
    TClientDataSet* cdsHand = nullptr;
    TDataSource* dsHand = nullptr;

    // The head's dataset field holding the fee lines.
    static constexpr const char* kHandFieldName = "qryHand";

    // --- Module state ---------------------------------------------------------------------------------
    // The reference quantity of the over-quantity warning: the purchase-order line's open quantity when a
    // line is taken, the current line's TI014 after every body scroll.
    double PoLineQuantity = 0;
    // The offset ratio of the current line's prepaid purchase (0 when none is found).
    double PrepaidRatio = 0;
    // The form's line-rule switch; kept here when the owner is not a declaration form.
    bool LineRulesOn() const;
    void SetLineRulesOn(bool on);

    // --- Slots --------------------------------------------------------------------------------------------
    // New header defaults: today's date when the month is open (system parameter SYS011), the codes "N",
    // print count 0, the default factory for the date.
    void InitNewRecord(TDataSet* dataSet) override;
    // Inherited, then TI024 and TI025 "N".
    void InitNewBodyRecord() override;
    // Inherited, then TG019, TG021, TG033 and TG040 := the sums of TI017, TI018, TI022 and TI028.
    void UpdateHeadFromBody() override;
    // Another body line holding the same purchase order type, number and line: E 000002 naming the three
    // labels joined by "+", and true.
    bool IsBodyRowDuplicate() override;
    // The head and the fee lines open with the body.
    bool OpenMain() override;
    void ShowAuditFields(bool flag) override;
    // Before the header is saved, every fee line takes the header's key (a line added while the header
    // was new holds placeholders or an older number); then the inherited save.
    bool SaveDataSet(TClientDataSet* dataSet) override;

    // --- Operations for the form ------------------------------------------------------------------------
    // When the body has no line and TG028 names a shipping instruction: its lines (server function
    // "ZTRQ31", whose own failure raises) become body lines, each through the body's rules. A line that
    // fails is cancelled and ends the import with no message of its own (a rule that refused it has
    // shown one); lines already taken stay. Afterwards a body with lines stands on its first line in edit
    // state.
    void ImportShippingInstructionLines();
    // Spreads the bill-of-lading cost total TG032 over the body lines by their share of TG019 when it
    // differs from the allocated total TG033; the last line takes the remainder. The head is posted first
    // when it is being edited.
    void AllocateBillOfLadingCost();

    // --- Published handlers: header ---------------------------------------------------------------------
    // Inherited; a header opened again takes its fee lines along.
    void cdsMainAfterOpen(TDataSet* DataSet);
    void cdsMainTG001Validate(TField* Sender);
    void cdsMainTG002Validate(TField* Sender);
    void cdsMainTG003Validate(TField* Sender);
    void cdsMainTG005Validate(TField* Sender);
    void cdsMainTG006Validate(TField* Sender);
    void cdsMainTG006SetText(TField* Sender, const AnsiString& Text);
    void cdsMainTG013Validate(TField* Sender);
    void cdsMainTG016Validate(TField* Sender);
    void cdsMainTG017Validate(TField* Sender);
    // A new rate: the local amounts TG020, TG022 and TG024 and every line's TI028C and TI028 follow it.
    void cdsMainTG018Validate(TField* Sender);
    void cdsMainTG019Validate(TField* Sender);
    void cdsMainTG021Validate(TField* Sender);
    void cdsMainTG025Validate(TField* Sender);
    void cdsMainTG043Validate(TField* Sender);
    void cdsMainTG044Validate(TField* Sender);
    void cdsMainTG048Validate(TField* Sender);

    // --- Published handlers: body lines -----------------------------------------------------------------
    void cdsBody1BeforeEdit(TDataSet* DataSet);
    // Inherited scroll handling; then the reference quantity follows the line's TI014 and the package
    // quantities are read-only exactly when the line has no package unit.
    void cdsBody1AfterScroll(TDataSet* DataSet);
    void cdsBody1TI004Validate(TField* Sender);
    void cdsBody1TI005Validate(TField* Sender);
    void cdsBody1TI006Validate(TField* Sender);
    void cdsBody1TI011Validate(TField* Sender);
    void cdsBody1TI012Validate(TField* Sender);
    void cdsBody1TI014Validate(TField* Sender);
    void cdsBody1TI015Validate(TField* Sender);
    void cdsBody1TI017Validate(TField* Sender);
    void cdsBody1TI027Validate(TField* Sender);
    void cdsBody1TI028Validate(TField* Sender);
    void cdsBody1TI029Validate(TField* Sender);
    void cdsBody1TI030Validate(TField* Sender);
    void cdsBody1TI031Validate(TField* Sender);
    void cdsBody1TI032Validate(TField* Sender);

    // --- Published handlers: fee lines ------------------------------------------------------------------
    // A fee line being changed is stamped with its modifier, as head and body lines are.
    void cdsHandAfterEdit(TDataSet* DataSet);
    // The fee lines validate with their masks: a field with an edit mask holding a text the mask cannot
    // take refuses the post (EDatabaseError naming the field).
    void cdsHandBeforePost(TDataSet* DataSet);
    void cdsHandTH004Validate(TField* Sender);
    void cdsHandTH005Validate(TField* Sender);
    void cdsHandTH006Validate(TField* Sender);
    void cdsHandTH006SetText(TField* Sender, const AnsiString& Text);
    void cdsHandTH008Validate(TField* Sender);
    void cdsHandTH009Validate(TField* Sender);
    void cdsHandTH009SetText(TField* Sender, const AnsiString& Text);
    void cdsHandTH016Validate(TField* Sender);

  private:
    IZtrq31ModuleOwner* DeclarationOwner() const;
    void OpenHand();
    int OwnerFormMode() const;
    // The field of the dataset; raises EDatabaseError when the resource lacks it.
    static TField* F(TDataSet* dataSet, const char* name);
    TField* Head(const char* name) const { return F(cdsMain, name); }
    TField* Body(const char* name) const { return F(cdsBody1, name); }
    TField* Hand(const char* name) const { return F(cdsHand, name); }
    // Shows the message reference through the broker (code page 936); an empty label shows none.
    int ShowCode(const char* kind, const char* code, const AnsiString& label = AnsiString());
    // Shows the refusal and aborts the assignment silently.
    [[noreturn]] void Refuse(const char* code, const AnsiString& label = AnsiString());
    // Value k of a LookupCodeRow row ("" past its end); true when the row holds a found record.
    static AnsiString RowText(const Variant& row, int k);
    static bool RowFound(const Variant& row);
    // A number field's value (null as 0).
    static double Num(TField* field);
    // A named server function through the broker.
    Variant Counter(const AnsiString& name, const Variant& params);
    // Writes a number as edit text / a text cut to the field's size (the field's rules run).
    static void SetNumber(TField* field, double value);
    static void SetText(TField* field, const AnsiString& text);
    // The due date TG027 from TG016 and TG025, moved by the factory's working-day calendar.
    void UpdateDueDate();
    // The supplier's state (value 13 of its row): "2" and "3" refuse (edition 7.0.10: see the fee rule).
    void RefuseSupplierState(const AnsiString& state, bool feeLine);
    // The prepaid purchase of the line (IPSTA "04"): PrepaidRatio from its row; false when not found.
    bool LookupPrepaidRatio(TField* field);
    // Quantity to packages (TI014 -> TI029, TI015 -> TI030) and back, with the grid repainting the field;
    // only for items whose package-conversion flag MB091C is set ("Y" or "y").
    bool PackagesConvert();
    void ConvertToPackages(TField* quantity, const char* packageField);
    void ConvertToQuantity(TField* package, const char* quantityField);
    // A quantity in the line's unit TI016 as a quantity in its pricing unit TI033.
    double PricingQuantityOf(double quantity);
    void SetPricingQuantity();
    // TI029 and TI030 read-only exactly when the current line has no package unit.
    void SyncPackageFields();
    // TI028C and TI028 of every line from its amount at the rate.
    void RevalueLines(double rate);
    static void RepaintField(TField* field);
    // Runs a quantity or package rule with the line-rule switch off, on again at its end (also when it
    // fails).
    template <class Rule>
    void WithLineRulesOff(Rule rule);
    // TH001 and TH002 of every fee line := TG001 and TG002 where they differ.
    void CopyHeadKeysToFeeLines();
    // One shipping-instruction row into a new body line (i counted from 0).
    void ImportShippingInstructionRow(const Variant& row, int i);

    bool lineRulesOn_ = false;
    bool handOpened_ = false;
};
