#include "BecomeUser.h"

#include <grp.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace zentu::test {

bool becomeUser(const passwd &user) {
    // The supplementary groups go first: a root that has any (group 0 after su, sudo or a login)
    // would otherwise lend them to the user.
    if (::setgroups(0, nullptr) != 0 || ::setgid(user.pw_gid) != 0 || ::setuid(user.pw_uid) != 0)
        return false;
#ifdef __linux__
    // A process that changes its user may not be looked at by that user until it says it may.
    return ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0) == 0;
#else
    return true;
#endif
}

bool becomeNobody() {
    const passwd *nobody = ::getpwnam("nobody");
    return nobody && becomeUser(*nobody);
}

} // namespace zentu::test
