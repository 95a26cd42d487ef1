// Class references, the class registry and virtual constructors.
#include <gtest/gtest.h>

#include "platform/classes/ClassBuilder.h"
#include "tests/platform/classes/TestClasses.h"

// Lookup by name ignores case. For an unknown name GetClass answers nullptr, while FindClass
// raises EClassNotFound, so the FAIL after it runs only if no exception comes.
TEST(ClassRegistry, ClassesPublishedInALibraryAreRegisteredByName) {
    EXPECT_EQ(GetClass("TTestWidget"), TTestWidget::StaticClass());
    EXPECT_EQ(GetClass("ttestwidget"), TTestWidget::StaticClass());
    EXPECT_EQ(FindClass("TComponent"), TComponent::StaticClass());
    EXPECT_EQ(GetClass("TNoSuchClass"), nullptr);
    try {
        FindClass("TNoSuchClass");
        FAIL();
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), "Class TNoSuchClass not found");
    }
}

TEST(ClassRegistry, ParentChainAndInheritance) {
    TTestChildForm form(nullptr);
    std::string chain;
    // Follows ClassParent from the object's own class until it yields null, adding each name and a
    // ">", so the chain stops after TObject, whose parent is null.
    for (TClass c = form.ClassType(); c; c = c->ClassParent())
        chain += c->ClassName() + ">";
    EXPECT_EQ(chain, "TTestChildForm>TTestForm>TComponent>TPersistent>TObject>");
    EXPECT_TRUE(form.InheritsFrom(TTestForm::StaticClass()));
    EXPECT_TRUE(form.InheritsFrom(TObject::StaticClass()));
    EXPECT_FALSE(form.InheritsFrom(TTestWidget::StaticClass()));
    // Comparing ClassType tests the exact class, while InheritsFrom also accepts any ancestor. So
    // a TTestChildForm is a TTestForm by inheritance but not by class.
    EXPECT_FALSE(form.ClassType() == TTestForm::StaticClass());
    EXPECT_TRUE(form.ClassNameIs("ttestchildform"));
    EXPECT_EQ(form.ClassParent(), TTestForm::StaticClass());
}

TEST(ClassRegistry, VirtualConstructorCreatesTheClassWithItsOwner) {
    TTestForm owner(nullptr);
    // CreateComponent builds an instance of whatever class the name resolved to and passes the
    // owner on. The result is a real TTestWidget inserted under the form.
    TComponent* c = FindClass("TTestWidget")->CreateComponent(&owner);
    EXPECT_EQ(c->ClassType(), TTestWidget::StaticClass());
    EXPECT_EQ(c->Owner(), &owner);
    EXPECT_NE(dynamic_cast<TTestWidget*>(c), nullptr);
    // TTestFont is not a component, so asking it for a component raises EClassError.
    // CreateInstance with no owner builds it instead.
    EXPECT_THROW(TTestFont::StaticClass()->CreateComponent(&owner), EClassError);
    TObject* font = TTestFont::StaticClass()->CreateInstance();
    EXPECT_EQ(font->ClassName(), "TTestFont");
    font->Free();
    TCollection columns(TTestColumn::StaticClass());
    // Passing the collection to CreateInstance adds the new item to it, so Count goes from 0 to 1.
    TObject* item = TTestColumn::StaticClass()->CreateInstance(&columns);
    EXPECT_EQ(columns.Count(), 1);
    EXPECT_EQ(columns.Items(0), item);
    // TCollection has no constructor a class reference can call.
    EXPECT_THROW(TCollection::StaticClass()->CreateInstance(), EClassError);
}

namespace {
class TOtherWidget : public TComponent {
    ZTRQ_CLASS(TOtherWidget, TComponent)
  public:
    using TComponent::TComponent;
};
}  // namespace
ZTRQ_PUBLISHED(TOtherWidget) {}

TEST(ClassRegistry, ANameTakenByAnotherClassIsRefusedUnlessReplaced) {
    // TOtherWidget registered itself; a second class under the same name needs ReRegisterClass.
    static TMetaClass impostor("TOtherWidget", TComponent::StaticClass(), nullptr, nullptr);
    try {
        // The impostor carries the same name but is a different class reference, so plain
        // registration is refused.
        RegisterClass(&impostor);
        FAIL();
    } catch (const EClassError& e) {
        EXPECT_EQ(e.Message(), "A class named TOtherWidget already exists");
    }
    RegisterClass(TOtherWidget::StaticClass());  // the same class again: harmless
    // ReRegisterClass puts the impostor under the name even though another class holds it.
    ReRegisterClass(&impostor);
    EXPECT_EQ(GetClass("TOtherWidget"), &impostor);
    UnRegisterClass(TOtherWidget::StaticClass());  // not the registered one: nothing happens
    EXPECT_EQ(GetClass("TOtherWidget"), &impostor);
    // Removal by name ignores case and drops whichever class holds that name.
    UnRegisterClassByName("totherwidget");
    EXPECT_EQ(GetClass("TOtherWidget"), nullptr);
    RegisterClasses({TOtherWidget::StaticClass()});
    EXPECT_EQ(GetClass("TOtherWidget"), TOtherWidget::StaticClass());
}
