/*
 * Loads one VST2 effect from a shared library and drives it through its dispatcher and function
 * pointers, while a static callback answers the effect's own questions. Calls are expected in the
 * order load, open, setup, resume, then process or render, then suspend and close; the class
 * doesn't enforce this order. Values given to setup are kept, because the callback reports them
 * back to the effect and render limits its blocks by them. The effect's user field leads the
 * callback back to the right instance.
 */
#include "tools/vst2host/Vst2Plugin.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

namespace kestrum::vst2host
{
namespace
{
using EntryPoint = AEffect* (*) (audioMasterCallback);

// The instance being created: the entry point calls the host before it has returned an effect.
Vst2Plugin* instanceBeingLoaded = nullptr;

// Generous string buffers: effects differ in how much they write, whatever the interface says.
constexpr size_t stringBufferSize = 256;

// What effects give for the host's vendor and product strings.
constexpr size_t hostStringSize = 64;
} // namespace

std::unique_ptr<Vst2Plugin> Vst2Plugin::load (const std::string& modulePath, std::string& error)
{
    // Owned from the start, so each early return below destroys it; with effect still null, the
    // destructor then calls nothing in the module.
    std::unique_ptr<Vst2Plugin> plugin (new Vst2Plugin());
    // RTLD_NOW makes unresolved symbols fail here instead of in the middle of processing;
    // RTLD_LOCAL keeps this module's symbols from being used to resolve those of modules loaded
    // later.
    plugin->module = dlopen (modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (plugin->module == nullptr)
    {
        // Read once into a variable, since dlerror clears the pending message and a second call
        // would return null.
        const auto* reason = dlerror();
        error = "cannot load " + modulePath + ": " + (reason != nullptr ? reason : "unknown reason");
        return {};
    }

    auto entry = reinterpret_cast<EntryPoint> (dlsym (plugin->module, "VSTPluginMain"));

    if (entry == nullptr)
    {
        error = modulePath + " has no entry point VSTPluginMain";
        return {};
    }

    // Set only around the entry call, where the effect has no user pointer to find its host by.
    // The variable is shared by all instances, so loads must not overlap.
    instanceBeingLoaded = plugin.get();
    plugin->effect = entry (&Vst2Plugin::hostCallback);
    instanceBeingLoaded = nullptr;

    if (plugin->effect == nullptr)
    {
        error = "VSTPluginMain returned no effect";
        return {};
    }

    // From here on callbacks find this instance through the effect itself, so the object's address
    // must stay the same as long as the effect lives.
    plugin->effect->user = plugin.get();
    return plugin;
}

Vst2Plugin::~Vst2Plugin()
{
    // An effect that was never opened gets no effClose, and after an explicit close() the pointer
    // is null, so it can't be closed twice.
    if (effect != nullptr && opened)
    {
        if (resumed)
            suspend();

        close();
    }
}

// Needs a live effect: there is no null check, so nothing may come through here after close().
VstIntPtr Vst2Plugin::dispatch (int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    return effect->dispatcher (effect, opcode, index, value, ptr, opt);
}

std::string Vst2Plugin::dispatchString (int opcode, int index)
{
    // Zeroed first, so an opcode the effect ignores gives an empty string; the last byte is set
    // again afterwards in case the effect filled the whole buffer.
    char text[stringBufferSize] {};
    dispatch (opcode, index, 0, text, 0.0f);
    text[stringBufferSize - 1] = 0;
    return text;
}

//==============================================================================================
void Vst2Plugin::open()
{
    dispatch (effOpen);
    opened = true;
}

// Final for this object: open() would need the pointer that is cleared here, so using the effect
// again takes a new load().
void Vst2Plugin::close()
{
    dispatch (effClose);
    opened = false;
    effect = nullptr; // the effect deletes itself
}

void Vst2Plugin::setup (double newSampleRate, int newBlockSize)
{
    // Stored before the dispatches, because the effect may ask for the rate or block size from
    // inside them and must get the new values.
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    dispatch (effSetSampleRate, 0, 0, nullptr, static_cast<float> (sampleRate));
    dispatch (effSetBlockSize, 0, blockSize);
}

void Vst2Plugin::resume()
{
    dispatch (effMainsChanged, 0, 1);
    resumed = true;
}

void Vst2Plugin::suspend()
{
    dispatch (effMainsChanged, 0, 0);
    resumed = false;
}

//==============================================================================================
std::string Vst2Plugin::getEffectName() { return dispatchString (effGetEffectName); }
std::string Vst2Plugin::getVendorString() { return dispatchString (effGetVendorString); }
std::string Vst2Plugin::getProductString() { return dispatchString (effGetProductString); }
int Vst2Plugin::getVendorVersion() { return static_cast<int> (dispatch (effGetVendorVersion)); }
int Vst2Plugin::getVstVersion() { return static_cast<int> (dispatch (effGetVstVersion)); }
int Vst2Plugin::getCategory() { return static_cast<int> (dispatch (effGetPlugCategory)); }

std::string Vst2Plugin::fourCharCode (int code)
{
    // Unsigned, so that codes with the top bit set shift down without sign extension. The highest
    // byte comes first: 0x41424344 gives "ABCD", and 0x41420043 gives "AB?C" because a zero byte
    // isn't printable.
    const auto u = static_cast<unsigned int> (code);
    std::string text;

    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const auto c = static_cast<char> ((u >> shift) & 0xffu);
        text += (c >= 32 && c < 127) ? c : '?';
    }

    return text;
}

std::string Vst2Plugin::getParameterName (int index) { return dispatchString (effGetParamName, index); }
std::string Vst2Plugin::getParameterDisplay (int index) { return dispatchString (effGetParamDisplay, index); }
std::string Vst2Plugin::getParameterLabel (int index) { return dispatchString (effGetParamLabel, index); }
float Vst2Plugin::getParameter (int index) const { return effect->getParameter (effect, index); }
// Parameters have their own function pointers and bypass the dispatcher. The value is passed on
// without clamping; VST2 expects 0 to 1.
void Vst2Plugin::setParameter (int index, float value) { effect->setParameter (effect, index, value); }
int Vst2Plugin::getProgram() { return static_cast<int> (dispatch (effGetProgram)); }
void Vst2Plugin::setProgram (int program) { dispatch (effSetProgram, 0, program); }
std::string Vst2Plugin::getProgramName() { return dispatchString (effGetProgramName); }

//==============================================================================================
void Vst2Plugin::process (float** inputs, float** outputs, int numSamples)
{
    effect->processReplacing (effect, inputs, outputs, numSamples);
}

int Vst2Plugin::canDo (const std::string& feature)
{
    return static_cast<int> (dispatch (effCanDo, 0, 0, const_cast<char*> (feature.c_str())));
}

VstIntPtr Vst2Plugin::getTailSize()
{
    return dispatch (effGetTailSize);
}

bool Vst2Plugin::getPinProperties (bool isInput, int pin, VstPinProperties& properties)
{
    // Room for the interface's whole structure (FST's ends earlier) and for effects that write
    // a terminating zero past a full label.
    alignas (VstPinProperties) char storage[256] {};
    const auto answered = dispatch (isInput ? effGetInputProperties : effGetOutputProperties, pin, 0, storage) != 0;
    // Copied even when the effect did not answer, so the caller's earlier contents are always
    // replaced, with zeros where the effect wrote nothing.
    std::memcpy (&properties, storage, sizeof (properties));
    return answered;
}

VstIntPtr Vst2Plugin::setBypass (bool shouldBeBypassed)
{
    return dispatch (effSetBypass, 0, shouldBeBypassed ? 1 : 0);
}

// The effect must already be open, set up and resumed. The result has one channel per effect
// output, each exactly as long as the first input channel; the other input channels must be at
// least that long.
std::vector<std::vector<float>> Vst2Plugin::render (const std::vector<std::vector<float>>& input, int block,
                                                   bool alignLatency, bool beyondAnnounced,
                                                   const std::function<void (size_t)>& beforeBlock)
{
    // At least 1, or the loop below would never advance. After a setup with 512, a request for
    // 1024 runs as 512, or as 1024 with beyondAnnounced.
    block = std::max (1, beyondAnnounced ? block : std::min (block, blockSize));
    const auto numIn = static_cast<size_t> (std::max (0, effect->numInputs));
    const auto numOut = static_cast<size_t> (std::max (0, effect->numOutputs));
    const auto inputLength = input.empty() ? size_t { 0 } : input.front().size();
    const auto latency = alignLatency ? static_cast<size_t> (std::max (0, getLatency())) : size_t { 0 };
    // The extra samples are fed as silence to push the delayed end of the signal out. With 1000
    // input samples, a latency of 64 and blocks of 512, total is 1064 and the blocks are 512, 512
    // and 40 long.
    const auto total = inputLength + latency;

    std::vector<std::vector<float>> inBlock (numIn, std::vector<float> (static_cast<size_t> (block)));
    std::vector<std::vector<float>> outBlock (numOut, std::vector<float> (static_cast<size_t> (block)));
    std::vector<float*> inPointers, outPointers;

    // The pointers stay valid for the whole run because the block vectors are refilled but never
    // resized.
    for (auto& channel : inBlock)
        inPointers.push_back (channel.data());

    for (auto& channel : outBlock)
        outPointers.push_back (channel.data());

    std::vector<std::vector<float>> output (numOut, std::vector<float> (inputLength));

    for (size_t start = 0; start < total; start += static_cast<size_t> (block))
    {
        const auto length = std::min (static_cast<size_t> (block), total - start);

        for (size_t c = 0; c < numIn; ++c)
        {
            // Cleared in full for each block, so that everything past the end of the input is
            // silence and not a leftover of the previous block.
            std::fill (inBlock[c].begin(), inBlock[c].end(), 0.0f);

            // A mono file feeds every input; a stereo file feeds its own channels.
            const auto& source = input.empty() ? inBlock[c] : input[std::min (c, input.size() - 1)];

            for (size_t i = 0; i < length && start + i < inputLength; ++i)
                inBlock[c][i] = source[start + i];
        }

        // An effect that leaves an output untouched then yields silence instead of repeating its
        // last block.
        for (auto& channel : outBlock)
            std::fill (channel.begin(), channel.end(), 0.0f);

        // The position counts samples sent to the effect, without latency removed, so it can reach
        // or pass the input length while the delayed end is flushed.
        if (beforeBlock)
            beforeBlock (start);

        process (inPointers.data(), outPointers.data(), static_cast<int> (length));

        for (size_t i = 0; i < length; ++i)
        {
            const auto position = start + i;

            // The first test must come first, as the unsigned subtraction would wrap below the
            // latency. With a latency of 64, position 64 lands in output sample 0 and position
            // 1063 in sample 999.
            if (position < latency || position - latency >= inputLength)
                continue;

            for (size_t c = 0; c < numOut; ++c)
                output[c][position - latency] = outBlock[c][i];
        }
    }

    return output;
}

//==============================================================================================
std::vector<char> Vst2Plugin::getChunk()
{
    void* data = nullptr;
    // The effect stores its own pointer in data and returns the byte count; a null pointer or a
    // count of zero or less gives an empty vector.
    const auto size = dispatch (effGetChunk, 0, 0, &data);

    if (data == nullptr || size <= 0)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    return { bytes, bytes + size };
}

void Vst2Plugin::setChunk (const void* data, size_t size)
{
    // The interface passes the data as non-const; effects only read it.
    dispatch (effSetChunk, 0, static_cast<VstIntPtr> (size), const_cast<void*> (data));
}

//==============================================================================================
VstIntPtr Vst2Plugin::hostCallback (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    auto* host = effect != nullptr && effect->user != nullptr ? static_cast<Vst2Plugin*> (effect->user)
                                                             : instanceBeingLoaded;

    // Answered before the instance is looked at, so the version is available even when no host can
    // be found; other opcodes then get 0.
    if (opcode == audioMasterVersion)
        return kVstVersion;

    return host != nullptr ? host->answer (opcode, index, value, ptr, opt) : 0;
}

VstIntPtr Vst2Plugin::answer (int opcode, int, VstIntPtr, void* ptr, float)
{
    auto copy = [ptr] (const char* text)
    {
        // Writes 63 bytes, padding with zeros, and leaves the 64th alone. The text must therefore
        // stay shorter than 63 characters to end in a zero.
        if (ptr != nullptr)
            std::strncpy (static_cast<char*> (ptr), text, hostStringSize - 1);

        return VstIntPtr { 1 };
    };

    switch (opcode)
    {
        case audioMasterAutomate:
            ++automationCallbacks;
            return 0;
        case audioMasterGetSampleRate:
            // The answer is an integer, so a fractional rate loses its fraction here, while setup
            // passes it on as a float.
            return static_cast<VstIntPtr> (sampleRate);
        case audioMasterGetBlockSize:
            return blockSize;
        case audioMasterGetCurrentProcessLevel:
            return offline ? kVstProcessLevelOffline : kVstProcessLevelRealtime;
        case audioMasterGetVendorString:
            return copy ("Parlovane tools");
        case audioMasterGetProductString:
            return copy ("kestrum-vst2-host");
        case audioMasterGetVendorVersion:
            return 1;
        case audioMasterIOChanged: // the effect's latency or pins changed: read again when asked
            ++ioChangedCallbacks;
            return 1;
        case audioMasterGetTime: // no transport: the effect sees no time information
        case audioMasterCanDo:   // nothing beyond the basics
        default:
            return 0;
    }
}
} // namespace kestrum::vst2host
