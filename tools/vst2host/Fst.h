#pragma once

// FST's clean-room VST 2.4 interface. Its header carries #warning notes of its authors; they
// are not about our code. Clang takes the pragma; GCC 12 does not, so the target also turns
// off that one warning group (see CMakeLists.txt).
#if defined (__clang__)
 #pragma clang diagnostic push
 #pragma clang diagnostic ignored "-W#warnings"
#endif

#include <pluginterfaces/fst/aeffectx.h>

#if defined (__clang__)
 #pragma clang diagnostic pop
#endif
