// The library's main block: the plug-in that the host loads.
//
// The library exports GetController (and GetControllerError) with C linkage; everything else stays
// hidden. The units it links register themselves while the library loads: the controller unit sets
// DLLControllerClass. The document form class (frmRadicalClass), the customs declaration form, is set when
// the host first asks for a controller, unless a unit linked into the library set it already.
#include "framework/RadicalCF.h"
#include "module/Ztrq31CF.h"
#include "platform/base/HostContract.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/ui/Dialogs.h"
#include "runtime/DLLCtrllerC.h"
#include "runtime/DLLMTCtrller.h"
#include "runtime/EditionTraits.h"
#include "runtime/Language_Convert.h"
#include "tools/SearchCF.h"

#define ZTRQ_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The loaded library shows the mapping-file converter's messages ("Can't find file Language !!") as
// message dialogs. It is installed here, once, when the host first asks for a controller, and not in a
// unit of the static libraries: their tests run without a display and rely on the standard-error
// default. (Not a static initialiser either: the hook's storage lives in another unit, whose
// initialisation order against this one is not fixed.)
//
// The document form class is set here too, in code, so that the form's units (linked from the module's
// static library) are kept in the plug-in. A plug-in built with another form class (the controller
// tests' one) has set it while loading; that choice stands.
void InstallModuleHooks() {
    static const bool installed = [] {
        SetShowMessageHook([](const AnsiString& text) { ShowMessage(text); });
        if (!frmRadicalClass) frmRadicalClass = TfrmZtrq31::StaticClass();
        InstallSearchWindow();
        return true;
    }();
    (void)installed;
}

}  // namespace

// A new controller owned by the host, or NULL with the reason left for GetControllerError.
ZTRQ_EXPORT HostController* GetController() {
    InstallModuleHooks();
    return NewHostController();
}

ZTRQ_EXPORT const char* GetControllerError() {
    return LastControllerError();
}
