// Visual inheritance: a descendant's resource merged onto its ancestor's.
#pragma once

#include "platform/classes/ResourceTree.h"

// The ancestor's tree with the descendant's applied: the root takes the descendant's class (and name,
// when it has one); a property the descendant sets replaces the ancestor's value in place, others are
// added after the ancestor's; an `inherited` child is merged onto the ancestor's child of that name
// (without case) under the same parent, an `object` child is added after the ancestor's children.
// Errors (EReadError with the descendant's resource and line): an inherited child the ancestor lacks,
// a new child whose name the ancestor already uses there. When the ancestor is itself only a
// descendant's part (its root `inherited`), an inherited child it lacks is kept as it is: the
// component already exists.
TResNode MergeInherited(const TResNode& ancestor, const TResNode& descendant);
