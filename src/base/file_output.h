#pragma once

// Every file Kivo writes goes through here, so that no command loses or clobbers a file:
// - a regular file is replaced atomically: the new contents go to a temporary file in the
//   target's folder, which is renamed over the target only when complete, and takes the old
//   file's mode (a new file gets 0666 less the umask);
// - a symbolic link is followed and its target replaced, the link stays;
// - a FIFO, a character or block device or another file that is not a regular one is written
//   to in place (so "/dev/stdout" writes to standard output and "/dev/full" fails), as is a
//   regular file reached through a /proc/PID/fd link such as /dev/stdout (opened for
//   appending, so `>> log` keeps what the log held).
// A command with several outputs writes them as one change (OutputSet): every temporary file
// is written first and all are renamed only when every one is complete, so a failed command
// changes no file. The temporary files open at any moment are known to a signal handler
// (RemoveTemporariesOnSignals) that deletes them when the process is interrupted.
//
// File names are bytes, passed through unchanged: no conversion of any kind is made here.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo {

/// Why writing a file failed: the name as given and the system's error number (0: none).
struct FileError {
    std::string path;
    int error = 0;
    explicit operator bool() const { return error != 0; }
    /// "PATH: the system's reason".
    std::string Text() const;
};

/// One output file on its way: opened (a temporary file beside the target, or the target
/// itself when it is written in place), written, then committed or abandoned. Destroying it
/// uncommitted abandons it. The bytes may be written with Write, or by any library: through
/// the descriptor Fd() (for example with fdopen(dup(Fd()), "wb")), or by opening WritePath()
/// by name, as long as that is finished before Commit. A regular file the user may not write
/// is refused (EACCES), as a shell's redirection refuses it, though its folder is writable.
class OutputFile {
public:
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Opens the way to the file: follows symbolic links, then creates the temporary file, or
    /// opens the target for writing in place. A folder is refused with EISDIR. Returns 0 or
    /// the errno of the failure (nothing is left behind then).
    int Open();
    /// Writes all the bytes at the current end. Returns 0 or the errno of the failure.
    int Write(std::string_view bytes);
    /// Completes the contents: flushes them to the disk (unless SetSyncToDisk(false)), sets
    /// the mode and closes the file. The target is not changed yet. Returns 0 or the errno
    /// (the temporary file is removed).
    int Finish();
    /// Whether Finish waits until the contents are on the disk (fsync) before the rename; on
    /// by default. Without it the rename still replaces the target only by a complete file,
    /// as far as the running system is concerned, but a power failure may lose the contents.
    void SetSyncToDisk(bool sync) { m_sync = sync; }
    /// Finishes if not done yet, then renames the temporary file over the target. Returns 0
    /// or the errno of the failure (the temporary file is removed then).
    int Commit();
    /// Closes the file and removes the temporary file; the target stays as it was (bytes
    /// already written in place cannot be taken back).
    void Abort();

    /// The name as given.
    const std::string& Path() const { return m_path; }
    /// Where the bytes go: the temporary file, or the target when written in place.
    const std::string& WritePath() const { return m_writePath; }
    /// The open descriptor of WritePath(), or -1 before Open and after Finish.
    int Fd() const { return m_fd; }
    /// True when the target is written in place (FIFO, device, /dev/stdout).
    bool InPlace() const { return m_inPlace; }

private:
    void closeAndRemove();

    std::string m_path;
    std::string m_target; ///< the file to replace, symbolic links followed
    std::string m_writePath;
    int m_fd = -1;
    int m_slot = -1; ///< this temporary file's entry in the signal handler's list
    bool m_inPlace = false;
    bool m_keepMode = false;
    unsigned m_mode = 0;
    unsigned m_uid = 0, m_gid = 0;
    bool m_finished = false;
    bool m_sync = true;
};

/// Several output files that change together: Open opens them all, the caller writes each,
/// Commit finishes them all and only then renames each over its target. Any failure
/// abandons every file of the set, so that no target is replaced.
class OutputSet {
public:
    /// Adds a file; the reference stays valid as long as the set.
    OutputFile& Add(std::string path);
    /// Opens every file in the order added; on a failure abandons all and names the file.
    FileError Open();
    /// Writes each file its bytes (bytes[i] to the i-th file added): the temporary files
    /// first, then the files written in place, so that a full disk stops the command before
    /// anything is written in place. On a failure abandons all and names the file.
    FileError Write(const std::vector<std::string_view>& bytes);
    /// Finishes every file, then renames each; on a failure abandons all and names the file.
    FileError Commit();
    /// Abandons every file (also done when the set is destroyed uncommitted).
    void Abort();
    /// SetSyncToDisk of every file added so far.
    void SetSyncToDisk(bool sync);

    std::size_t size() const { return m_files.size(); }
    OutputFile& operator[](std::size_t i) { return *m_files[i]; }

private:
    std::vector<std::unique_ptr<OutputFile>> m_files;
};

/// Writes each (name, bytes) as one change: all files are opened, the temporary files are
/// written, then the files written in place, and only when every write has succeeded are the
/// temporary files renamed over their targets. Returns no error, or the first failure, after
/// which no regular file has been changed.
FileError WriteFiles(const std::vector<std::pair<std::string, std::string_view>>& files);

/// True when the two names lead to the same regular file, or to the same new file of a folder
/// (after symbolic links), so that a command given both would write one of them for nothing.
bool SameOutputFile(const std::string& a, const std::string& b);

/// Writes `data` to `path` as above. Returns 0 or the errno of the failure.
int WriteWholeFile(const std::string& path, std::string_view data);

/// The most temporary files open at once that the signal handler below knows of: a command
/// writes no larger set (the frames of a picture series are the largest).
inline constexpr int kMaxCleanedTemporaries = 20480;

/// Installs handlers for SIGINT, SIGTERM, SIGHUP and SIGPIPE (those not ignored) that delete
/// the temporary files open at that moment and then end the process by the same signal, as
/// it would have ended without them.
void RemoveTemporariesOnSignals();

} // namespace kivo
