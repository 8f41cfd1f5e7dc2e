// The Windows flavour has no keyboard interrupt: installing the handler only clears the key
// table and keeps the bookkeeping, so Init and DeInit behave as on DOS.

#include "system/input.h"

void INPUT::InstallKBDHandler()
{
    for (auto &key : KeyTable)
        key.store(0, std::memory_order_relaxed);
    installed = 1;
}

void INPUT::UnInstallKBDHandler()
{
    installed = 0;
}

void INPUT::MyKBDHandler() {}
