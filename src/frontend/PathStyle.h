#pragma once

namespace zentu {

// How a system spells its paths: which characters end a path's folder part.
enum class PathStyle {
    Windows, // "\", "/" and the drive's ":"
    Posix,   // "/"
};

#ifdef _WIN32
inline constexpr PathStyle NativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle NativePathStyle = PathStyle::Posix;
#endif

} // namespace zentu
