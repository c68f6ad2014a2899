#include "BecomeUser.h"

#include <grp.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace zentu::test {

bool becomeUser(const passwd &user) {
    // A process that changes its user may not be looked at by that user until it says it may.
    return ::setgroups(0, nullptr) == 0 && ::setgid(user.pw_gid) == 0 &&
           ::setuid(user.pw_uid) == 0 && ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0) == 0;
}

bool becomeNobody() {
    const passwd *nobody = ::getpwnam("nobody");
    return nobody && becomeUser(*nobody);
}

} // namespace zentu::test
