// PrfQueryProfileData and PrfWriteProfileData on the user profile, which is opened at the
// first call and kept open for the life of the process (see profile.h for what the calls
// promise), and what the user is told when the settings cannot be kept.
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "pm/pmprf.h"
#include "pm/prf/profile.h"
#include "pm/prf/seams.h"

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

enum class Use { Read, Write };

// One line on standard error for the first failure of each use and reason in a run, and
// one when writing works again after a failure was said; nothing else, however often a
// tick tries.
class Notices {
  public:
    void Failed(Use use, const std::string& path, const std::string& why) {
        std::string& said = said_[static_cast<int>(use)];
        if (said == why) return;
        said = why;
        if (use == Use::Read) {
            ::fprintf(stderr, "%s: cannot read the settings from %s: %s\n",
                      program_invocation_short_name, path.c_str(), why.c_str());
        } else {
            ::fprintf(stderr, "%s: the settings were not kept in %s: %s\n",
                      program_invocation_short_name, path.c_str(), why.c_str());
        }
    }
    void Wrote(const std::string& path) {
        if (said_[0].empty() && said_[1].empty()) return;
        ::fprintf(stderr, "%s: the settings are kept in %s again\n", program_invocation_short_name,
                  path.c_str());
        said_[0].clear();
        said_[1].clear();
    }

  private:
    std::string said_[2];
};

struct OpenProfile {
    std::unique_ptr<ProfileStore> store;
    std::string path;  // what store is open on, or what the last try to open it was
    std::string why;   // why that try failed
    pid_t pid = 0;
    std::optional<FileId> damaged;  // the file at path that a call found damaged
    Notices notices;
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
    if (open.store && open.store->lost()) {
        if (auto damaged = open.store->damaged()) open.damaged = damaged;
        open.store.reset();
    }
    if (!open.store) {
        open.path = DefaultPath();
        // A USER_INI file and its folder are the user's business; ours we look after.
        open.store =
            ProfileStore::Open(open.path, !NonEmptyEnv("USER_INI"), open.why, open.damaged);
        open.pid = ::getpid();
    }
    return open.store.get();
}

// Runs op on the profile; a file found replaced or damaged during the call is opened
// afresh and op tried once more there. A failure is said as a notice of its use.
template <class Op>
Outcome WithProfile(Use use, Op op) {
    OpenProfile& open = Opened();
    Outcome outcome = Outcome::Failed;
    std::string why;
    for (int round = 0; round < 2; ++round) {
        ProfileStore* store = Current();
        if (!store) {
            why = open.why;
            break;
        }
        outcome = op(*store);
        if (outcome != Outcome::Failed) break;
        why = store->why();
        if (!store->lost()) break;
    }
    if (outcome == Outcome::Failed) {
        open.notices.Failed(use, open.path, why);
    } else if (use == Use::Write) {
        open.notices.Wrote(open.path);
    }
    return outcome;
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
    open.damaged.reset();
    open.notices = Notices();
}

}  // namespace pm::profile

using pm::profile::Outcome;
using pm::profile::ProfileStore;
using pm::profile::Use;

extern "C" BOOL APIENTRY PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                                             PULONG pulBufferLength) {
    if (hini != HINI_USERPROFILE || !pszApp || !pszKey || !pulBufferLength) return FALSE;
    if (!pBuffer && *pulBufferLength > 0) return FALSE;
    size_t copied = 0;
    Outcome found = pm::profile::WithProfile(Use::Read, [&](ProfileStore& store) {
        return store.Read(pszApp, pszKey, pBuffer, *pulBufferLength, &copied);
    });
    if (found != Outcome::Done) return FALSE;
    *pulBufferLength = static_cast<ULONG>(copied);
    return TRUE;
}

extern "C" BOOL APIENTRY PrfMergeProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData,
                                             ULONG ulDataLength, PFNPRFMERGE pfnMerge) {
    if (hini != HINI_USERPROFILE || !pszApp || !pszKey || !pData) return FALSE;
    if (!pfnMerge) return PrfWriteProfileData(hini, pszApp, pszKey, pData, ulDataLength);
    // Settled in a copy, so that a second try (on a file opened afresh) starts again from
    // the caller's value; the caller gets what was stored.
    std::vector<unsigned char> value;
    const Outcome outcome = pm::profile::WithProfile(Use::Write, [&](ProfileStore& store) {
        const auto* bytes = static_cast<const unsigned char*>(pData);
        value.assign(bytes, bytes + ulDataLength);
        return store.Merge(pszApp, pszKey, value.data(), value.size(),
                           [pfnMerge](const void* stored, size_t cbStored, void* data, size_t cb) {
                               pfnMerge(stored, static_cast<ULONG>(cbStored), data,
                                        static_cast<ULONG>(cb));
                           });
    });
    if (outcome != Outcome::Done) return FALSE;
    if (!value.empty()) std::memcpy(pData, value.data(), value.size());
    return TRUE;
}

extern "C" BOOL APIENTRY PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData,
                                             ULONG ulDataLength) {
    if (hini != HINI_USERPROFILE || !pszApp) return FALSE;
    return pm::profile::WithProfile(Use::Write, [&](ProfileStore& store) {
               if (!pszKey || !pData) return store.Delete(pszApp, pszKey);
               return store.Write(pszApp, pszKey, pData, ulDataLength);
           }) == Outcome::Done;
}
