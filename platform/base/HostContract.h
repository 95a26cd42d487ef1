/* The contract between a host shell and a program module, in plain C.
 *
 * A module is a shared library that exports GetController. The host calls it once per opened program and
 * drives the module only through the returned controller: a table of 18 operations whose order is fixed
 * (the slot order below), plus a block of fields that the host reads and writes directly.
 *
 * Calling order: GetController; set hostObject and notify; Open(params); then any of SetParams, SetMode,
 * SetVisible, RunModal, GetCaption, GetVisible, GetHandle, GetInfo, IsEmpty; Close, or Destroy (which
 * closes a form that is still open, then frees the controller). Every call comes from the host's
 * user-interface thread.
 *
 * Values cross as the 16-byte VariantC of VariantC.h with its ownership rules: arguments stay owned by
 * the caller; an out argument must be Empty (or uninitialised) on entry and is owned by the caller after
 * the call. The host object is owned by the controller's field once the host has set it (the controller
 * clears it when it is destroyed).
 *
 * Failures: no C++ exception ever crosses this boundary. An operation that fails returns its failure
 * value (-1, 0 or NULL as listed) and leaves the failure's message in the field `raised` as a varOleStr;
 * `raised` is Empty after an operation that did not fail (a host may also clear it before a call, with
 * VariantC_Clear). GetController, which has no controller to report through, returns NULL and leaves its
 * message (UTF-8) for GetControllerError.
 *
 * A host that does not link the platform library reaches the VariantC_ functions of VariantC.h through
 * dlsym on the module's library handle (the module's library brings them in), and names the type codes
 * with the var... constants below.
 */
#ifndef PLATFORM_BASE_HOSTCONTRACT_H
#define PLATFORM_BASE_HOSTCONTRACT_H

#include <stdint.h>

#include "platform/base/VariantC.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Notification codes sent to the host through the notify event. */
enum {
    HOST_NOTIFY_CREATED = 0x100,
    HOST_NOTIFY_SHOWN = 0x110,
    HOST_NOTIFY_HIDDEN = 0x120,
    HOST_NOTIFY_DESTROYED = 0x130,
    HOST_NOTIFY_CLOSED = 0x140
};

/* Close actions of slot 15 (NotifyClose). */
enum { HOST_CLOSE_NONE = 0, HOST_CLOSE_HIDE = 1, HOST_CLOSE_FREE = 2, HOST_CLOSE_MINIMIZE = 3 };

typedef struct HostController HostController;

/* The notify event: a method pointer of the shape (code, sender); `data` is handed back unchanged. */
typedef void (*HostNotifyProc)(void* data, int32_t code, HostController* sender);
typedef struct HostNotifyEvent {
    HostNotifyProc code; /* NULL: not assigned */
    void* data;
} HostNotifyEvent;

/* The operations in slot order. `self` is the controller; `sender` is an opaque form pointer. */
typedef struct HostControllerVtbl {
    /*  0 */ void (*GetCaption)(HostController* self, VariantC* caption);        /* out varOleStr; untouched
                                                                                   without a form */
    /*  1 */ int32_t (*GetVisible)(HostController* self);                        /* -1 true, 0 false */
    /*  2 */ void (*SetVisible)(HostController* self, int16_t show);             /* 16-bit boolean */
    /*  3 */ uintptr_t (*GetHandle)(HostController* self);                       /* window handle, 0 none */
    /*  4 */ int32_t (*Open)(HostController* self, const VariantC* params);      /* 0 or -1 */
    /*  5 */ int32_t (*SetParams)(HostController* self, const VariantC* params); /* 0 or -1 */
    /*  6 */ int32_t (*SetMode)(HostController* self, int32_t mode, int32_t rights, const VariantC* param);
    /*  7 */ void (*RunModal)(HostController* self, VariantC* value); /* out */
    /* flag 0 closes as the form's own close would (0x140, then 0x130); any other frees the form (0x130) */
    /*  8 */ void (*Close)(HostController* self, int32_t flag);
    /*  9 */ int32_t (*GetInfo)(HostController* self, VariantC* info); /* out [user, company, program
                                                                          code, program name]; 0 or -1 */
    /* 10 */ int32_t (*IsEmpty)(HostController* self);                 /* 1 when there is no form, else 0 */
    /* 11 */ void (*NotifyCreated)(HostController* self);
    /* 12 */ void (*NotifyShow)(HostController* self, void* sender);
    /* 13 */ void (*NotifyHide)(HostController* self, void* sender);
    /* 14 */ void (*NotifyDestroy)(HostController* self, void* sender);
    /* 15 */ void (*NotifyClose)(HostController* self, void* sender, int32_t* closeAction);
    /* 16 */ void (*FireHostEvent)(HostController* self, int32_t code);
    /* 17 */ void (*Reserved)(HostController* self); /* an empty hook */
    /* Not a slot: closes a form that is still held (as Close(0)), then frees the controller. */
    void (*Destroy)(HostController* self);
} HostControllerVtbl;

/* The controller as the host sees it: the table, then the field block in contract order. */
struct HostController {
    const HostControllerVtbl* vtbl;
    int32_t reserved;       /* the host's own; the module never reads or writes it */
    VariantC hostObject;    /* the host's automation object (varDispatch), set before Open */
    int32_t resultCode;     /* the form's result code, kept when the form is destroyed */
    VariantC resultValue;   /* the form's return value, kept when the form is destroyed */
    HostNotifyEvent notify; /* set by the host */
    VariantC raised;        /* the message of the last operation that failed, else Empty */
};

/* The module's export: a new controller owned by the caller, or NULL (see GetControllerError). */
typedef HostController* (*GetControllerProc)(void);
/* The message (UTF-8) of the last GetController that returned NULL on this thread ("" when none). */
typedef const char* (*GetControllerErrorProc)(void);

#define HOST_GET_CONTROLLER_EXPORT "GetController"
#define HOST_GET_CONTROLLER_ERROR_EXPORT "GetControllerError"

#ifdef __cplusplus
}
#endif

#endif /* PLATFORM_BASE_HOSTCONTRACT_H */
