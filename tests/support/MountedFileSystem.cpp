/*
 * Mounts a small file system of a chosen kind below a temporary folder and takes it down again.
 * The constructor checks what the mount needs, enters a private mount namespace and runs the
 * method for the kind. These steps report failure by leaving a reason in m_whyNot, and each later
 * step goes on only while it is empty. FUSE kinds keep a daemon running for as long as the mount
 * lasts, and sshfs has an SSH server on loopback besides. Unmounting comes before stopping the
 * daemon, and the server goes last.
 */
#include "MountedFileSystem.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zentu::test {

namespace {

using namespace std::chrono_literals;

// Keep this in seconds: startDaemon prints count() followed by " s", so 10s reads "10 s" while
// 10000ms would read "10000 s". The wait for the SSH server and the wait for the mount each get
// the full time.
constexpr auto MountPatience = 10s;

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Puts this process in a mount namespace of its own, once, whose mounts nobody else sees and
// whose changes do not travel back; "" when it is, else why not.
std::string ownMountNamespace() {
    // A static, so the attempt is made once per process and its outcome, failure included, is
    // given to every later caller.
    static const std::string whyNot = [] {
        // Processes started afterwards inherit the namespace, so this has to come before a mount
        // program or daemon is run.
        if (::unshare(CLONE_NEWNS) != 0)
            return "no mount namespace of its own: " + std::string(std::strerror(errno));
        // A new namespace starts with the propagation of the old one; where "/" is shared, mounts
        // made here would show up outside without this.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return "cannot make its mounts private: " + std::string(std::strerror(errno));
        return std::string();
    }();
    return whyNot;
}

// Makes an empty image file of size bytes.
void makeImage(const std::string &path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // Sets the length without writing data, so the image takes up hardly any disk space until
        // it is formatted.
        [[maybe_unused]] const int ignored = ::ftruncate(fd, size);
        ::close(fd);
    }
}

// A port on loopback that nothing listens on now.
int freeLoopbackPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // The port in address is 0, which lets the kernel pick a free one; getsockname then tells
    // which. The socket is closed again so that the server can bind the port. The result is 0 when
    // a step fails.
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (s >= 0)
        ::close(s);
    return port;
}

bool acceptsConnections(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // The connection carries no data; that it is accepted shows that the server listens.
    const bool connected =
        s >= 0 && ::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (s >= 0)
        ::close(s);
    return connected;
}

} // namespace

std::string MountedFileSystem::nameOf(Kind kind) {
    switch (kind) {
    case Kind::Ntfs3g:
        return "ntfs-3g";
    case Kind::FuseFat:
        return "fusefat";
    case Kind::KernelVfat:
        return "vfat";
    case Kind::Sshfs:
        return "sshfs";
    }
    return "?";
}

// m_root is built from m_dir, so m_dir must be declared before it. A failed mount does not throw:
// the object stays usable for asking why.
MountedFileSystem::MountedFileSystem(Kind kind)
    : m_name(nameOf(kind)), m_root(m_dir.path() / "mount") {
    std::filesystem::create_directory(m_root);
    if (::geteuid() != 0) {
        m_whyNot = "mounting " + m_name + " takes root";
        return;
    }
    // The kernel's own vfat needs no FUSE. For the others, opening the device shows whether it is
    // there and may be used, before anything is formatted.
    if (kind != Kind::KernelVfat) {
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0) {
            m_whyNot = m_name + " needs /dev/fuse: " + std::strerror(errno);
            return;
        }
        ::close(fuse);
    }
    m_whyNot = ownMountNamespace();
    if (!m_whyNot.empty())
        return;
    switch (kind) {
    case Kind::Ntfs3g:
        mountNtfs3g();
        break;
    case Kind::FuseFat:
        mountFuseFat();
        break;
    case Kind::KernelVfat:
        mountKernelVfat();
        break;
    case Kind::Sshfs:
        mountSshfs();
        break;
    }
    // Also catches a mount program that reported success although nothing is mounted at m_root.
    if (m_whyNot.empty() && !rootIsMounted())
        m_whyNot = m_name + " did not mount";
    if (!m_whyNot.empty())
        unmount();
}

MountedFileSystem::~MountedFileSystem() {
    unmount();
}

// Sets the reason but never clears it, so callers look up all their programs and test m_whyNot
// once. If several are missing, the last one is named: without mkntfs and ntfs-3g, the message is
// about ntfs-3g.
std::string MountedFileSystem::need(const std::string &program, const std::string &package) {
    std::string path = ExternalProgram::find(program);
    if (path.empty())
        m_whyNot = program + " is not installed (Debian package " + package + ")";
    return path;
}

// A mounted file system has a device number of its own, while a plain folder shares its parent's.
// A failing stat counts as not mounted.
bool MountedFileSystem::rootIsMounted() const {
    struct stat root {};
    struct stat parent {};
    return ::stat(m_root.c_str(), &root) == 0 && ::stat(m_dir.path().c_str(), &parent) == 0 &&
           root.st_dev != parent.st_dev;
}

// Returns with m_whyNot still empty once the mount shows. The daemon must stay in the foreground:
// one that detached would look ended here and be taken for a refusal.
void MountedFileSystem::startDaemon(const std::vector<std::string> &argv) {
    m_daemon = std::make_unique<ExternalProgram>(argv);
    const auto deadline = std::chrono::steady_clock::now() + MountPatience;
    while (!rootIsMounted()) {
        if (!m_daemon->running()) {
            m_whyNot = m_name + " refused to mount: " + trimmed(m_daemon->output());
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            m_whyNot =
                m_name + " did not mount within " + std::to_string(MountPatience.count()) + " s";
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
}

std::string MountedFileSystem::formattedImage(const std::string &name,
                                              std::vector<std::string> format) {
    const std::string image = (m_dir.path() / name).string();
    // 32 << 20 is 33554432 bytes, or 32 MiB.
    makeImage(image, 32 << 20);
    const std::string program = std::filesystem::path(format.front()).filename().string();
    // The image goes last, after the options. The program's path is in format.front(), which must
    // exist; its file name alone is used in the message.
    format.push_back(image);
    if (const auto [code, output] = ExternalProgram::run(format); code != 0) {
        m_whyNot = program + " failed: " + trimmed(output);
        return {};
    }
    return image;
}

void MountedFileSystem::mountNtfs3g() {
    const std::string mkntfs = need("mkntfs", "ntfs-3g");
    const std::string ntfs3g = need("ntfs-3g", "ntfs-3g");
    if (!m_whyNot.empty())
        return;
    // -F: an image file, not a partition; -f: without zeroing it first.
    const std::string image = formattedImage("ntfs.img", {mkntfs, "-F", "-f", "-q"});
    if (image.empty())
        return;
    // no_detach keeps ntfs-3g in the foreground, as startDaemon needs.
    startDaemon({ntfs3g, "-o", "no_detach", image, m_root.string()});
}

void MountedFileSystem::mountFuseFat() {
    const std::string mkfs = need("mkfs.vfat", "dosfstools");
    const std::string fusefat = need("fusefat", "fusefat");
    if (!m_whyNot.empty())
        return;
    const std::string image = formattedImage("fat.img", {mkfs});
    if (image.empty())
        return;
    // rw+: fusefat mounts read-only unless told otherwise.
    startDaemon({fusefat, "-f", "-o", "rw+", image, m_root.string()});
}

// Has no daemon to wait for: mount returns when the work is done, and m_daemon stays null.
void MountedFileSystem::mountKernelVfat() {
    const std::string mkfs = need("mkfs.vfat", "dosfstools");
    const std::string mount = need("mount", "mount");
    if (!m_whyNot.empty())
        return;
    const std::string image = formattedImage("fat.img", {mkfs});
    if (image.empty())
        return;
    // A loop device that goes when the file system is unmounted (or the namespace goes).
    if (const auto [code, output] =
            ExternalProgram::run({mount, "-t", "vfat", "-o", "loop,rw", image, m_root.string()});
        code != 0) {
        m_whyNot = "the kernel refused to mount vfat on a loop device: " + trimmed(output);
        return;
    }
}

void MountedFileSystem::mountSshfs() {
    const std::string sshd = need("sshd", "openssh-server");
    const std::string keygen = need("ssh-keygen", "openssh-client");
    const std::string sshfs = need("sshfs", "sshfs");
    if (!m_whyNot.empty())
        return;
    const auto at = [&](const char *name) { return (m_dir.path() / name).string(); };
    for (const char *key : {"host_key", "user_key"}) {
        if (const auto [code, output] =
                ExternalProgram::run({keygen, "-q", "-t", "ed25519", "-N", "", "-f", at(key)});
            code != 0) {
            m_whyNot = "ssh-keygen failed: " + trimmed(output);
            return;
        }
    }
    // ssh-keygen writes the public half next to the key as user_key.pub. As the only line of
    // authorized_keys, it makes user_key the one key that can log in.
    std::filesystem::copy_file(at("user_key.pub"), at("authorized_keys"));
    std::filesystem::create_directory(at("served"));
    const int port = freeLoopbackPort();
    {
        // The enclosing block closes the stream, so the whole configuration is on disk before sshd
        // reads it. StrictModes is off because sshd would otherwise check the owner and mode of
        // the folders above authorized_keys, which here lie in a temporary folder.
        std::ofstream config(at("sshd_config"));
        config << "ListenAddress 127.0.0.1\nPort " << port << "\nHostKey " << at("host_key")
               << "\nAuthorizedKeysFile " << at("authorized_keys")
               << "\nPermitRootLogin prohibit-password\nPasswordAuthentication no\n"
                  "KbdInteractiveAuthentication no\nUsePAM no\nStrictModes no\nPidFile none\n"
                  "Subsystem sftp internal-sftp\n";
    }
    // The server's privilege separation folder, which its service would make.
    std::filesystem::create_directories("/run/sshd");
    // -D keeps sshd in the foreground so that running() can follow it, and -e sends its log to
    // standard error instead of the system log.
    m_server = std::make_unique<ExternalProgram>(
        std::vector<std::string>{sshd, "-D", "-e", "-f", at("sshd_config")});
    const auto deadline = std::chrono::steady_clock::now() + MountPatience;
    // Waits until the port answers, since sshfs would fail if it connected before sshd listens.
    while (!acceptsConnections(port)) {
        if (!m_server->running() || std::chrono::steady_clock::now() > deadline) {
            m_whyNot = "the SSH server on loopback did not start: " + trimmed(m_server->output());
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
    // The ssh options leave the user's own configuration and known hosts out of it, and accept the
    // host key made just now. BatchMode makes ssh fail instead of waiting for an answer at a
    // prompt.
    startDaemon({sshfs, "-f", "-o", "port=" + std::to_string(port), "-o",
                 "IdentityFile=" + at("user_key"), "-o", "ssh_command=ssh -F /dev/null", "-o",
                 "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null", "-o",
                 "BatchMode=yes", "root@127.0.0.1:" + at("served"), m_root.string()});
}

// May run twice, from the constructor after a failure and then from the destructor; the second
// time both pointers are null and are skipped.
void MountedFileSystem::unmount() {
    if (rootIsMounted() && ::umount2(m_root.c_str(), 0) != 0)
        // Busy: a file still open, say. Detached, it goes once nothing uses it.
        ::umount2(m_root.c_str(), MNT_DETACH);
    // A FUSE daemon ends by itself once its file system is unmounted.
    if (m_daemon)
        m_daemon->stop(2s);
    m_daemon.reset();
    // Stopped after the daemon, because sshfs reaches its files through this server.
    if (m_server)
        m_server->stop(0ms);
    m_server.reset();
}

} // namespace zentu::test
