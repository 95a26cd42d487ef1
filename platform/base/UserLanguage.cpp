/*
 * Keeps the user's interface language in one function-local string guarded by a mutex; the setter
 * normalizes outside the lock and only stores under it, and the getter returns a copy taken under
 * it.
 */
#include "platform/base/UserLanguage.h"

#include <mutex>

#include "platform/base/SysUtils.h"

namespace {

std::mutex& LanguageMutex() {
    static std::mutex mutex;
    return mutex;
}

AnsiString& Language() {
    static AnsiString language;
    return language;
}

}  // namespace

AnsiString GetUserUILanguage() {
    std::lock_guard lock(LanguageMutex());
    return Language();
}

void SetUserUILanguage(const AnsiString& language) {
    const AnsiString value = UpperCase(Trim(language));
    std::lock_guard lock(LanguageMutex());
    Language() = value;
}
