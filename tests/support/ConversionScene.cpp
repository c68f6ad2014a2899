#include "ConversionScene.h"

namespace zentu::test {

namespace {

std::vector<LogRecord> records() {
    return {
        makeRecord("20m", 14250000.0, 1),
        makeRecord("30m", 10120000.0, 2),
        makeRecord("160m", 1840000.0, 3),
    };
}

} // namespace

ConversionScene::ConversionScene(const Bytes &trailing) : original(makeLog(records(), trailing)) {
    writeFile(log, original);
    writeFile(backup, oldBackup);
}

Bytes ConversionScene::corrected() const {
    Bytes bytes = makeLog(records());
    setFrequencyBytes(bytes, 0, edgeBytesOf("20m"));
    setFrequencyBytes(bytes, 2, edgeBytesOf("160m"));
    return bytes;
}

} // namespace zentu::test
