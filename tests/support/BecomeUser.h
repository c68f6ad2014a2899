#pragma once

#include <pwd.h>

namespace zentu::test {

// Makes the calling process (a child of a test) that user, with that user's group and no
// supplementary groups; true when it could. The process stays open to inspection by that user,
// as every program the user starts is.
bool becomeUser(const passwd &user);
// The same for the user nobody; false where there is none.
bool becomeNobody();

} // namespace zentu::test
