#pragma once

#include "LogRecord.h"

namespace zentu {

// Sets the frequency of a record labelled with one of the table's bands to that band's lower
// edge. Bytes 64 to 71 are the only ones that can change; a record with any other label is
// left as it is. Cannot fail.
void CorrectRecord(LogRecord &record) noexcept;

} // namespace zentu
