#include "StandardDescriptors.h"

namespace zentu {

// The file layer works with handles, which never take the standard streams' place, and a write
// to a pipe without a reader fails with an error code rather than a signal.
void ensureStandardDescriptors() noexcept {}

void ignoreBrokenPipes() noexcept {}

void ignoreFileSizeLimitSignal() noexcept {}

} // namespace zentu
