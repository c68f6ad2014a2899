#pragma once

namespace zentu {

// Makes sure the standard descriptors 0, 1 and 2 are open before the process opens any file of
// its own. A program started with one of them closed would otherwise hand that number to the
// next file it opens (a log or its backup), and whatever it prints would be written into that
// file. A closed one is opened on the null device: descriptor 0 for writing only and 1 and 2 for
// reading only, so that a read or a write through them fails, and is reported, as it would
// have on the closed descriptor. Ends the process with status 1 when that cannot be done. Does
// nothing on Windows, where files are not given the standard streams' numbers.
void ensureStandardDescriptors() noexcept;

// Lets a write to a pipe whose reader has gone fail with an error, instead of ending the process
// by SIGPIPE before it has put a log back or said what went wrong. Does nothing on Windows.
void ignoreBrokenPipes() noexcept;

// Lets a write beyond the file-size limit of the process (ulimit -f) fail with an error ("File
// too large") that the conversion reports and recovers from, instead of ending the process by
// SIGXFSZ halfway. Does nothing on Windows.
void ignoreFileSizeLimitSignal() noexcept;

} // namespace zentu
