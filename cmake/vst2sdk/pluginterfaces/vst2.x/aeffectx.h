// The VST 2.4 interface: see vst24.h.
#pragma once
#include "vst24.h"
