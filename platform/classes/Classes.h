// The component model in one include: objects and class references, components and collections,
// published properties, events and methods, identifier maps, window messages and form resources.
#pragma once

#include "platform/classes/ClassBuilder.h"
#include "platform/classes/ClassInfo.h"
#include "platform/classes/ClassesErrors.h"
#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "platform/classes/Filer.h"
#include "platform/classes/IdentMaps.h"
#include "platform/classes/Messages.h"
#include "platform/classes/Methods.h"
#include "platform/classes/Object.h"
#include "platform/classes/PropAccess.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/ResourceWriter.h"
#include "platform/classes/Resources.h"
#include "platform/classes/Sets.h"
#include "platform/classes/TypInfo.h"
