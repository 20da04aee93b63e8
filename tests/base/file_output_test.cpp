// How Kivo writes a file: regular files replaced whole and keeping their mode, links followed,
// FIFOs and devices written in place, several outputs changed together or not at all, and no
// temporary file left behind by a failure or a signal.
#include "base/file_output.h"
#include "common/program_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kivo {
namespace {

namespace fs = std::filesystem;

using test::readAll;

// The unnamed stream closes at the end of its statement, so the bytes are on file before chmod
// runs; that order lets a mode such as 0444 be set on a file just written. chmod is needed because
// the umask filters the mode a stream creates with. A failed assertion here leaves only this
// helper, not the test that called it.
void writeFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// Keeps the permission, set-id and sticky bits and drops the file type. stat follows links, so a
// link's name gives the mode of its target. If stat fails, the failure is recorded and the zeroed
// structure gives 0.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

/// Sets the process's umask for one scope.
class UmaskScope {
public:
    // umask installs the new mask and returns the previous one, so one call both sets and saves.
    // The mask belongs to the whole process, so it also applies to files that other code creates
    // during the scope.
    explicit UmaskScope(mode_t mask) : m_old(umask(mask)) {}
    ~UmaskScope() { umask(m_old); }

private:
    mode_t m_old;
};

// Gives each test an empty folder of its own, which is what lets the tests compare entries() with
// an exact set: a leftover temporary file shows up as an extra name.
class FileOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "kivo-output-test-XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs the string's own writable
        // buffer. dir is set only once the folder exists.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << std::strerror(errno);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    /// The names in the folder, temporary files included.
    std::set<std::string> entries() const {
        // The listing does not descend into subfolders, so tests that write below one also check
        // that it is empty.
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.insert(e.path().filename().string());
        return names;
    }

    std::string dir;
};

TEST_F(FileOutputTest, ARegularFileIsReplacedWholeAndKeepsItsMode) {
    // 0664 tells a kept mode from a freshly created one: under a umask of 022 a new file would
    // come out as 0666 & ~022 = 0644.
    for (const mode_t mode : {0600, 0640, 0664, 0755}) {
        SCOPED_TRACE(mode);
        const std::string target = path("list.txt");
        // With the longer old text, writing over it without truncating would leave a tail after
        // "new\n" and fail the content check.
        writeFile(target, "old contents that are longer than the new ones\n", mode);
        struct stat before {};
        ASSERT_EQ(stat(target.c_str(), &before), 0);

        EXPECT_EQ(WriteWholeFile(target, "new\n"), 0);
        EXPECT_EQ(readAll(target), "new\n");
        EXPECT_EQ(modeOf(target), mode);
        struct stat after {};
        ASSERT_EQ(stat(target.c_str(), &after), 0);
        // The two inode numbers can be compared because a complete replacement has to exist while
        // the old file still occupies its own inode.
        EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a complete file, not rewritten";
        EXPECT_EQ(entries(), std::set<std::string>{"list.txt"});
        fs::remove(target);
    }
}

TEST_F(FileOutputTest, AFileTheUserMayNotWriteIsNotReplaced) {
    // As a shell's redirection, though the folder would let it be replaced. The system lets
    // root write any file, so the writer here is an ordinary user: a child process that
    // gives root up when the tests run as root.
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    writeFile(path("read-only"), "old", 0444);
    writeFile(path("writable"), "old", 0666);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // Assertions made in the child would not reach the parent's test result, so each check has its
    // own exit code. _exit also skips the fixture's cleanup, which would delete the folder while
    // the parent still needs it.
    if (child == 0) {
        // The group goes first: once the user id is no longer root, the process may not change its
        // group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        if (WriteWholeFile(path("read-only"), "new") != EACCES) _exit(11);
        // A set of outputs fails whole, naming the file.
        const FileError e = WriteFiles({{path("writable"), "new"}, {path("read-only"), "new"}});
        if (e.error != EACCES || e.path != path("read-only")) _exit(12);
        // Writing the same file again after the failed set shows that the failure left nothing
        // behind that blocks a later write.
        if (WriteWholeFile(path("writable"), "newer") != 0) _exit(13);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no ordinary user, 11 replaced, 12 the set, 13 denied";
    EXPECT_EQ(readAll(path("read-only")), "old");
    EXPECT_EQ(readAll(path("writable")), "newer");
    EXPECT_EQ(entries(), (std::set<std::string>{"read-only", "writable"}));
}

TEST_F(FileOutputTest, SameOutputFileSeesOneFileUnderTwoNames) {
    writeFile(path("a.png"), "x");
    // Same bytes as a.png, so a comparison by content would wrongly call the two one file.
    writeFile(path("b.png"), "x");
    // The folder has to exist, or the names that pass through sub/.. would not resolve.
    ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("a.png", path("link.png").c_str()), 0);
    ASSERT_EQ(link(path("a.png").c_str(), path("hard.png").c_str()), 0);
    struct Case {
        std::string a, b;
        bool same;
    };
    // No single method settles all of these. A hard link has no link text to resolve, so only the
    // file's identity shows that it is a.png. new.png does not exist and has no identity, so there
    // the resolved folder and the last name must decide.
    const Case cases[] = {
        {path("a.png"), path("a.png"), true},
        {path("a.png"), path("./a.png"), true},
        {path("a.png"), path("sub/../a.png"), true},
        {path("a.png"), path("link.png"), true},
        {path("a.png"), path("hard.png"), true},
        {path("new.png"), path("sub/../new.png"), true},
        {path("a.png"), path("b.png"), false},
        {path("new.png"), path("sub/new.png"), false},
        {path("new.png"), path("other.png"), false},
        {"/dev/null", "/dev/null", true},
        {"/dev/null", "/dev/zero", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameOutputFile(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST_F(FileOutputTest, ANewFileGetsTheUmask) {
    for (const mode_t mask : {022, 077, 027, 0}) {
        SCOPED_TRACE(mask);
        // Lives for one pass of the loop, so the old mask is back before the next one is set.
        const UmaskScope scope(mask);
        const std::string target = path("new.txt");
        EXPECT_EQ(WriteWholeFile(target, "x"), 0);
        // Mask 027 gives 0666 & ~027 = 0640, and mask 0 gives the full 0666, which a temporary
        // file left at mkstemp's 0600 would fail.
        EXPECT_EQ(modeOf(target), 0666 & ~mask);
        EXPECT_EQ(readAll(target), "x");
        // Without this the next pass would replace an existing file and keep its mode instead of
        // applying the new mask.
        fs::remove(target);
    }
}

TEST_F(FileOutputTest, SymbolicLinksAreFollowedAndStay) {
    ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // link name, its contents
        std::string written;                                    // the name written to
        std::string target;                                     // the file that changes
        bool existing;
    };
    // A relative link is read from the folder that holds it, not from the working directory. In
    // the chain, a leads to b, b to sub/c, and sub/c's "../file" is taken from sub, which ends at
    // file in the test's folder.
    const Case cases[] = {
        {"relative", {{"link", "file"}}, "link", "file", true},
        {"absolute", {{"link", path("file")}}, "link", "file", true},
        {"into a folder", {{"link", "sub/file"}}, "link", "sub/file", true},
        {"relative to the link's folder", {{"sub/link", "../file"}}, "sub/link", "file", true},
        {"a chain", {{"a", "b"}, {"b", "sub/c"}, {"sub/c", "../file"}}, "a", "file", true},
        {"dangling: creates the target", {{"link", "sub/new"}}, "link", "sub/new", false},
    };
    const UmaskScope scope(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 0640 differs from the 0644 that the umask of 022 gives a new file, so the mode check
        // tells a kept mode from a default one.
        if (c.existing) writeFile(path(c.target), "old", 0640);
        for (const auto& [name, to] : c.links)
            ASSERT_EQ(symlink(to.c_str(), path(name).c_str()), 0) << name;

        EXPECT_EQ(WriteWholeFile(path(c.written), "new"), 0);
        EXPECT_EQ(readAll(path(c.target)), "new");
        EXPECT_EQ(modeOf(path(c.target)), c.existing ? 0640 : 0644);
        for (const auto& [name, to] : c.links) {
            // is_symlink looks at the name itself without following it, so a link replaced by a
            // regular file fails here.
            EXPECT_TRUE(fs::is_symlink(path(name))) << name;
            EXPECT_EQ(fs::read_symlink(path(name)).string(), to);
        }
        for (const auto& [name, to] : c.links)
            fs::remove(path(name));
        // Removing a link leaves its target in place, so the target needs its own removal before
        // the folder can be compared with its starting state.
        fs::remove(path(c.target));
        EXPECT_EQ(entries(), std::set<std::string>{"sub"});
        EXPECT_TRUE(fs::is_empty(path("sub")));
    }
}

TEST_F(FileOutputTest, AFifoIsWrittenInPlace) {
    const std::string fifo = path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for writing waits until someone opens it for reading, so the reader must run
    // in a thread started before the write. Its readAll ends when the writer closes the FIFO.
    std::thread reader([&] { received = readAll(fifo); });
    const int err = WriteWholeFile(fifo, "through the pipe\n");
    // received belongs to the reader until the join, so it is read only afterwards.
    reader.join();
    EXPECT_EQ(err, 0) << std::strerror(err);
    EXPECT_EQ(received, "through the pipe\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(entries(), std::set<std::string>{"pipe"});
}

TEST_F(FileOutputTest, DevicesAreWrittenInPlace) {
    struct Case {
        const char* device;
        int error;
    };
    // /dev/null accepts all bytes, while /dev/full can be opened but fails writes with ENOSPC. The
    // pair covers success and an error that appears only once bytes are written.
    for (const Case c : {Case{"/dev/null", 0}, Case{"/dev/full", ENOSPC}}) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(WriteWholeFile(c.device, "bytes"), c.error);
        EXPECT_TRUE(fs::is_character_file(c.device)) << "the device must stay a device";
        const FileError e = WriteFiles({{c.device, "bytes"}});
        EXPECT_EQ(e.error, c.error);
        if (c.error != 0) {
            EXPECT_EQ(e.Text(), std::string(c.device) + ": " + std::strerror(ENOSPC));
        }
    }
    // A link to a device is followed to it.
    ASSERT_EQ(symlink("/dev/full", path("full").c_str()), 0);
    EXPECT_EQ(WriteWholeFile(path("full"), "bytes"), ENOSPC);
    EXPECT_TRUE(fs::is_symlink(path("full")));
    EXPECT_EQ(entries(), std::set<std::string>{"full"});
}

TEST_F(FileOutputTest, AnOpenFileNamedThroughProcIsAppendedTo) {
    // As `kivo solve --out /dev/stdout >> log` does: the open file gets the bytes after what
    // it holds, and is neither replaced nor truncated.
    const std::string log = path("log");
    writeFile(log, "earlier\n");
    // The descriptor stays open until both names have been written to, since /dev/fd/N and
    // /proc/self/fd/N exist only while descriptor N is open.
    const int fd = open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    struct stat before {};
    ASSERT_EQ(stat(log.c_str(), &before), 0);
    for (const std::string& name :
         {"/dev/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd)}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(WriteWholeFile(name, name + "\n"), 0);
    }
    close(fd);
    EXPECT_EQ(readAll(log), "earlier\n/dev/fd/" + std::to_string(fd) + "\n/proc/self/fd/" +
                                std::to_string(fd) + "\n");
    struct stat after {};
    ASSERT_EQ(stat(log.c_str(), &after), 0);
    // The opposite of the check for a regular file: an equal inode shows that the bytes went into
    // the open file and not into a replacement.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(entries(), std::set<std::string>{"log"});
}

TEST_F(FileOutputTest, AFailureChangesNothingAndLeavesNothing) {
    writeFile(path("file"), "old");
    ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
    // The link names itself, so following it never ends and the system reports ELOOP.
    ASSERT_EQ(symlink("loop", path("loop").c_str()), 0);
    // Unlike a dangling link whose folder exists, this one leads into a missing folder, so its
    // target cannot be created.
    ASSERT_EQ(symlink("no/such/folder/x", path("broken").c_str()), 0);
    struct Case {
        std::string name;
        int error;
    };
    const Case cases[] = {
        {"no/such/folder/x.txt", ENOENT},
        {"folder", EISDIR},
        {"folder/", EISDIR},
        {"file/x.txt", ENOTDIR},
        {"loop", ELOOP},
        {"broken", ENOENT},
        {"", ENOENT},
    };
    const auto before = entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty name goes through unchanged, because path() would turn it into the name of the
        // test's folder.
        const std::string name = c.name.empty() ? c.name : path(c.name);
        EXPECT_EQ(WriteWholeFile(name, "new"), c.error);
        const FileError e = WriteFiles({{name, "new"}});
        EXPECT_EQ(e.error, c.error);
        // The error carries the name as the caller gave it, even where a link led elsewhere.
        EXPECT_EQ(e.path, name);
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(readAll(path("file")), "old");
        EXPECT_TRUE(fs::is_empty(path("folder")));
    }
}

TEST_F(FileOutputTest, SeveralOutputsChangeTogetherOrNotAtAll) {
    struct Case {
        const char* what;
        std::string second;
        int error;
    };
    // The first output is writable in every case, so a failure comes from the second alone. With
    // /dev/full the error arises at the write and not at the open, so a.png may be replaced only
    // after the device has taken its bytes.
    const Case cases[] = {
        {"second folder missing", path("nowhere/b.png"), ENOENT},
        {"second is a folder", path("folder"), EISDIR},
        {"second cannot be written", "/dev/full", ENOSPC},
        {"both written", path("b.png"), 0},
    };
    ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path("a.png"), "old a");
        const FileError e = WriteFiles({{path("a.png"), "new a"}, {c.second, "new b"}});
        EXPECT_EQ(e.error, c.error);
        if (c.error != 0) {
            EXPECT_EQ(e.path, c.second);
            EXPECT_EQ(readAll(path("a.png")), "old a");
            EXPECT_EQ(entries(), (std::set<std::string>{"a.png", "folder"}));
        } else {
            EXPECT_EQ(readAll(path("a.png")), "new a");
            EXPECT_EQ(readAll(c.second), "new b");
            fs::remove(c.second);
        }
    }
}

TEST_F(FileOutputTest, ALibraryMayWriteThroughTheDescriptorOrTheName) {
    struct Case {
        const char* what;
        bool (*write)(OutputFile&);
    };
    const Case cases[] = {
        {"FILE* on the descriptor",
         [](OutputFile& f) {
             // fclose closes the descriptor it was given, so the stream gets a duplicate and the
             // OutputFile keeps its own for the commit. The result of fclose counts because
             // buffered bytes may only be written there.
             FILE* stream = fdopen(dup(f.Fd()), "wb");
             return stream && std::fputs("written", stream) >= 0 && std::fclose(stream) == 0;
         }},
        {"opened by name",
         [](OutputFile& f) {
             std::ofstream out(f.WritePath(), std::ios::binary | std::ios::trunc);
             out << "written";
             // Closing before the test of the stream makes an error in the last flush count in the
             // result.
             out.close();
             return static_cast<bool>(out);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path("graph.jpg"), "old", 0604);
        OutputSet set;
        OutputFile& file = set.Add(path("graph.jpg"));
        // Open and Commit give a value that tests true on failure, so ASSERT_FALSE here means that
        // the set opened.
        ASSERT_FALSE(set.Open());
        EXPECT_FALSE(file.InPlace());
        EXPECT_NE(file.WritePath(), file.Path());
        ASSERT_TRUE(c.write(file));
        EXPECT_EQ(readAll(path("graph.jpg")), "old") << "nothing changes before the commit";
        EXPECT_FALSE(set.Commit());
        EXPECT_EQ(readAll(path("graph.jpg")), "written");
        EXPECT_EQ(modeOf(path("graph.jpg")), 0604);
        EXPECT_EQ(entries(), std::set<std::string>{"graph.jpg"});
    }
}

TEST_F(FileOutputTest, AnAbandonedOutputLeavesTheTargetAsItWas) {
    writeFile(path("list.txt"), "old");
    {
        // Neither Finish nor Commit is called, so the destructor alone must remove the temporary
        // file with its half-written text.
        OutputFile file(path("list.txt"));
        ASSERT_EQ(file.Open(), 0);
        ASSERT_EQ(file.Write("half"), 0);
        EXPECT_EQ(entries().size(), 2u) << "the temporary file beside the target";
    } // destroyed uncommitted
    {
        OutputFile file(path("list.txt"));
        ASSERT_EQ(file.Open(), 0);
        // A successful Finish does not yet touch the target: Abort can still drop the output
        // afterwards, and the old text stays.
        ASSERT_EQ(file.Finish(), 0);
        file.Abort();
    }
    EXPECT_EQ(readAll(path("list.txt")), "old");
    EXPECT_EQ(entries(), std::set<std::string>{"list.txt"});
}

TEST_F(FileOutputTest, ASignalRemovesTheTemporaryFilesAndEndsTheProcess) {
    writeFile(path("a.txt"), "old");
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(strsignal(sig));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The handlers are installed in the child, so the test program keeps its own signal
        // behaviour. Two outputs are open when the signal arrives, one with a target that exists
        // and one without, and both temporary files must go. Exit code 101 means that the process
        // outlived the signal.
        if (pid == 0) {
            RemoveTemporariesOnSignals();
            OutputSet set;
            set.Add(path("a.txt"));
            set.Add(path("b.txt"));
            if (set.Open() || set[0].Write("half") != 0) _exit(100);
            raise(sig);
            _exit(101);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The parent must see a death by that very signal, not an ordinary exit, so cleaning up
        // may not swallow it.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(entries(), std::set<std::string>{"a.txt"});
        EXPECT_EQ(readAll(path("a.txt")), "old");
    }
}

} // namespace
} // namespace kivo
