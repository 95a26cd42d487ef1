// TFiler: the properties an object keeps in resources beyond its published ones (TPersistent::
// DefineProperties). A bitmap keeps its pixels as binary data, for example:
//
//     void TBitmap::DefineProperties(TFiler& filer) {
//         filer.DefineBinaryProperty("Data", [this](const std::vector<Byte>& b) { LoadFromBytes(b); },
//                                    [this] { return SaveToBytes(); }, !Empty());
//     }
//
// When a resource is read, the reader calls DefineProperties on an object that has no published property
// of a name it meets, and the matching read function receives the value. When a component is saved, the
// writer writes every defined property whose hasData is true.
#pragma once

#include <functional>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/classes/ResourceTree.h"

class TFiler {
  public:
    using ReadValue = std::function<void(const TResValue&)>;
    using WriteValue = std::function<TResValue()>;
    using ReadBytes = std::function<void(const std::vector<Byte>&)>;
    using WriteBytes = std::function<std::vector<Byte>()>;

    virtual ~TFiler() = default;
    // A property kept as any resource value.
    virtual void DefineProperty(const AnsiString& name, ReadValue read, WriteValue write, bool hasData) = 0;
    // A property kept as binary data ({ hex }).
    virtual void DefineBinaryProperty(const AnsiString& name, ReadBytes read, WriteBytes write,
                                      bool hasData) = 0;
};
