/*
 * Hands each call to the file that m_target owns and returns its answer unchanged; an exception
 * passes through as it is. The object keeps no state of its own besides that pointer, so position,
 * size and open state are the target's. Calls the target makes on itself stay inside it, so an
 * override in a derived class sees only calls made on the wrapper.
 */
#include "ForwardingFile.h"

#include <utility>

namespace zentu::test {

// Takes sole ownership of target, which must not be null: each method dereferences it unchecked.
ForwardingFile::ForwardingFile(std::unique_ptr<File> target) : m_target(std::move(target)) {}

bool ForwardingFile::isOpen() const {
    return m_target->isOpen();
}

void ForwardingFile::read(std::span<std::uint8_t> buffer) {
    m_target->read(buffer);
}

void ForwardingFile::write(std::span<const std::uint8_t> buffer) {
    m_target->write(buffer);
}

std::uint64_t ForwardingFile::position() {
    return m_target->position();
}

std::uint64_t ForwardingFile::size() {
    return m_target->size();
}

void ForwardingFile::flush() {
    m_target->flush();
}

void ForwardingFile::close() {
    m_target->close();
}

const std::string &ForwardingFile::path() const {
    return m_target->path();
}

FileIdentity ForwardingFile::identity() {
    return m_target->identity();
}

FileAttributes ForwardingFile::attributes() {
    return m_target->attributes();
}

void ForwardingFile::setAttributes(const FileAttributes &attributes) {
    m_target->setAttributes(attributes);
}

void ForwardingFile::moveTo(const std::string &path) {
    m_target->moveTo(path);
}

FileStamp ForwardingFile::stamp() {
    return m_target->stamp();
}

void ForwardingFile::linkTo(const std::string &path) {
    m_target->linkTo(path);
}

ExclusiveAccess ForwardingFile::beginExclusive() {
    return m_target->beginExclusive();
}

bool ForwardingFile::exclusiveWanted() {
    return m_target->exclusiveWanted();
}

bool ForwardingFile::endExclusive() {
    return m_target->endExclusive();
}

} // namespace zentu::test
