#pragma once
// Folders where writing fails as it does on real systems, for the tests of every writer.
//
// A full disk comes in two kinds, and a test runs its cases on each one this machine has:
// - MOUNTED: a 64 KiB tmpfs mounted on the folder (only where the test may mount, as root),
//   which Fill() takes up to the last block: every write to it meets ENOSPC.
// - CAPPED: an ordinary folder, and a child process whose files may not grow past a few
//   hundred bytes (RLIMIT_FSIZE, SIGXFSZ ignored): a write beyond that meets EFBIG.
// Run() and Prefix() put a function or a shell command where writing fails.
//
// ReadOnlyFolder is a folder nothing may be written in: a tmpfs mounted read-only as root
// (root passes every permission check), else a folder without write permission.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <cerrno>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testdisk
{

enum Kind { MOUNTED, CAPPED };

inline const char *KindName(Kind kind)
{
    return kind == MOUNTED ? "64 KiB tmpfs" : "file size cap";
}

// A temporary folder, on which a tmpfs can be mounted with the given options.
class Folder
{
public:
    Folder()
    {
        char pattern[] = "/tmp/gfx-disk-XXXXXX";
        if (mkdtemp(pattern))
            dir = pattern;
    }
    ~Folder()
    {
        if (mounted)
            umount2(dir.c_str(), MNT_DETACH);
        std::error_code ec;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir, ec);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    bool Mount(const char *options)
    {
        mounted = !dir.empty() && mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
        return mounted;
    }
    bool Remount(unsigned long flags, const char *options)
    {
        return mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | flags, options) == 0;
    }

    std::string Path(const std::string &name) const { return (std::filesystem::path(dir) / name).string(); }
    const std::string &Dir() const { return dir; }
    bool Mounted() const { return mounted; }

    // The names in the folder, to see that a failed writer left nothing behind.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto &entry : std::filesystem::directory_iterator(dir, ec))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::string dir;
    bool mounted = false;
};

// The kinds of full disk this machine offers: a mounted one only where mounting works.
inline std::vector<Kind> Kinds()
{
    static const std::vector<Kind> kinds = [] {
        Folder probe;
        std::vector<Kind> k;
        if (probe.Mount("size=64k"))
            k.push_back(MOUNTED);
        k.push_back(CAPPED);
        return k;
    }();
    return kinds;
}

class FullDisk
{
public:
    // How far a capped process may write: more than a message on standard error, less than
    // any file the tests save.
    static constexpr long ROOM = 512;

    explicit FullDisk(Kind diskKind) : kind(diskKind)
    {
        if (kind == MOUNTED)
            folder.Mount("size=64k");
    }

    bool ok() const { return !folder.Dir().empty() && (kind == CAPPED || folder.Mounted()); }
    std::string Path(const std::string &name) const { return folder.Path(name); }
    std::vector<std::string> Names() const { return folder.Names(); }

    // Takes up what is left of a mounted disk; the files already there stay.
    void Fill()
    {
        if (kind != MOUNTED)
            return;
        std::ofstream filler(Path(".filler"), std::ios::binary);
        std::string block(4096, '\0');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
    }
    // The names of the files in the folder, the filler left out.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const std::string &name : Names())
            if (name != ".filler")
                names.push_back(name);
        return names;
    }

    // What a write that does not fit fails with.
    int Reason() const { return kind == MOUNTED ? ENOSPC : EFBIG; }

    // Runs fn where writing does not fit and returns its result (0 to 255): in this
    // process on the filled disk, in a child process under the cap; -1 if the child died.
    int Run(const std::function<int()> &fn)
    {
        Fill();
        if (kind == MOUNTED)
            return fn();
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit cap{ROOM, ROOM};
            setrlimit(RLIMIT_FSIZE, &cap);
            _exit(fn() & 0xFF);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Put before a shell command, it runs the command where writing does not fit.
    std::string Prefix()
    {
        Fill();
        if (kind == MOUNTED)
            return "";
        return "trap '' XFSZ; prlimit --fsize=" + std::to_string(ROOM) + " ";
    }

private:
    Kind kind;
    Folder folder;
};

// A folder in which nothing can be created, renamed or removed.
class ReadOnlyFolder
{
public:
    // Files the folder holds, written before it becomes read-only.
    explicit ReadOnlyFolder(const std::vector<std::pair<std::string, std::string>> &files)
    {
        bool mounted = geteuid() == 0 && folder.Mount("size=64k");
        for (const auto &[name, bytes] : files)
            std::ofstream(Path(name), std::ios::binary) << bytes;
        made = mounted ? folder.Remount(MS_RDONLY, "size=64k") : chmod(folder.Dir().c_str(), 0555) == 0;
    }
    bool ok() const { return made; }
    std::string Path(const std::string &name) const { return folder.Path(name); }
    std::vector<std::string> Names() const { return folder.Names(); }
    // What creating a file there fails with.
    int Reason() const { return folder.Mounted() ? EROFS : EACCES; }

private:
    Folder folder;
    bool made = false;
};

} // namespace testdisk
