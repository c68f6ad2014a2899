/*
 * Runs the shared, type-parameterized FileSystemContract tests against PosixFileSystem, under the
 * prefix Posix.
 */
#include "FileSystemContract.h"
#include "posix/PosixFileSystem.h"

namespace zentu::test {

INSTANTIATE_TYPED_TEST_SUITE_P(Posix, FileSystemContract, PosixFileSystem);

} // namespace zentu::test
