#include "platform/HostFile.h"

#include "platform/BackgroundWrite.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unordered_map>
#include <unistd.h>

namespace platform {

namespace {

// The time the process started, taken while its statics are set up.
const std::filesystem::file_time_type kProcessStart = std::filesystem::file_time_type::clock::now();

constexpr std::string_view kTemporaryMark = ".tmp";
constexpr size_t kTemporaryLetters = 6;  // the XXXXXX that mkstemp replaces

std::atomic<int64_t> gStampTimesForTests{0};

FileStamp StampFromStat(const struct stat& st) {
    FileStamp s;
    s.device = static_cast<uint64_t>(st.st_dev);
    s.inode = static_cast<uint64_t>(st.st_ino);
    s.size = static_cast<uint64_t>(st.st_size);
    s.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    if (const int64_t forced = gStampTimesForTests.load(std::memory_order_relaxed)) s.modifiedNs = s.changedNs = forced;
    return s;
}

// The process's one instance of the kernel's change notices, and what they
// have said so far, by watch. A watch on a file that is already watched is
// the same watch (the kernel gives one per file), shared by count.
class ChangeNotices {
public:
    // Never destroyed: watches kept in other statics end after it would.
    static ChangeNotices& Get() {
        static ChangeNotices* const notices = new ChangeNotices;
        return *notices;
    }

    // Watches the file open on descriptor fd; the watch, and the count of
    // its notices so far in *changes, or -1.
    int Add(int fd, uint64_t* changes) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (fd_ < 0 || fd < 0) return -1;
        // Notices still queued for a removed watch whose number the kernel
        // may give out again must not count against the new one.
        Drain();
        // The descriptor's link in /proc names the open file itself, not
        // whatever its path names by now.
        char link[48];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const int wd = ::inotify_add_watch(fd_, link, IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF);
        if (wd < 0) return -1;
        Watch& w = watches_[wd];
        ++w.users;
        *changes = w.changes;
        return wd;
    }

    void Remove(int wd) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = watches_.find(wd);
        if (it == watches_.end() || --it->second.users > 0) return;
        const bool gone = it->second.gone;
        watches_.erase(it);
        if (!gone) ::inotify_rm_watch(fd_, wd);
    }

    bool Unchanged(int wd, uint64_t changesAtStart) {
        std::lock_guard<std::mutex> lock(mutex_);
        Drain();
        auto it = watches_.find(wd);
        return it != watches_.end() && !it->second.gone && it->second.changes == changesAtStart;
    }

private:
    struct Watch {
        int users = 0;
        uint64_t changes = 0;
        bool gone = false;  // the kernel ended the watch (the file was removed)
    };

    ChangeNotices() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

    // Reads every queued notice (the caller holds the mutex).
    void Drain() {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) {
                if (got < 0 && errno == EINTR) continue;
                return;
            }
            for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
                inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
                if (event.mask & IN_Q_OVERFLOW) {
                    // Notices were lost: any watched file may have changed.
                    for (auto& [wd, w] : watches_) ++w.changes;
                    continue;
                }
                auto it = watches_.find(event.wd);
                if (it == watches_.end()) continue;
                ++it->second.changes;
                if (event.mask & IN_IGNORED) it->second.gone = true;
            }
        }
    }

    std::mutex mutex_;
    int fd_;
    std::unordered_map<int, Watch> watches_;
};

}  // namespace

FileWatch::~FileWatch() {
    if (wd_ >= 0) ChangeNotices::Get().Remove(wd_);
}

bool FileWatch::Start(const HostFile& file) {
    if (wd_ >= 0) {
        ChangeNotices::Get().Remove(wd_);
        wd_ = -1;
    }
    wd_ = ChangeNotices::Get().Add(file.Descriptor(), &changesAtStart_);
    return wd_ >= 0;
}

bool FileWatch::Unchanged() const { return wd_ >= 0 && ChangeNotices::Get().Unchanged(wd_, changesAtStart_); }

bool StampOf(const std::filesystem::path& hostPath, FileStamp* stamp) { return StampOf(hostPath.c_str(), stamp); }

bool StampOf(const char* hostPath, FileStamp* stamp) {
    struct stat st {};
    if (::stat(hostPath, &st) != 0) return false;
    *stamp = StampFromStat(st);
    return true;
}

void SetStampTimesForTests(int64_t ns) { gStampTimesForTests.store(ns, std::memory_order_relaxed); }

bool Settled(const FileStamp& stamp) {
    struct timespec now {};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
    const int64_t nowNs = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    const int64_t last = stamp.modifiedNs > stamp.changedNs ? stamp.modifiedNs : stamp.changedNs;
    return nowNs - last >= 2000000000;
}

bool HostFile::Stamp(FileStamp* stamp) const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
    *stamp = StampFromStat(st);
    return true;
}

HostFile::~HostFile() { Close(); }

HostFile::HostFile(HostFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

HostFile& HostFile::operator=(HostFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool HostFile::Open(const std::filesystem::path& hostPath) {
    Close();
    // A file with a write of it under way is read once that write is done,
    // so a reader sees the latest bytes asked for.
    WaitForBackgroundWrite(hostPath);
    // Only regular files are resources. A FIFO, a device or a socket is
    // refused before it is opened, since opening one can block (a FIFO waits
    // for a writer) or act on a device. The open is non-blocking as well, in
    // case the name is replaced between the check and the open, and the type
    // is checked once more on the open descriptor.
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    int fd;
    do {
        fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    return true;
}

uint64_t HostFile::Size() const {
    if (fd_ < 0) return 0;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

int64_t HostFile::ReadAt(uint64_t offset, void* destination, size_t n) const {
    if (fd_ < 0) return -1;
    if (offset > static_cast<uint64_t>(INT64_MAX)) return -1;
    auto* out = static_cast<uint8_t*>(destination);
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return static_cast<int64_t>(done);
}

bool HostFile::Close() {
    if (fd_ < 0) return true;
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}

bool WriteFileAtomically(const std::filesystem::path& target, const void* data, size_t size) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string pattern =
        (folder / (target.filename().string() + std::string(kTemporaryMark) + std::string(kTemporaryLetters, 'X')))
            .string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    bool ok = true;
    while (done < size) {
        ssize_t w = ::write(fd, bytes + done, size - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<size_t>(w);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    // A new file from mkstemp is private to the user; give it the usual mode.
    if (ok) ::fchmod(fd, 0644);
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(pattern.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) ::unlink(pattern.c_str());
    return ok;
}

int RemoveStaleTemporaryFiles(const std::filesystem::path& folder,
                              const std::function<bool(std::string_view target)>& ours) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return 0;
    int removed = 0;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        const size_t tail = kTemporaryMark.size() + kTemporaryLetters;
        if (name.size() <= tail) continue;
        const std::string_view target(name.data(), name.size() - tail);
        const std::string_view mark(name.data() + target.size(), kTemporaryMark.size());
        const std::string_view letters(name.data() + name.size() - kTemporaryLetters, kTemporaryLetters);
        if (mark != kTemporaryMark) continue;
        bool random = true;
        for (char c : letters) random = random && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
        if (!random || !ours(target)) continue;
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc) || it->is_symlink(fileEc)) continue;
        const std::filesystem::file_time_type written = std::filesystem::last_write_time(it->path(), fileEc);
        if (fileEc || written >= kProcessStart) continue;
        if (std::filesystem::remove(it->path(), fileEc)) ++removed;
    }
    return removed;
}

}  // namespace platform
