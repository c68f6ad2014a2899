/*
 * Builds a small seccomp program that checks the call number, then one argument, and installs it
 * for the calling thread.
 */
#include "SystemCallArgumentFilter.h"

#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

namespace zentu::test {

bool refuseSystemCallUnless(long number, int error, unsigned argument, std::uint32_t allowed) {
    // The argument's low half: first in memory on a little-endian machine, second otherwise.
    const std::size_t lowHalf = offsetof(seccomp_data, args) + argument * sizeof(__u64) +
                                (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 0 : sizeof(__u32));
    // Jump operands count the instructions to skip: another call number skips 3 and lands on the
    // final allow, and a matching argument skips 1 to the same place. Adding an instruction means
    // adjusting them.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(number), 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<__u32>(lowHalf)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, allowed, 1, 0),
        BPF_STMT(BPF_RET | BPF_K,
                 SECCOMP_RET_ERRNO | (static_cast<__u32>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    // Without privileges the kernel accepts a filter only after no_new_privs is set, so this order
    // matters.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace zentu::test
