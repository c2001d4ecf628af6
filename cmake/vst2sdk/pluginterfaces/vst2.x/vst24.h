// The VST 2.4 interface as the framework's VST2 wrapper and the project's VST2 host see it:
// FST's clean-room header, with what it leaves as placeholders given the interface's own
// values. FST numbers the opcodes it has not documented 100000 plus a line number, so neither
// side ever recognises them: the wrapper never saw a host's set-bypass or tail-size request,
// and a host never heard that the latency had changed. Its time info also differs from the
// interface's layout: the SMPTE fields sit before the clock and the flags, and the structure
// ends after the flags (the wrapper read the frame rate from beyond a host's structure).
//
// The values were checked against two further public clean-room descriptions of the
// interface. This header may be included inside a namespace (the framework includes it in
// namespace Vst2), so it declares nothing but the interface's own names.
#pragma once

// FST's placeholders are declared under other names, so that the real ones can follow.
#define audioMasterIOChanged kestrumFstPlaceholder_audioMasterIOChanged
#define audioMasterUpdateDisplay kestrumFstPlaceholder_audioMasterUpdateDisplay
#define audioMasterVendorSpecific kestrumFstPlaceholder_audioMasterVendorSpecific
#define effSetBypass kestrumFstPlaceholder_effSetBypass
#define effGetTailSize kestrumFstPlaceholder_effGetTailSize
#define effKeysRequired kestrumFstPlaceholder_effKeysRequired
#define effGetNumMidiInputChannels kestrumFstPlaceholder_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels kestrumFstPlaceholder_effGetNumMidiOutputChannels
#define kVstPinIsActive kestrumFstPlaceholder_kVstPinIsActive
#define kVstPinIsStereo kestrumFstPlaceholder_kVstPinIsStereo
#define kVstPinUseSpeaker kestrumFstPlaceholder_kVstPinUseSpeaker
#define kSpeakerArrStereoSurround kestrumFstPlaceholder_kSpeakerArrStereoSurround
#define kSpeakerArrStereoCenter kestrumFstPlaceholder_kSpeakerArrStereoCenter
#define kSpeakerArrStereoSide kestrumFstPlaceholder_kSpeakerArrStereoSide
#define kSpeakerArrStereoCLfe kestrumFstPlaceholder_kSpeakerArrStereoCLfe
#define kSpeakerArr30Cine kestrumFstPlaceholder_kSpeakerArr30Cine
#define kSpeakerArr30Music kestrumFstPlaceholder_kSpeakerArr30Music
#define kSpeakerArr31Cine kestrumFstPlaceholder_kSpeakerArr31Cine
#define kSpeakerArr31Music kestrumFstPlaceholder_kSpeakerArr31Music
#define kSpeakerArr40Cine kestrumFstPlaceholder_kSpeakerArr40Cine
#define kSpeakerArr40Music kestrumFstPlaceholder_kSpeakerArr40Music
#define kSpeakerArr41Cine kestrumFstPlaceholder_kSpeakerArr41Cine
#define kSpeakerArr41Music kestrumFstPlaceholder_kSpeakerArr41Music
#define kSpeakerArr50 kestrumFstPlaceholder_kSpeakerArr50
#define kSpeakerArr51 kestrumFstPlaceholder_kSpeakerArr51
#define kSpeakerArr60Cine kestrumFstPlaceholder_kSpeakerArr60Cine
#define kSpeakerArr60Music kestrumFstPlaceholder_kSpeakerArr60Music
#define kSpeakerArr61Cine kestrumFstPlaceholder_kSpeakerArr61Cine
#define kSpeakerArr61Music kestrumFstPlaceholder_kSpeakerArr61Music
#define kSpeakerArr70Cine kestrumFstPlaceholder_kSpeakerArr70Cine
#define kSpeakerArr70Music kestrumFstPlaceholder_kSpeakerArr70Music
#define kSpeakerArr71Cine kestrumFstPlaceholder_kSpeakerArr71Cine
#define kSpeakerArr71Music kestrumFstPlaceholder_kSpeakerArr71Music
#define kSpeakerArr80Cine kestrumFstPlaceholder_kSpeakerArr80Cine
#define kSpeakerArr80Music kestrumFstPlaceholder_kSpeakerArr80Music
#define kSpeakerArr81Cine kestrumFstPlaceholder_kSpeakerArr81Cine
#define kSpeakerArr81Music kestrumFstPlaceholder_kSpeakerArr81Music
#define kSpeakerC kestrumFstPlaceholder_kSpeakerC
#define kSpeakerLfe kestrumFstPlaceholder_kSpeakerLfe
#define kSpeakerLs kestrumFstPlaceholder_kSpeakerLs
#define kSpeakerRs kestrumFstPlaceholder_kSpeakerRs
#define kSpeakerLc kestrumFstPlaceholder_kSpeakerLc
#define kSpeakerRc kestrumFstPlaceholder_kSpeakerRc
#define kSpeakerS kestrumFstPlaceholder_kSpeakerS
#define kSpeakerSl kestrumFstPlaceholder_kSpeakerSl
#define kSpeakerSr kestrumFstPlaceholder_kSpeakerSr
#define kSpeakerTm kestrumFstPlaceholder_kSpeakerTm
#define kSpeakerTfl kestrumFstPlaceholder_kSpeakerTfl
#define kSpeakerTfc kestrumFstPlaceholder_kSpeakerTfc
#define kSpeakerTfr kestrumFstPlaceholder_kSpeakerTfr
#define kSpeakerTrl kestrumFstPlaceholder_kSpeakerTrl
#define kSpeakerTrc kestrumFstPlaceholder_kSpeakerTrc
#define kSpeakerTrr kestrumFstPlaceholder_kSpeakerTrr
#define kSpeakerLfe2 kestrumFstPlaceholder_kSpeakerLfe2
#define kVstSmpte24fps kestrumFstPlaceholder_kVstSmpte24fps
#define kVstSmpte25fps kestrumFstPlaceholder_kVstSmpte25fps
#define kVstSmpte2997fps kestrumFstPlaceholder_kVstSmpte2997fps
#define kVstSmpte30fps kestrumFstPlaceholder_kVstSmpte30fps
#define kVstSmpte2997dfps kestrumFstPlaceholder_kVstSmpte2997dfps
#define kVstSmpte30dfps kestrumFstPlaceholder_kVstSmpte30dfps
#define kVstSmpteFilm16mm kestrumFstPlaceholder_kVstSmpteFilm16mm
#define kVstSmpteFilm35mm kestrumFstPlaceholder_kVstSmpteFilm35mm
#define kVstSmpte239fps kestrumFstPlaceholder_kVstSmpte239fps
#define kVstSmpte249fps kestrumFstPlaceholder_kVstSmpte249fps
#define kVstSmpte599fps kestrumFstPlaceholder_kVstSmpte599fps
#define kVstSmpte60fps kestrumFstPlaceholder_kVstSmpte60fps
#define VstTimeInfo kestrumFstPlaceholder_VstTimeInfo
#define AudioMasterOpcodesX kestrumFstPlaceholder_AudioMasterOpcodesX

// FST's own notes to its authors (#warning) and its deprecation marks are not about our code.
#if defined(__clang__)
 #pragma clang diagnostic push
 #pragma clang diagnostic ignored "-W#warnings"
 #pragma clang diagnostic ignored "-Wdeprecated-declarations"
#endif
#define FST_DONT_DEPRECATE_UNKNOWN 1
#include <pluginterfaces/fst/aeffectx.h>
#if defined(__clang__)
 #pragma clang diagnostic pop
#endif

#undef audioMasterIOChanged
#undef audioMasterUpdateDisplay
#undef audioMasterVendorSpecific
#undef effSetBypass
#undef effGetTailSize
#undef effKeysRequired
#undef effGetNumMidiInputChannels
#undef effGetNumMidiOutputChannels
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker
#undef kSpeakerArrStereoSurround
#undef kSpeakerArrStereoCenter
#undef kSpeakerArrStereoSide
#undef kSpeakerArrStereoCLfe
#undef kSpeakerArr30Cine
#undef kSpeakerArr30Music
#undef kSpeakerArr31Cine
#undef kSpeakerArr31Music
#undef kSpeakerArr40Cine
#undef kSpeakerArr40Music
#undef kSpeakerArr41Cine
#undef kSpeakerArr41Music
#undef kSpeakerArr50
#undef kSpeakerArr51
#undef kSpeakerArr60Cine
#undef kSpeakerArr60Music
#undef kSpeakerArr61Cine
#undef kSpeakerArr61Music
#undef kSpeakerArr70Cine
#undef kSpeakerArr70Music
#undef kSpeakerArr71Cine
#undef kSpeakerArr71Music
#undef kSpeakerArr80Cine
#undef kSpeakerArr80Music
#undef kSpeakerArr81Cine
#undef kSpeakerArr81Music
#undef kSpeakerC
#undef kSpeakerLfe
#undef kSpeakerLs
#undef kSpeakerRs
#undef kSpeakerLc
#undef kSpeakerRc
#undef kSpeakerS
#undef kSpeakerSl
#undef kSpeakerSr
#undef kSpeakerTm
#undef kSpeakerTfl
#undef kSpeakerTfc
#undef kSpeakerTfr
#undef kSpeakerTrl
#undef kSpeakerTrc
#undef kSpeakerTrr
#undef kSpeakerLfe2
#undef kVstSmpte24fps
#undef kVstSmpte25fps
#undef kVstSmpte2997fps
#undef kVstSmpte30fps
#undef kVstSmpte2997dfps
#undef kVstSmpte30dfps
#undef kVstSmpteFilm16mm
#undef kVstSmpteFilm35mm
#undef kVstSmpte239fps
#undef kVstSmpte249fps
#undef kVstSmpte599fps
#undef kVstSmpte60fps
#undef VstTimeInfo
#undef AudioMasterOpcodesX

// Opcodes the effect sends to the host.
enum
{
    audioMasterIOChanged = 13,
    audioMasterVendorSpecific = 35,
    audioMasterUpdateDisplay = 42
};

/** Any host opcode: FST's enumeration of them holds only those it numbers. */
typedef VstInt32 AudioMasterOpcodesX;

// Opcodes the host sends to the effect.
enum
{
    effSetBypass = 44,
    effGetTailSize = 52,
    effKeysRequired = 57,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79
};

// Flags of a pin's properties.
enum
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};

// Speaker arrangements (mono 0 and stereo 1 are FST's already).
enum
{
    kSpeakerArrStereoSurround = 2,
    kSpeakerArrStereoCenter = 3,
    kSpeakerArrStereoSide = 4,
    kSpeakerArrStereoCLfe = 5,
    kSpeakerArr30Cine = 6,
    kSpeakerArr30Music = 7,
    kSpeakerArr31Cine = 8,
    kSpeakerArr31Music = 9,
    kSpeakerArr40Cine = 10,
    kSpeakerArr40Music = 11,
    kSpeakerArr41Cine = 12,
    kSpeakerArr41Music = 13,
    kSpeakerArr50 = 14,
    kSpeakerArr51 = 15,
    kSpeakerArr60Cine = 16,
    kSpeakerArr60Music = 17,
    kSpeakerArr61Cine = 18,
    kSpeakerArr61Music = 19,
    kSpeakerArr70Cine = 20,
    kSpeakerArr70Music = 21,
    kSpeakerArr71Cine = 22,
    kSpeakerArr71Music = 23,
    kSpeakerArr80Cine = 24,
    kSpeakerArr80Music = 25,
    kSpeakerArr81Cine = 26,
    kSpeakerArr81Music = 27
};

// Speakers (M 0, L 1 and R 2 are FST's already).
enum
{
    kSpeakerC = 3,
    kSpeakerLfe = 4,
    kSpeakerLs = 5,
    kSpeakerRs = 6,
    kSpeakerLc = 7,
    kSpeakerRc = 8,
    kSpeakerS = 9,
    kSpeakerSl = 10,
    kSpeakerSr = 11,
    kSpeakerTm = 12,
    kSpeakerTfl = 13,
    kSpeakerTfc = 14,
    kSpeakerTfr = 15,
    kSpeakerTrl = 16,
    kSpeakerTrc = 17,
    kSpeakerTrr = 18,
    kSpeakerLfe2 = 19
};

// SMPTE frame rates of the time info.
enum
{
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13
};

/** The host's transport and timing, in the interface's field order. */
struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

// What host and effect share must lie where the other side looks for it (64-bit layout).
static_assert (sizeof (void*) != 8 || sizeof (VstTimeInfo) == 88, "VST 2.4 time info layout");
static_assert (sizeof (void*) != 8 || __builtin_offsetof (VstTimeInfo, flags) == 84, "VST 2.4 time info flags");
static_assert (sizeof (void*) != 8 || __builtin_offsetof (AEffect, initialDelay) == 80, "VST 2.4 effect latency");
static_assert (sizeof (void*) != 8 || __builtin_offsetof (AEffect, uniqueID) == 112, "VST 2.4 effect identity");
static_assert (sizeof (void*) != 8 || __builtin_offsetof (AEffect, processReplacing) == 120, "VST 2.4 effect processing");
static_assert (__builtin_offsetof (VstPinProperties, flags) == 64, "VST 2.4 pin flags");
