#include "platform/SingleInstance.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

int gListenFd = -1;

// The abstract address: a NUL byte, then the name and the user id. Long
// names are cut to fit the address (the user id is kept).
socklen_t MakeAddress(const std::string& name, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::string text = name + ":uid" + std::to_string(static_cast<unsigned long>(getuid()));
    const size_t room = sizeof addr.sun_path - 1;
    if (text.size() > room) text = text.substr(text.size() - room);
    std::memcpy(addr.sun_path + 1, text.data(), text.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + text.size());
}

void AskOwnerToRaise(const sockaddr_un& addr, socklen_t len) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0) {
        const char request = 'R';
        ssize_t written = write(fd, &request, 1);
        (void)written;
    }
    close(fd);
}

}  // namespace

InstanceResult AcquireSingleInstance(const std::string& name) {
    if (gListenFd >= 0) return InstanceResult::Owner;
    sockaddr_un addr;
    socklen_t len = MakeAddress(name, addr);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return InstanceResult::Owner;  // no sockets: run without the lock
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), len) != 0) {
        int error = errno;
        close(fd);
        if (error == EADDRINUSE) {
            AskOwnerToRaise(addr, len);
            return InstanceResult::OtherRunning;
        }
        return InstanceResult::Owner;
    }
    if (listen(fd, 8) != 0) {
        close(fd);
        return InstanceResult::Owner;
    }
    gListenFd = fd;
    return InstanceResult::Owner;
}

void ReleaseSingleInstance() {
    if (gListenFd >= 0) close(gListenFd);
    gListenFd = -1;
}

bool HoldsSingleInstance() { return gListenFd >= 0; }

bool PollSingleInstanceRequests() {
    if (gListenFd < 0) return false;
    // This runs several times a frame. An accept on an empty queue still
    // makes the kernel build a socket and a file before it fails, so a poll
    // first asks whether a copy is waiting at all.
    pollfd waiting{gListenFd, POLLIN, 0};
    if (poll(&waiting, 1, 0) <= 0 || !(waiting.revents & POLLIN)) return false;
    bool raise = false;
    for (;;) {
        int client = accept4(gListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) break;
        // The request is one byte; a copy that connected and left at once
        // still counts as a request to come to the front.
        char request = 0;
        ssize_t got = read(client, &request, 1);
        (void)got;
        raise = true;
        close(client);
    }
    return raise;
}

}  // namespace platform
