#pragma once

#include <string_view>

namespace zentu {

// True when Windows takes path for a device rather than a file: its last name part is one of the
// DOS devices (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$), in any case,
// with or without an extension ("nul.log") and with the dots and blanks that Windows strips from
// the end of a name ("NUL .log", "con."), in whatever folder ("C:\logs\COM1.txt"); or the path is
// in the device namespace ("\\.\PhysicalDrive0"). Opening one can block, write to a device or
// open the console, so the file layer refuses it before it is opened.
bool namesDevice(std::string_view path);

} // namespace zentu
