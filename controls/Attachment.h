// Finding the other controls of a class that are attached to the same control (the lookup buttons to
// their edit, the attached labels to their control), for the rule that one control has at most one of
// each.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/ui/Controls.h"

// The controls of class T other than `self` that are attached to `target` (attachedOf(t) == target).
// They are looked for among the components of self's owner, where a form's controls are owned, and
// among the children of self's parent, which holds them on screen (a panel or page owns none).
template <class T, class AttachedOf>
T* FindOtherAttached(const TControl* self, const TControl* target, AttachedOf attachedOf) {
    std::vector<TComponent*> candidates;
    if (TComponent* owner = self->Owner()) {
        for (int i = 0; i < owner->ComponentCount(); ++i)
            candidates.push_back(owner->Components(i));
    }
    if (TWinControl* parent = self->Parent()) {
        for (int i = 0; i < parent->ControlCount(); ++i)
            candidates.push_back(parent->Controls(i));
        for (int i = 0; i < parent->ComponentCount(); ++i)
            candidates.push_back(parent->Components(i));
    }
    for (TComponent* c : candidates) {
        auto* other = dynamic_cast<T*>(c);
        if (other && other != self && attachedOf(other) == target) return other;
    }
    return nullptr;
}
