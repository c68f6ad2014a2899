#pragma once

// Error codes carried by EInOutError. They are the codes a Windows user knows from the system
// and the file run time, whatever system the tool runs on.
namespace zentu::IoErrorCode {

inline constexpr int CloseFailed = 1;
inline constexpr int FileNotFound = 2;
inline constexpr int InvalidFilename = 3; // the system's "path not found"
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int InvalidHandle = 6;
inline constexpr int NotEnoughMemory = 8;
inline constexpr int NotSameDevice = 17;
inline constexpr int GeneralFailure = 31;
inline constexpr int SharingViolation = 32;
inline constexpr int NotSupported = 50;
inline constexpr int InvalidParameter = 87;
inline constexpr int ReadBeyondEndOfFile = 100;
inline constexpr int ShortWrite = 101; // reported as "Disk full"
inline constexpr int InvalidNumericInput = 106;
inline constexpr int DiskFull = 112;
inline constexpr int InvalidName = 123; // a name the system cannot spell
inline constexpr int AlreadyExists = 183;
inline constexpr int FilenameTooLong = 206;
inline constexpr int FileTooLarge = 223;
inline constexpr int DeviceIoError = 1117;
inline constexpr int TooManyLinks = 1142;
inline constexpr int CantResolveFilename = 1921;

} // namespace zentu::IoErrorCode
