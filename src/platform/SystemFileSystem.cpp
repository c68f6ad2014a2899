/*
 * Picks the back end at compile time and hands every caller the same instance, built on first use.
 */
#include "FileSystem.h"

#ifdef _WIN32
#include "win32/Win32FileSystem.h"
#else
#include "posix/PosixFileSystem.h"
#endif

namespace zentu {

FileSystem &systemFileSystem() {
#ifdef _WIN32
    static Win32FileSystem fileSystem;
#else
    static PosixFileSystem fileSystem;
#endif
    return fileSystem;
}

} // namespace zentu
