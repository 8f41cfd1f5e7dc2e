#include "system/errors.h"

constinit ERRORMANAGER ErrorMgr;
