// PrfQueryProfileData and PrfWriteProfileData on the user profile, which is opened at the
// first call and kept open for the life of the process (see profile.h for what the calls
// promise).
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "pm/prf/profile.h"
#include "pm/prf/seams.h"
#include "pm/pmprf.h"

// The folder under the user's configuration folder is the product's, named by the build.
#ifndef PM_PROFILE_FOLDER
#define PM_PROFILE_FOLDER "pm-profile"
#endif

namespace pm::profile {
namespace {

const char* NonEmptyEnv(const char* name) {
    const char* value = ::getenv(name);
    return value && *value ? value : nullptr;
}

std::string HomeFolder() {
    if (const char* home = NonEmptyEnv("HOME")) return home;
    const passwd* pw = ::getpwuid(::getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "";
}

struct OpenProfile {
    std::unique_ptr<ProfileStore> store;
    pid_t pid = 0;
};

OpenProfile& Opened() {
    static OpenProfile open;
    return open;
}

// A connection inherited through fork() belongs to the parent: SQLite must not use or
// close it in the child. It is kept (reachable, never closed) and the child opens its own.
void ForgetInherited(OpenProfile& open) {
    static auto* inherited = new std::vector<ProfileStore*>;
    inherited->push_back(open.store.release());
}

ProfileStore* Current() {
    OpenProfile& open = Opened();
    if (open.store && open.pid != ::getpid()) ForgetInherited(open);
    if (open.store && open.store->lost()) open.store.reset();
    if (!open.store) {
        std::string path = DefaultPath();
        // A USER_INI file's folder is the user's own business; ours we make.
        open.store = ProfileStore::Open(path, !NonEmptyEnv("USER_INI"));
        open.pid = ::getpid();
    }
    return open.store.get();
}

// Runs op on the profile; a file found replaced or damaged during the call is opened
// afresh and op tried once more there.
template <class Op>
bool WithProfile(Op op) {
    for (int round = 0; round < 2; ++round) {
        ProfileStore* store = Current();
        if (!store) return false;
        if (op(*store)) return true;
        if (!store->lost()) return false;
    }
    return false;
}

}  // namespace

std::string DefaultPath() {
    if (const char* ini = NonEmptyEnv("USER_INI")) return ini;
    std::string base;
    // XDG says a relative XDG_CONFIG_HOME is to be ignored.
    if (const char* xdg = NonEmptyEnv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        std::string home = HomeFolder();
        if (home.empty()) return {};
        base = home + "/.config";
    }
    return base + "/" PM_PROFILE_FOLDER "/profile.sqlite";
}

void Reset() {
    OpenProfile& open = Opened();
    if (open.store && open.pid != ::getpid()) ForgetInherited(open);
    open.store.reset();
}

}  // namespace pm::profile

using pm::profile::ProfileStore;

extern "C" BOOL APIENTRY PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                                             PULONG pulBufferLength) {
    if (hini != HINI_USERPROFILE || !pszApp || !pszKey || !pulBufferLength) return FALSE;
    if (!pBuffer && *pulBufferLength > 0) return FALSE;
    size_t copied = 0;
    bool found = pm::profile::WithProfile([&](ProfileStore& store) {
        auto n = store.Read(pszApp, pszKey, pBuffer, *pulBufferLength);
        copied = n.value_or(0);
        return n.has_value();
    });
    if (!found) return FALSE;
    *pulBufferLength = static_cast<ULONG>(copied);
    return TRUE;
}

extern "C" BOOL APIENTRY PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData,
                                             ULONG ulDataLength) {
    if (hini != HINI_USERPROFILE || !pszApp) return FALSE;
    return pm::profile::WithProfile([&](ProfileStore& store) {
        if (!pszKey || !pData) return store.Delete(pszApp, pszKey);
        return store.Write(pszApp, pszKey, pData, ulDataLength);
    });
}
