#pragma once
// Finding the viewers' fixed data files ("SHADE.TBL", "texture.pcx"): in the current
// directory, then beside the model file, then in the installed data directory.

// Writes to path (size bytes) the first place where name can be opened for reading and
// returns 1; when there is none, writes name itself and returns 0. besideFile may be null.
int FindDataFile(const char *name, const char *besideFile, char *path, int size);

// The installed data directory: share/spin3d beside the running program's bin folder when it
// holds the data, else the build's data directory; empty when the build names none.
const char *GetDataDirectory();
