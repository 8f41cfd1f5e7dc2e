#pragma once
// SAFEFILE: a file written whole or not at all. The bytes go to a temporary file in the
// target's folder; Commit flushes, syncs and closes it and only then renames it over the
// target, so a failure at any step leaves the old file (or its absence) as it was and the
// temporary removed. A target that exists and is no regular file (a device, a pipe) is
// written in place, with the same checks. Every failure leaves its reason in errno.
//
// Every writer of the project's files goes through here, the library's own through
// FileSys.Open and FileSys.Close.

#include <cstddef>
#include <cstdio>
#include <string>

class SAFEFILE
{
public:
    SAFEFILE() = default;
    // A file not committed is abandoned.
    ~SAFEFILE();
    SAFEFILE(const SAFEFILE &) = delete;
    SAFEFILE &operator=(const SAFEFILE &) = delete;

    // Starts writing target, in binary or text mode. Null when the file cannot be started:
    // the folder is missing or not writable, the target is a folder or read-only, ...
    FILE *Open(const char *target, bool text = false);
    FILE *Stream() const { return stream; }

    // 1 when the complete file stands under the target's name. 0 when a write, the flush,
    // the sync, the close or the rename failed, or nothing was opened: the temporary is
    // removed and the target is as it was.
    int Commit();
    // Closes and removes the temporary; the target is as it was. errno is kept.
    void Abandon();

    // The whole of data as the content of target, as Open, fwrite and Commit.
    static int WriteFile(const char *target, const void *data, size_t size);

    // The file's descriptor and the first error met writing it.
    struct SINK {
        int fd = -1;
        int error = 0;
    };

private:
    FILE *stream = nullptr;
    SINK sink;
    std::string target;
    std::string temp; // empty when the target is written in place
};
