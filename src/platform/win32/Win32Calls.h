#pragma once

#include "WindowsApi.h"

namespace zentu {

// The Win32 calls by which the file layer opens, names, moves, removes and flushes files, in one
// table: every such call of the file layer goes through it, straight to the system. A test may
// put a function of its own in an entry for a while, to see which calls a step makes and with
// which flags where Wine cannot show their effect (a write-through, a folder's flush), or to make
// one fail.
struct Win32Calls {
    decltype(&::CreateFileA) createFileA = &::CreateFileA;
    decltype(&::ReOpenFile) reOpenFile = &::ReOpenFile;
    decltype(&::MoveFileExA) moveFileExA = &::MoveFileExA;
    decltype(&::CreateHardLinkA) createHardLinkA = &::CreateHardLinkA;
    decltype(&::SetFileInformationByHandle) setFileInformationByHandle =
        &::SetFileInformationByHandle;
    decltype(&::FlushFileBuffers) flushFileBuffers = &::FlushFileBuffers;
    decltype(&::DeleteFileA) deleteFileA = &::DeleteFileA;
};

// The table the file layer calls through.
Win32Calls &win32Calls();

} // namespace zentu
