#include "base/file_output.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace kivo {

namespace {

// ---- The temporary files open at this moment, for the signal handler ----
//
// A fixed table of small entries, so that the handler finds the names without allocating:
// each entry is free (0), being filled (1) or names a temporary file (2). The handler only
// reads entries in state 2, and a name is complete before its entry reaches that state. A
// name lies in a buffer of its entry's own, made when the entry first holds a name that long
// and kept for its later names (never given back while the program runs), so that the table
// itself is small: about 16 bytes an entry.
constexpr int kSlotCount = kMaxCleanedTemporaries;

struct TemporarySlot {
    std::atomic<int> state{0};
    std::uint32_t capacity = 0;
    char* path = nullptr; ///< the name, in a buffer of `capacity` bytes
};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free flags");

// Zero before the program starts: no code runs to set it.
constinit TemporarySlot g_temporaries[kSlotCount];

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

int claimSlot(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlotCount; ++i) {
        TemporarySlot& slot = g_temporaries[i];
        int expected = 0;
        if (slot.state.compare_exchange_strong(expected, 1)) {
            if (slot.capacity < path.size() + 1) {
                // A longer name than the entry held before: a buffer of room for it (at least
                // 256 bytes, so that most entries get one buffer only).
                const auto capacity = static_cast<std::uint32_t>(
                    std::max<std::size_t>(std::bit_ceil(path.size() + 1), 256));
                char* buffer = static_cast<char*>(std::malloc(capacity));
                if (!buffer) {
                    slot.state.store(0);
                    return -1;
                }
                std::free(slot.path);
                slot.path = buffer;
                slot.capacity = capacity;
            }
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.state.store(2);
            return i;
        }
    }
    return -1; // more open at once than the table holds: such a file is not cleaned up
}

void releaseSlot(int& slot) {
    if (slot >= 0) g_temporaries[slot].state.store(0);
    slot = -1;
}

void removeTemporariesAndEnd(int sig) {
    const int savedErrno = errno;
    for (TemporarySlot& slot : g_temporaries)
        if (slot.state.load() == 2) unlink(slot.path);
    errno = savedErrno;
    // The handler was installed with SA_RESETHAND: the signal, blocked while the handler
    // runs, is delivered again on return with its default action.
    raise(sig);
}

/// Blocks the cleanup signals while a temporary file is created and entered in the table,
/// so that an interruption cannot fall between the two.
class CleanupSignalsBlocked {
public:
    CleanupSignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : kCleanupSignals)
            sigaddset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, &m_old);
    }
    ~CleanupSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    CleanupSignalsBlocked(const CleanupSignalsBlocked&) = delete;
    CleanupSignalsBlocked& operator=(const CleanupSignalsBlocked&) = delete;

private:
    sigset_t m_old;
};

// ---- Names ----

std::string dirOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

/// A symbolic link in /proc (what /dev/stdout and /dev/fd/N lead to) names an open file of a
/// process rather than a path: it is opened as it is, never replaced.
bool isProcessFileLink(const std::string& link) {
    struct statfs fs {};
    return statfs(dirOf(link).c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

enum class TargetKind { New, Regular, InPlace, InPlaceAppend };

/// Follows symbolic links from `path` to the file that is to be written. Returns 0 or errno.
int resolveTarget(const std::string& path, std::string& target, TargetKind& kind, struct stat& st) {
    std::string p = path;
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat ls {};
        if (lstat(p.c_str(), &ls) != 0) {
            if (errno != ENOENT) return errno;
            target = p;
            kind = TargetKind::New;
            return 0;
        }
        if (S_ISLNK(ls.st_mode)) {
            if (isProcessFileLink(p)) {
                if (stat(p.c_str(), &st) != 0) return errno;
                if (S_ISDIR(st.st_mode)) return EISDIR;
                target = p;
                kind = S_ISREG(st.st_mode) ? TargetKind::InPlaceAppend : TargetKind::InPlace;
                return 0;
            }
            std::string link(PATH_MAX, '\0');
            const ssize_t n = readlink(p.c_str(), link.data(), link.size());
            if (n < 0) return errno;
            if (static_cast<std::size_t>(n) >= link.size()) return ENAMETOOLONG;
            link.resize(static_cast<std::size_t>(n));
            p = link.starts_with('/') ? link : dirOf(p) + "/" + link;
            continue;
        }
        if (S_ISDIR(ls.st_mode)) return EISDIR;
        st = ls;
        target = p;
        kind = S_ISREG(ls.st_mode) ? TargetKind::Regular : TargetKind::InPlace;
        return 0;
    }
    return ELOOP;
}

/// Six letters or digits for a temporary file's name.
std::string randomSuffix() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        static std::atomic<std::uint64_t> counter{0};
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        bits = (static_cast<std::uint64_t>(ticks) * 0x9E3779B97F4A7C15ull) ^
               (static_cast<std::uint64_t>(getpid()) << 32) ^ counter.fetch_add(1);
    }
    std::string s(6, 'x');
    for (char& c : s) {
        c = kLetters[bits % (sizeof kLetters - 1)];
        bits /= sizeof kLetters - 1;
    }
    return s;
}

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

} // namespace

bool SameOutputFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::string ta, tb;
    TargetKind ka = TargetKind::New, kb = TargetKind::New;
    struct stat sa {
    }, sb{};
    if (resolveTarget(a, ta, ka, sa) != 0 || resolveTarget(b, tb, kb, sb) != 0) return false;
    if (ka == TargetKind::Regular && kb == TargetKind::Regular)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (ka != TargetKind::New || kb != TargetKind::New) return false;
    // Two files still to be made: the same name in the same folder.
    const auto base = [](const std::string& p) {
        const auto slash = p.rfind('/');
        return slash == std::string::npos ? p : p.substr(slash + 1);
    };
    if (base(ta) != base(tb)) return false;
    struct stat da {
    }, db{};
    return stat(dirOf(ta).c_str(), &da) == 0 && stat(dirOf(tb).c_str(), &db) == 0 &&
           da.st_dev == db.st_dev && da.st_ino == db.st_ino;
}

std::string FileError::Text() const {
    return path + ": " + std::strerror(error);
}

// ---- OutputFile ----

OutputFile::OutputFile(std::string path) : m_path(std::move(path)) {}

OutputFile::~OutputFile() {
    Abort();
}

int OutputFile::Open() {
    if (m_fd >= 0 || m_finished) return EBUSY;
    if (m_path.empty()) return ENOENT;
    TargetKind kind = TargetKind::New;
    struct stat st {};
    if (const int err = resolveTarget(m_path, m_target, kind, st); err != 0) return err;

    if (kind == TargetKind::InPlace || kind == TargetKind::InPlaceAppend) {
        const int flags =
            O_WRONLY | O_NOCTTY | O_CLOEXEC | (kind == TargetKind::InPlaceAppend ? O_APPEND : 0);
        do {
            m_fd = open(m_target.c_str(), flags);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0) return errno;
        m_inPlace = true;
        m_writePath = m_target;
        return 0;
    }

    // A file the user may not write is not replaced, even where its folder would allow it:
    // a shell's redirection refuses it too (the effective user decides, so root may).
    if (kind == TargetKind::Regular && faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;

    // A new file is created with 0666 and the process's umask (and the folder's default
    // access list), as any program would create it; a replaced one is private until it is
    // complete and then takes the old file's mode.
    m_keepMode = kind == TargetKind::Regular;
    if (m_keepMode) {
        m_mode = st.st_mode & 07777;
        m_uid = st.st_uid;
        m_gid = st.st_gid;
    }
    const std::string prefix = dirOf(m_target) + "/.kivo-";
    const CleanupSignalsBlocked blocked;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix + randomSuffix();
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                            m_keepMode ? 0600 : 0666);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR) continue;
            return errno;
        }
        m_fd = fd;
        m_writePath = std::move(name);
        m_slot = claimSlot(m_writePath);
        return 0;
    }
    return EEXIST;
}

int OutputFile::Write(std::string_view bytes) {
    if (m_fd < 0) return EBADF;
    return writeAll(m_fd, bytes);
}

int OutputFile::Finish() {
    if (m_finished) return 0;
    if (m_fd < 0) return EBADF;
    int err = 0;
    if (!m_inPlace) {
        if (m_keepMode) {
            struct stat st {};
            // The owner is kept where the process may set it (as the owner's administrator);
            // elsewhere the file becomes the writer's, as it would by any replacement.
            if (fstat(m_fd, &st) == 0 && (st.st_uid != m_uid || st.st_gid != m_gid))
                (void)fchown(m_fd, m_uid, m_gid);
            if (fchmod(m_fd, static_cast<mode_t>(m_mode)) != 0) err = errno;
        }
        if (err == 0 && m_sync && fsync(m_fd) != 0) err = errno;
    }
    if (close(m_fd) != 0 && err == 0 && errno != EINTR) err = errno;
    m_fd = -1;
    if (err != 0) {
        closeAndRemove();
        return err;
    }
    m_finished = true;
    return 0;
}

int OutputFile::Commit() {
    if (!m_finished)
        if (const int err = Finish(); err != 0) return err;
    if (m_inPlace || m_writePath.empty()) {
        m_writePath.clear();
        return 0;
    }
    if (rename(m_writePath.c_str(), m_target.c_str()) != 0) {
        const int err = errno;
        closeAndRemove();
        return err;
    }
    releaseSlot(m_slot);
    m_writePath.clear();
    m_finished = false;
    return 0;
}

void OutputFile::Abort() {
    closeAndRemove();
}

void OutputFile::closeAndRemove() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (!m_inPlace && !m_writePath.empty()) unlink(m_writePath.c_str());
    releaseSlot(m_slot);
    m_writePath.clear();
    m_finished = false;
}

// ---- OutputSet ----

OutputFile& OutputSet::Add(std::string path) {
    m_files.push_back(std::make_unique<OutputFile>(std::move(path)));
    return *m_files.back();
}

FileError OutputSet::Open() {
    for (auto& file : m_files) {
        if (const int err = file->Open(); err != 0) {
            Abort();
            return {file->Path(), err};
        }
    }
    return {};
}

FileError OutputSet::Commit() {
    for (auto& file : m_files) {
        if (const int err = file->Finish(); err != 0) {
            Abort();
            return {file->Path(), err};
        }
    }
    for (auto& file : m_files) {
        if (const int err = file->Commit(); err != 0) {
            Abort();
            return {file->Path(), err};
        }
    }
    return {};
}

void OutputSet::Abort() {
    for (auto& file : m_files)
        file->Abort();
}

void OutputSet::SetSyncToDisk(bool sync) {
    for (auto& file : m_files)
        file->SetSyncToDisk(sync);
}

FileError OutputSet::Write(const std::vector<std::string_view>& bytes) {
    for (bool inPlace : {false, true}) {
        for (std::size_t i = 0; i < m_files.size() && i < bytes.size(); ++i) {
            if (m_files[i]->InPlace() != inPlace) continue;
            if (const int err = m_files[i]->Write(bytes[i]); err != 0) {
                Abort();
                return {m_files[i]->Path(), err};
            }
        }
    }
    return {};
}

FileError WriteFiles(const std::vector<std::pair<std::string, std::string_view>>& files) {
    OutputSet set;
    std::vector<std::string_view> bytes;
    for (const auto& [path, contents] : files) {
        set.Add(path);
        bytes.push_back(contents);
    }
    if (FileError e = set.Open()) return e;
    if (FileError e = set.Write(bytes)) return e;
    return set.Commit();
}

int WriteWholeFile(const std::string& path, std::string_view data) {
    return WriteFiles({{path, data}}).error;
}

void RemoveTemporariesOnSignals() {
    for (int sig : kCleanupSignals) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndEnd;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (int other : kCleanupSignals)
            sigaddset(&action.sa_mask, other);
        sigaction(sig, &action, nullptr);
    }
}

} // namespace kivo
