// Reading form resources into component trees.
//
// The reader creates each `object` component through the class registry with the root as its owner,
// names it (which binds the root's published field of that name), tells it its enclosing component
// (SetParentComponent), sets its properties and reads its children; an `inherited` component is found
// among the root's components by name. Events are bound to the root's published methods by name;
// component references (`DataSource = dsMain`) are resolved once everything is created, against the
// root's components, the root itself, or other roots through the global finders (`dmMain.cdsMain`).
// Every component read is marked loading while it is read and gets Loaded() at the end, in the order
// read (the root first).
//
// Errors are EReadError naming the resource and line: an unknown class, property or method, a missing
// ancestor component, a value that does not fit its property, a reference to no component, and any
// error a property setter raises.
#pragma once

#include <functional>

#include "platform/classes/ClassInfo.h"
#include "platform/classes/ResourceTree.h"

class TComponent;

void ReadComponentTree(TComponent* root, const TResNode& tree);
// Parses and reads the registered resource of that name (no inheritance).
void ReadComponentResource(TComponent* root, const AnsiString& resourceName);

// The resources of the classes from the one after rootAncestor down to cls (each registered under its
// class name), merged; raises EResNotFound when none of them has a resource.
TResNode InheritedResourceTree(TClass cls, TClass rootAncestor);
// Reads into instance the resources of its class chain below rootAncestor that it has not read yet
// (see TComponent::ResourceClass), merged into one tree; then rebinds its component fields. False
// when there was nothing to read. Called once after construction, or from each constructor of a chain
// of form classes (each call reads the levels the previous ones did not).
bool InitInheritedComponent(TComponent* instance, TClass rootAncestor);

// Finds a root component by name (a data module) for references between roots; nullptr when unknown.
using TFindGlobalComponent = std::function<TComponent*(const AnsiString& name)>;
int RegisterFindGlobalComponent(TFindGlobalComponent finder);
void UnregisterFindGlobalComponent(int id);
