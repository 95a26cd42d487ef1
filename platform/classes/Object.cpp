/*
 * Gives TObject its class reference, a metaclass with no parent that is registered when the
 * library loads. Dispatches messages through the class's handler table and binds published methods
 * to objects by name.
 */
#include "platform/classes/Object.h"

#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Messages.h"

TClass TObject::StaticClass() {
    static TMetaClass meta("TObject", nullptr, ::classbuilder_detail::FactoryOf<TObject>(), nullptr);
    return &meta;
}

static const ::classbuilder_detail::AutoRegistration objectRegistration(TObject::StaticClass());

TObject::~TObject() {
    if (hasHandles_) ObjectHandles::Release(this);
}

TClass TObject::ClassType() const {
    return StaticClass();
}

void TObject::Free() {
    BeforeDestruction();
    // Free suits only objects made with new, and the caller's pointer dangles afterwards.
    delete this;
}

void TObject::Dispatch(TMessage& message) {
    if (const TMessageEntry* entry = ClassType()->FindMessageHandler(message.Msg)) {
        entry->Handler(this, message);
    } else {
        DefaultHandler(message);
    }
}

void TObject::DefaultHandler(TMessage&) {}

TMethod MethodAddress(TObject* object, const AnsiString& name) {
    if (!object) return {};
    const TPublishedMethod* method = object->ClassType()->FindMethod(name);
    return method ? TMethod(object, method->Code) : TMethod();
}
