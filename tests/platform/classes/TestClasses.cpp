/*
 * Registers the test classes' published properties with their defaults, events, handler methods,
 * component fields and message handlers, and implements the widget and form behaviour the resource
 * tests observe. The defaults given here decide what saving leaves out, and they must match the
 * member initializers in the header. A widget's parent link is kept apart from its owner:
 * SetParentComponent and the destructor keep parent_ and children_ in step from both sides. Form
 * handlers only append to trace, so a test can check calls and their order by comparing one
 * string.
 */
#include "tests/platform/classes/TestClasses.h"

#include <algorithm>

#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Messages.h"

ZTRQ_PUBLISHED(TTestFont) {
    c.Property("Name", &TTestFont::Name);
    c.Property("Size", &TTestFont::Size).Default(8);
    c.Property("Color", &TTestFont::Color).Default(clWindowText);
    c.Property("Charset", &TTestFont::Charset).Default(DEFAULT_CHARSET);
    c.Property("Style", &TTestFont::Style).TypeName("TTestStyles");
}

void TTestFont::Assign(TPersistent* source) {
    if (auto* f = dynamic_cast<TTestFont*>(source)) {
        Name = f->Name;
        Size = f->Size;
        Color = f->Color;
        Charset = f->Charset;
        Style = f->Style;
        return;
    }
    TPersistent::Assign(source);
}

ZTRQ_PUBLISHED(TTestColumn) {
    c.Property("Caption", &TTestColumn::Caption);
    // The default equals the initial 64, so an untouched column writes no Width.
    c.Property("Width", &TTestColumn::Width).Default(64);
}

ZTRQ_PUBLISHED(TTestWidget) {
    c.Property("Caption", &TTestWidget::Caption, &TTestWidget::SetCaption);
    c.Property("Width", &TTestWidget::Width);
    c.Property("Color", &TTestWidget::Color).Default(clBtnFace);
    c.Property("Cursor", &TTestWidget::Cursor).Default(crDefault);
    c.Property("Enabled", &TTestWidget::Enabled).Default(true);
    c.Property("Kind", &TTestWidget::Kind).Default(kdPlain);
    c.Property("Ratio", &TTestWidget::Ratio);
    c.Property("Started", &TTestWidget::Started).TypeName("TDateTime");
    c.Property("Hint", &TTestWidget::Hint);
    c.Property("Accel", &TTestWidget::Accel);
    c.Property("Big", &TTestWidget::Big);
    c.Property("Value", &TTestWidget::Value);
    // Published with SetFont, which copies into the widget's own font_ instead of replacing the
    // pointer.
    c.Property("Font", &TTestWidget::Font, &TTestWidget::SetFont);
    c.Property("Items", &TTestWidget::Items);
    c.Property("Columns", &TTestWidget::Columns);
    // Goes through SetBuddy, so the free-notification link moves with the value.
    c.Property("Buddy", &TTestWidget::Buddy, &TTestWidget::SetBuddy);
    c.Event("OnClick", &TTestWidget::OnClick);
    c.Event("OnKeyDown", &TTestWidget::OnKeyDown);
    c.Event("OnKeyPress", &TTestWidget::OnKeyPress);
    c.Event("OnCloseQuery", &TTestWidget::OnCloseQuery);
}

TTestWidget::TTestWidget(TComponent* owner)
    : TComponent(owner),
      font_(new TTestFont),
      items_(new TStringList),
      columns_(new TCollection(TTestColumn::StaticClass())) {}

TTestWidget::~TTestWidget() {
    // Owned components are destroyed first; a child parented here erases itself from children_
    // while this widget is still whole.
    DestroyComponents();
    if (log) log->push_back("destroy " + Name());
    if (parent_) std::erase(parent_->children_, this);
    // Children parented here but owned elsewhere would otherwise keep a pointer to this freed
    // widget.
    for (TTestWidget* child : children_)
        child->parent_ = nullptr;
    delete font_;
    delete items_;
    delete columns_;
}

void TTestWidget::SetBuddy(TTestWidget* buddy) {
    // The old buddy stops notifying. The new one calls Notification with opRemove when it is
    // freed, which clears buddy_.
    if (buddy_) buddy_->RemoveFreeNotification(this);
    buddy_ = buddy;
    if (buddy_) buddy_->FreeNotification(this);
}

void TTestWidget::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // Entries read like "pnlMain +btnSave" or "pnlMain -btnSave".
    if (log) log->push_back(Name() + (operation == opInsert ? " +" : " -") + component->Name());
    if (operation == opRemove && component == buddy_) buddy_ = nullptr;
}

void TTestWidget::SetParentComponent(TComponent* parent) {
    // A parent that is not a TTestWidget casts to nullptr, so the widget detaches. Setting the
    // same parent twice returns early and adds no duplicate.
    auto* p = dynamic_cast<TTestWidget*>(parent);
    if (p == parent_) return;
    if (parent_) std::erase(parent_->children_, this);
    parent_ = p;
    if (parent_) parent_->children_.push_back(this);
}

std::vector<TComponent*> TTestWidget::GetChildren(TComponent*) const {
    return {children_.begin(), children_.end()};
}

void TTestWidget::Loaded() {
    TComponent::Loaded();
    if (log) log->push_back("loaded " + Name());
}

void TTestWidget::DefineProperties(TFiler& filer) {
    TComponent::DefineProperties(filer);
    // The last argument writes GlyphData only when glyph has bytes; reading replaces glyph with
    // the stored bytes.
    filer.DefineBinaryProperty(
        "GlyphData", [this](const std::vector<Byte>& bytes) { glyph = bytes; }, [this] { return glyph; },
        !glyph.empty());
}

ZTRQ_PUBLISHED(TTestForm) {
    c.Method("btnSaveClick", &TTestForm::btnSaveClick);
    c.Method("FormKeyDown", &TTestForm::FormKeyDown);
    c.Method("FormShow", &TTestForm::FormShow);
    c.Component("btnSave", &TTestForm::btnSave);
    c.Component("pnlMain", &TTestForm::pnlMain);
    c.Message(WM_TEST_RUN, &TTestForm::WMRun);
    c.Message(WM_TEST_POST_MORE, &TTestForm::WMPostMore);
    c.Message(WM_COPYDATA, &TTestForm::WMCopyData);
}

void TTestForm::btnSaveClick(TObject* sender) {
    auto* c = dynamic_cast<TComponent*>(sender);
    trace += "save(" + (c ? c->Name() : AnsiString("?")) + ");";
}

void TTestForm::FormKeyDown(TObject*, Word& key, TShiftState shift) {
    // Key 65 with Ctrl gives "key(65,ctrl);". The key is then set to 0 through the reference, so
    // the caller sees the change.
    trace += "key(" + std::to_string(key) + (shift.Contains(ssCtrl) ? ",ctrl" : "") + ");";
    key = 0;
}

void TTestForm::FormShow(TObject*) {
    trace += "show;";
}

void TTestForm::WMRun(TMessage& message) {
    trace += "run(" + std::to_string(message.WParam) + ");";
    // WParam 3 traces "run(3);" and returns 6.
    message.Result = static_cast<LRESULT>(message.WParam) * 2;
}

// Posts two more run messages while it is handled.
void TTestForm::WMPostMore(TMessage& message) {
    trace += "more;";
    // For WParam 5, the posted runs carry 6 and 7.
    PostMessage(WindowHandle(), WM_TEST_RUN, message.WParam + 1);
    PostMessage(WindowHandle(), WM_TEST_RUN, message.WParam + 2);
}

ZTRQ_PUBLISHED(TTestChildForm) {
    c.Method("btnExtraClick", &TTestChildForm::btnExtraClick);
    c.Component("btnExtra", &TTestChildForm::btnExtra);
    c.Message(WM_TEST_RUN, &TTestChildForm::WMChildRun);
}

void TTestChildForm::FormShow(TObject* sender) {
    // The prefix comes before the base text, giving "child-show;".
    trace += "child-";
    TTestForm::FormShow(sender);
}

void TTestChildForm::btnExtraClick(TObject*) {
    trace += "extra;";
}

void TTestChildForm::WMChildRun(TMessage& message) {
    trace += "child";
    // WParam 3 traces "childrun(3);", and the result is still 6.
    TTestForm::WMRun(message);
}

void TTestForm::WMCopyData(TMessage& message) {
    // LParam must point to a COPYDATASTRUCT. The text takes exactly cbData bytes, so the data
    // needs no terminator; for example, dwData 4 with "abc" traces "copy(4,abc);".
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(message.LParam);
    trace += "copy(" + std::to_string(data->dwData) + "," +
             AnsiString(static_cast<const char*>(data->lpData), data->cbData) + ");";
    message.Result = 1;
}
