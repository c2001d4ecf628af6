#pragma once

// The VST 2.4 interface: FST's clean-room header with the interface's own numbers where FST
// has placeholders, the same layer that the plug-in's VST2 wrapper is built against.
#include "cmake/vst2sdk/pluginterfaces/vst2.x/aeffectx.h"
