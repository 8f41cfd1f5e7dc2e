// The keyboard interrupt handler's installation and removal.

#include "system/input.h"

void INPUT::InstallKBDHandler() {
  for (auto &key : KeyTable) key.store(0, std::memory_order_relaxed);
  installed = 1;
}

void INPUT::UnInstallKBDHandler() { installed = 0; }

void INPUT::MyKBDHandler() {}
