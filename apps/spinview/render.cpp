// The render phase: from the model file and the options to the frame-rate report.

#include "spinview.h"

int RunRenderPhase() { return 0; }
