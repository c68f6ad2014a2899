#include "CompanionProcess.h"

#include "CommandLineTool.h"
#include "StandardDescriptors.h"
#include "StandardStreamBuffer.h"
#include "StopSignals.h"

#include <ostream>

namespace zentu {

int companionMain(const std::vector<std::string> &arguments, const std::vector<bool> &inexact) {
    // Before any log is opened: a closed descriptor 1 must not become a log's.
    ensureStandardDescriptors();
    ignoreBrokenPipes();
    ignoreFileSizeLimitSignal();

    StandardStreamBuffer outBuffer(StandardStreamBuffer::Stream::Output);
    StandardStreamBuffer errBuffer(StandardStreamBuffer::Stream::Error);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);

    CommandLineTool tool(out, err);
    int status = tool.run(arguments, inexact);

    if (!outBuffer.close()) {
        err << "convert-from-zentu: write error: " << outBuffer.failure() << std::endl;
        status = CommandLineTool::ExitFailure;
    }
    // Nothing is left to tell a failure of the error stream to, but the status.
    if (!errBuffer.close())
        status = CommandLineTool::ExitFailure;

    StopSignals::endProcessIfStopped();
    return status;
}

} // namespace zentu
