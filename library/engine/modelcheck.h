#pragma once
// Why a viewer cannot show a model file: the reason for the line a person reads beside the
// viewer's own "cannot load" message.

// The triangles a model file gives the scene (CreateDatabase's count), or 0 with a short
// reason in reason (size bytes): the system's word for a file that cannot be opened, "is a
// directory", or "holds no triangles" with the line where the file stops making sense.
int CheckModelFile(const char *name, char *reason, int size);
