/*
 * Applies a descendant resource tree onto a copy of its ancestor's tree. MergeInherited copies the
 * ancestor and passes it to MergeInto. MergeInto overwrites the root's class and name when the
 * descendant sets them, replaces or appends properties by case-insensitive name, and recurses into
 * matching children.
 */
#include "platform/classes/ResourceMerge.h"

#include "platform/base/SysUtils.h"
#include "platform/classes/ClassesErrors.h"

namespace {

// ancestorIsPartial is passed down unchanged, so the root's kind decides for every level. A
// non-object child with an empty name never matches, so it is appended or rejected like any
// unmatched child.
void MergeInto(TResNode& target, const TResNode& delta, bool ancestorIsPartial) {
    if (!delta.className.empty()) target.className = delta.className;
    if (!delta.name.empty()) target.name = delta.name;
    for (const TResProperty& p : delta.properties) {
        bool replaced = false;
        for (TResProperty& existing : target.properties) {
            if (SameText(existing.name, p.name)) {
                existing = p;
                replaced = true;
                break;
            }
        }
        if (!replaced) target.properties.push_back(p);
    }
    for (const TResNode& child : delta.children) {
        TResNode* match = nullptr;
        for (TResNode& existing : target.children) {
            if (!child.name.empty() && SameText(existing.name, child.name)) {
                match = &existing;
                break;
            }
        }
        // An object child always creates a new component, so a child of the same name already at
        // this level is a conflict, not a merge target.
        if (child.kind == TResNode::Kind::Object) {
            if (match) {
                throw EReadError(child.resource, child.line,
                                 "A component named " + child.name + " already exists");
            }
            target.children.push_back(child);
        } else if (match) {
            MergeInto(*match, child, ancestorIsPartial);
        } else if (ancestorIsPartial) {
            target.children.push_back(child);
        } else {
            throw EReadError(child.resource, child.line, "Ancestor component '" + child.name + "' not found");
        }
    }
}

}  // namespace

TResNode MergeInherited(const TResNode& ancestor, const TResNode& descendant) {
    TResNode merged = ancestor;
    MergeInto(merged, descendant, ancestor.kind == TResNode::Kind::Inherited);
    return merged;
}
