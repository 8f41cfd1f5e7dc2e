// Unbuffered file handles of the host and the names the scripts give to files.
#pragma once

#include <cstdint>
#include <string>

// Positioning on an open handle: seek to an absolute offset (1 on success, 0 on
// failure), the file's size (the position is left where it was) and the position.
// Size and position are 0 for a handle that cannot tell them.
int _dos_seek(int handle, uint32_t offset);
uint32_t _dos_fsize(int handle);
uint32_t _DOS_FTELL(int handle);

// The host name of a file named the DOS way: "\" separates folders, and a name that does
// not exist as written is looked up ignoring case, folder by folder ("GFX\HERO.SPR" finds
// gfx/hero.spr). A component written with a bare trailing dot ("A.") also finds the file
// without one, which is the same name to DOS. Names not found are returned mapped but
// otherwise unchanged, so that opening them fails the ordinary way.
std::string HostFileName(const char *name);

// Moves `size` bytes through an open handle, retrying partial transfers; returns the count
// moved, which is short only at the end of the file or on an error (errno tells which).
uint32_t ReadHandle(int handle, void *buffer, uint32_t size);
uint32_t WriteHandle(int handle, const void *buffer, uint32_t size);

// Files are opened untranslated: Windows opens them as text unless told otherwise.
#include <fcntl.h>
#ifndef O_BINARY
#define O_BINARY 0
#endif

// A new file of its own, named after `pattern` whose last six characters are "XXXXXX" (they
// are replaced), open for reading and writing; -1 on failure (errno tells why).
int MakeTempFile(std::string &pattern);
// Gives an open file the permission bits `mode` (nothing to do on Windows).
void SetFileMode(int handle, unsigned mode);
// Puts what was written to the handle on the disk; 0 on success.
int SyncHandle(int handle);
// Gives the file `from` the name `to`, replacing a file of that name; 0 on success.
int RenameOver(const char *from, const char *to);
