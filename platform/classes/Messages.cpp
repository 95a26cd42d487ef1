/*
 * Keeps all message state of the process in one lazily created record guarded by a recursive
 * mutex. The record holds a handle-to-object map, the reverse multimap used to release every
 * handle of an object at once, the top-level window list, the posted queue and the registered
 * message names. Handles come from a counter that only rises. Killing a handle erases it from the
 * object map and the top-level list, so later lookups treat it as dead. SendMessage and
 * ProcessMessage look up the target under the lock but call Dispatch after releasing it.
 */
#include "platform/classes/Messages.h"

#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/SysUtils.h"
#include "platform/classes/ClassesErrors.h"
#include "platform/classes/Object.h"

namespace {

// One registered top-level window; FindWindow compares the two strings.
struct TopLevel {
    HWND handle;
    AnsiString className;
    AnsiString caption;
};

// A queued message and the handle it was posted to. The target object is looked up again only at
// delivery.
struct Posted {
    HWND handle;
    TMessage message;
};

struct MessageState {
    std::recursive_mutex mutex;
    // Starts at 0x10000 and only rises, so no handle is 0 (the value HandleAllocated treats as
    // none) and no number is given out twice.
    HWND nextHandle = 0x10000;
    std::map<HWND, TObject*> objects;
    // The reverse of objects: an object may own several handles, and each is listed under that
    // object.
    std::multimap<TObject*, HWND> handlesOf;
    std::vector<TopLevel> topLevel;
    std::deque<Posted> queue;
    std::map<AnsiString, UINT> registered;  // by upper-cased name
    UINT nextRegistered = WM_REGISTERED_FIRST;
};

// A function-local static is created on first use, so the state exists before any caller touches
// it, whatever the order of static initialisation.
MessageState& State() {
    static MessageState state;
    return state;
}

// Removes the handle from objects and topLevel but leaves handlesOf alone. The callers clear
// handlesOf themselves, which lets Release walk handlesOf while calling this.
void ForgetHandle(MessageState& s, HWND handle) {
    s.objects.erase(handle);
    std::erase_if(s.topLevel, [handle](const TopLevel& t) { return t.handle == handle; });
}

}  // namespace

// Also sets the object's hasHandles_ flag, which Release clears.
HWND ObjectHandles::Allocate(TObject* target) {
    if (!target) throw EInvalidOperation("Cannot give a window handle to nil");
    MessageState& s = State();
    std::lock_guard lock(s.mutex);
    HWND handle = s.nextHandle++;
    s.objects[handle] = target;
    s.handlesOf.emplace(target, handle);
    target->hasHandles_ = true;
    return handle;
}

// Kills every handle of the object. All handles are forgotten first, and the object's handlesOf
// range is erased only after the loop, so the range being iterated stays intact.
void ObjectHandles::Release(TObject* target) {
    MessageState& s = State();
    std::lock_guard lock(s.mutex);
    auto range = s.handlesOf.equal_range(target);
    for (auto it = range.first; it != range.second; ++it)
        ForgetHandle(s, it->second);
    s.handlesOf.erase(range.first, range.second);
    target->hasHandles_ = false;
}

HWND AllocateHWnd(TObject* target) {
    return ObjectHandles::Allocate(target);
}

// Kills one handle and leaves the object's other handles alive. An unknown or already dead handle
// is ignored, and the matching handlesOf entry is found by scanning the object's range.
void DeallocateHWnd(HWND handle) {
    MessageState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.objects.find(handle);
    if (it == s.objects.end()) return;
    TObject* target = it->second;
    auto range = s.handlesOf.equal_range(target);
    for (auto h = range.first; h != range.second; ++h) {
        if (h->second == handle) {
            s.handlesOf.erase(h);
            break;
        }
    }
    ForgetHandle(s, handle);
}

TObject* FindHandleObject(HWND handle) {
    MessageState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.objects.find(handle);
    return it == s.objects.end() ? nullptr : it->second;
}

bool IsWindow(HWND handle) {
    return FindHandleObject(handle) != nullptr;
}

// FindHandleObject has released the lock before Dispatch, so a handler may send or post further
// messages. A dead handle returns 0 without any dispatch.
LRESULT SendMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam) {
    TObject* target = FindHandleObject(handle);
    if (!target) return 0;
    TMessage message{msg, wParam, lParam, 0};
    target->Dispatch(message);
    return message.Result;
}

bool PostMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam) {
    // This check runs before the handle lookup, so posting WM_COPYDATA raises even for a dead
    // handle.
    if (msg == WM_COPYDATA) throw EInvalidOperation("WM_COPYDATA must be sent, not posted");
    MessageState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.objects.count(handle)) return false;
    s.queue.push_back({handle, TMessage{msg, wParam, lParam, 0}});
    return true;
}

// Pops the message under the lock and dispatches it after releasing the lock, so a handler may
// queue more messages. A message whose handler throws has already left the queue.
bool ProcessMessage() {
    MessageState& s = State();
    Posted posted;
    TObject* target = nullptr;
    {
        std::lock_guard lock(s.mutex);
        if (s.queue.empty()) return false;
        posted = s.queue.front();
        s.queue.pop_front();
        auto it = s.objects.find(posted.handle);
        if (it != s.objects.end()) target = it->second;
    }
    // A handle that died while its message waited: the message is dropped.
    if (target) target->Dispatch(posted.message);
    return true;
}

void ProcessMessages() {
    while (ProcessMessage()) {
    }
}

int PendingMessageCount() {
    MessageState& s = State();
    std::lock_guard lock(s.mutex);
    return static_cast<int>(s.queue.size());
}

void ClearMessageQueue() {
    MessageState& s = State();
    std::lock_guard lock(s.mutex);
    s.queue.clear();
}

// Names are keyed upper-cased, so "MyMsg" and "MYMSG" share one number. The first new name gets
// 0xC000 and the next 0xC001, while a name seen before returns its stored number without advancing
// the counter.
UINT RegisterWindowMessage(const AnsiString& name) {
    if (name.empty()) throw EInvalidOperation("A registered window message needs a name");
    MessageState& s = State();
    std::lock_guard lock(s.mutex);
    auto [it, added] = s.registered.emplace(UpperCase(name), s.nextRegistered);
    if (added) {
        if (s.nextRegistered == 0xFFFF) throw EInvalidOperation("No more window message numbers");
        ++s.nextRegistered;
    }
    return it->second;
}

// Only a live handle can be registered. Registering the same handle again replaces its class name
// and caption rather than adding a second entry.
void RegisterTopLevelWindow(HWND handle, const AnsiString& className, const AnsiString& caption) {
    MessageState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.objects.count(handle)) throw EInvalidOperation("Cannot register a dead window handle");
    for (TopLevel& t : s.topLevel) {
        if (t.handle == handle) {
            t.className = className;
            t.caption = caption;
            return;
        }
    }
    s.topLevel.push_back({handle, className, caption});
}

// A handle that is not registered is ignored.
void SetTopLevelWindowCaption(HWND handle, const AnsiString& caption) {
    MessageState& s = State();
    std::lock_guard lock(s.mutex);
    for (TopLevel& t : s.topLevel) {
        if (t.handle == handle) t.caption = caption;
    }
}

void UnregisterTopLevelWindow(HWND handle) {
    MessageState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.topLevel, [handle](const TopLevel& t) { return t.handle == handle; });
}

// Scans in registration order, so the earliest match wins. Dead handles never match, because
// ForgetHandle has already removed them from topLevel.
HWND FindWindow(const char* className, const char* caption) {
    MessageState& s = State();
    std::lock_guard lock(s.mutex);
    for (const TopLevel& t : s.topLevel) {
        if (className && !SameText(t.className, className)) continue;
        if (caption && !SameText(t.caption, caption)) continue;
        return t.handle;
    }
    return 0;
}
