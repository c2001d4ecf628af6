// Forwards the VST 2.4 interface to the FST clean-room header.
#pragma once
#include <pluginterfaces/fst/aeffect.h>
