// One opened program: a module's controller driven through the host contract.
//
//     auto library = TModuleLibrary::LoadFromFolders("libZTRQ31C.so", workFolders);
//     THostModule module(library, CreateHostAutomation(services));
//     module.Open(THostSession{"DS", "FSWmrq43", "FSWmrq43", windowHandle});
//     module.SetMode(1, 0xFF);
//     module.SetVisible(true);
//     ...
//     module.Close();   // or let the destructor free the controller
//
// The constructor creates the controller and hands it the host object and the notify event. Each
// operation calls the controller's slot; a failure the module reports through the contract's `raised`
// field becomes an EHostCallError with the module's message, and the module stays usable (Close and
// Destroy still work, and the host may open other modules). A module that breaks the contract (a missing
// operation, an exception let out of it) gives EHostModuleError.
//
// Notifications are logged with their time and passed to subscribers. A subscriber that raises does not
// unwind through the module: its exception is kept and raised by the operation that caused the
// notification, after the module has finished it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "host/core/ModuleLibrary.h"
#include "platform/base/HostContract.h"
#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"

// The session a program is opened with: Open's array [user, company, database, window handle, extra,
// ticket]; the last is the user's sign-in ticket from the server daemon the host signed in to ("" in
// process), with which the program's connections prove who the user is.
struct THostSession {
    AnsiString user;
    AnsiString company;
    AnsiString database;
    HWND window = 0;
    Variant extra = AnsiString();
    std::string ticket{};
};

// The array that Open takes for a session.
Variant SessionParams(const THostSession& session);

struct THostNotification {
    int code = 0;
    TDateTime time = 0;  // Now() when it arrived
};

class THostModule {
  public:
    using Subscriber = std::function<void(const THostNotification&)>;

    THostModule(std::shared_ptr<TModuleLibrary> library, const Variant& hostObject);
    // Frees the controller when it has not been freed (see Destroy).
    ~THostModule();
    THostModule(const THostModule&) = delete;
    THostModule& operator=(const THostModule&) = delete;

    // --- The controller's operations. Each raises EHostCallError when the module reports a failure.
    // True when the form was created and initialised (false: the module declined without a failure).
    bool Open(const Variant& params);
    bool Open(const THostSession& session) { return Open(SessionParams(session)); }
    bool SetParams(const Variant& params);
    // Open mode and rights bits as the contract defines them; false without a form.
    bool SetMode(int mode, int rights, const Variant& param = Variant());
    void SetVisible(bool show);
    // Shows the form modally; its return value (the form is freed afterwards).
    Variant RunModal();
    // The form's caption; "" without a form.
    WideString GetCaption();
    bool GetVisible();
    HWND GetHandle();
    // [user, company, program code, program name]; Empty without a form.
    Variant GetInfo();
    bool IsEmpty();
    // flag 0 closes the form as its own close would (notifying 0x140 first); any other frees it at once.
    void Close(int flag = 0);
    // Closes a form that is still held and frees the controller; later operations raise
    // EHostModuleError. Doing it twice does nothing.
    void Destroy();
    bool Destroyed() const noexcept { return controller_ == nullptr; }

    // The form's result code and return value, kept when the form is destroyed (and after Destroy).
    int ResultCode() const;
    Variant ResultValue() const;

    // --- Notifications
    const std::vector<THostNotification>& Notifications() const noexcept { return log_; }
    std::vector<int> NotificationCodes() const;
    void ClearNotifications() { log_.clear(); }
    // Returns an id for Unsubscribe.
    int Subscribe(Subscriber subscriber);
    void Unsubscribe(int id);

    const TModuleLibrary& Library() const noexcept { return *library_; }
    // The controller (nullptr after Destroy), for callers that drive the contract themselves.
    HostController* Controller() const noexcept { return controller_; }

  private:
    static void OnNotify(void* data, int32_t code, HostController* sender);
    void Record(int32_t code, HostController* sender) noexcept;
    HostController* Alive(const char* operation) const;
    template <class Call>
    auto Run(const char* operation, Call call);
    void CheckRaised(const char* operation);
    void KeepResults(const HostController* controller);

    std::shared_ptr<TModuleLibrary> library_;
    HostController* controller_ = nullptr;
    std::vector<THostNotification> log_;
    std::map<int, Subscriber> subscribers_;
    int nextSubscriber_ = 1;
    std::exception_ptr pending_;
    int resultCode_ = 0;
    Variant resultValue_;
};
