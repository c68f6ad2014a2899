#pragma once

#include "File.h"

namespace zentu {

// Runs call for what it may achieve: a failure of any kind is dropped. For steps whose failure
// changes nothing of the outcome (a clean-up that the next run repeats, a sync after durable
// moves) and for the undo, which must never throw.
template <typename Call>
void bestEffort(Call call) noexcept {
    try {
        call();
    } catch (...) {
    }
}

// Closes a file whose close cannot lose data (nothing was written through it since its last
// flush, or what was written is to be thrown away).
inline void closeQuietly(File &file) noexcept {
    bestEffort([&] { file.close(); });
}

} // namespace zentu
