/*
 * Runs the shared, type-parameterized FileSystemContract tests against Win32FileSystem, under the
 * prefix Win32.
 */
#include "FileSystemContract.h"
#include "win32/Win32FileSystem.h"

namespace zentu::test {

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, FileSystemContract, Win32FileSystem);

} // namespace zentu::test
