// Saving a component tree as resource text (the format of ResourceTree.h, UTF-8).
//
// The root and its children (GetChildren, nested) are written with their stored published properties:
// an ordinal property equal to its class's default is left out, and so are empty strings, zero floats,
// empty string lists and collections, nil references and events; sub-objects (Font) are written as
// dotted paths, component references by name, events by the root's published method name, and the
// properties an object defines (TPersistent::DefineProperties) when they have data. Reading the text
// back gives the same tree.
#pragma once

#include <string>

#include "platform/base/SysTypes.h"

class TComponent;

std::string WriteComponentResource(TComponent* root);
