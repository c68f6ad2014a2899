/*
 * Hands each call to the folder that m_target owns and returns its answer unchanged, with no check
 * or state of its own. Paths go on exactly as given, and exceptions reach the caller untouched.
 * Calls the target makes on itself do not come back here, so overriding one method does not change
 * how the others behave.
 */
#include "ForwardingFolder.h"

#include <utility>

namespace zentu::test {

// Takes sole ownership of target; it must not be null, because each method dereferences it
// unchecked.
ForwardingFolder::ForwardingFolder(std::unique_ptr<Folder> target) : m_target(std::move(target)) {}

const std::string &ForwardingFolder::path() const {
    return m_target->path();
}

bool ForwardingFolder::fileExists(const std::string &path) {
    return m_target->fileExists(path);
}

std::optional<FileIdentity> ForwardingFolder::identityOf(const std::string &path) {
    return m_target->identityOf(path);
}

std::optional<FileIdentity> ForwardingFolder::identityOfName(const std::string &path) {
    return m_target->identityOfName(path);
}

bool ForwardingFolder::isOwnRegularFile(const std::string &path) {
    return m_target->isOwnRegularFile(path);
}

bool ForwardingFolder::mayRemove(const std::string &path) {
    return m_target->mayRemove(path);
}

void ForwardingFolder::checkChangeable() {
    m_target->checkChangeable();
}

std::vector<std::string> ForwardingFolder::pathsStartingWith(const std::string &prefix) {
    return m_target->pathsStartingWith(prefix);
}

bool ForwardingFolder::isHeld(const std::string &path) {
    return m_target->isHeld(path);
}

bool ForwardingFolder::remove(const std::string &path) {
    return m_target->remove(path);
}

void ForwardingFolder::rename(const std::string &from, const std::string &to) {
    m_target->rename(from, to);
}

void ForwardingFolder::replace(const std::string &from, const std::string &to) {
    m_target->replace(from, to);
}

void ForwardingFolder::exchange(const std::string &a, const std::string &b) {
    m_target->exchange(a, b);
}

void ForwardingFolder::link(const std::string &from, const std::string &to) {
    m_target->link(from, to);
}

void ForwardingFolder::sync() {
    m_target->sync();
}

// This and the three methods below return the target's own file, unwrapped. A derived class that
// wants to act on reads, writes or moves has to override all four and wrap what they return, as
// LimitedFolder does.
std::unique_ptr<File> ForwardingFolder::openLog(const std::string &path) {
    return m_target->openLog(path);
}

std::unique_ptr<File> ForwardingFolder::openForReading(const std::string &path) {
    return m_target->openForReading(path);
}

std::unique_ptr<File> ForwardingFolder::createNew(const std::string &path) {
    return m_target->createNew(path);
}

std::unique_ptr<File> ForwardingFolder::createUnnamed() {
    return m_target->createUnnamed();
}

} // namespace zentu::test
