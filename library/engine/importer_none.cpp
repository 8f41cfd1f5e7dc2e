// Model files in a build without Assimp (the Windows build): only ASC models load.
#include "engine/importer.h"

int ImportModel(const char *name, const IMPORTOPTIONS &, IMPORTEDMODEL *, std::string *why)
{
    if (why)
        *why =
            std::string(name ? name : "") + ": only ASC models can be read by this build (it has no Assimp)";
    return 0;
}
