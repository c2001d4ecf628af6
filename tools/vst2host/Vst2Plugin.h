#pragma once

#include "tools/vst2host/Fst.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrum::vst2host
{
/** One VST2 effect, loaded from its module with dlopen and driven through the plain 2.4
    interface: what any VST2 host does, with nothing of the framework in between. */
class Vst2Plugin
{
public:
    /** Opens the module and calls its entry point VSTPluginMain; nothing on failure. */
    static std::unique_ptr<Vst2Plugin> load (const std::string& modulePath, std::string& error);

    /** Suspends and closes the effect if that has not happened yet. The module stays mapped:
        hosts keep modules loaded until they exit. */
    ~Vst2Plugin();

    AEffect& getEffect() { return *effect; }
    bool hasValidMagic() const { return effect->magic == kEffectMagic; }

    // Lifecycle -------------------------------------------------------------------------------
    void open();
    void close();
    /** effSetSampleRate and effSetBlockSize; the host callback answers with the same values. */
    void setup (double sampleRate, int blockSize);
    void resume();
    void suspend();
    bool isOpen() const { return opened; }
    bool isResumed() const { return resumed; }
    void setOffline (bool shouldBeOffline) { offline = shouldBeOffline; }

    // Identity --------------------------------------------------------------------------------
    std::string getEffectName();
    std::string getVendorString();
    std::string getProductString();
    int getVendorVersion();
    int getVstVersion();
    int getCategory();
    static std::string fourCharCode (int code);
    /** effCanDo: 1 yes, -1 no, 0 not known. */
    int canDo (const std::string& feature);
    /** effGetTailSize: samples of tail (0 for not known, 1 for none). */
    VstIntPtr getTailSize();
    /** effGetInputProperties / effGetOutputProperties of one pin; false when not answered. */
    bool getPinProperties (bool isInput, int pin, VstPinProperties& properties);

    // Parameters and programs -----------------------------------------------------------------
    int getNumParameters() const { return effect->numParams; }
    std::string getParameterName (int index);
    std::string getParameterDisplay (int index);
    std::string getParameterLabel (int index);
    float getParameter (int index) const;
    void setParameter (int index, float value);
    int getProgram();
    void setProgram (int program);
    std::string getProgramName();

    // Audio -----------------------------------------------------------------------------------
    /** processReplacing on one block: numInputs input and numOutputs output channel pointers. */
    void process (float** inputs, float** outputs, int numSamples);
    int getLatency() const { return effect->initialDelay; }
    /** effSetBypass: the effect's answer (1 when it bypasses itself). */
    VstIntPtr setBypass (bool shouldBeBypassed);

    /** The whole signal through the effect in blocks of blockSize; with alignLatency the
        effect's latency is removed so that the output lines up with the input. Blocks are no
        longer than the size given to setup unless beyondAnnounced is set: some hosts send
        longer ones, and a VST2 effect must take them. beforeBlock, when given, is called with
        each block's first sample position before the block is sent. */
    std::vector<std::vector<float>> render (const std::vector<std::vector<float>>& input, int blockSize, bool alignLatency,
                                            bool beyondAnnounced = false,
                                            const std::function<void (size_t)>& beforeBlock = {});

    // State -----------------------------------------------------------------------------------
    /** effGetChunk for the whole bank (index 0), copied at once: the effect owns the memory. */
    std::vector<char> getChunk();
    void setChunk (const void* data, size_t size);

    /** Host callbacks seen so far, by kind. */
    int getAutomationCallbacks() const { return automationCallbacks; }
    int getIoChangedCallbacks() const { return ioChangedCallbacks; }

private:
    Vst2Plugin() = default;

    VstIntPtr dispatch (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
    std::string dispatchString (int opcode, int index = 0);

    static VstIntPtr hostCallback (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt);
    VstIntPtr answer (int opcode, int index, VstIntPtr value, void* ptr, float opt);

    void* module = nullptr;
    AEffect* effect = nullptr;
    double sampleRate = 48000.0;
    int blockSize = 512;
    bool opened = false, resumed = false, offline = false;
    int automationCallbacks = 0, ioChangedCallbacks = 0;

    Vst2Plugin (const Vst2Plugin&) = delete;
    Vst2Plugin& operator= (const Vst2Plugin&) = delete;
};
} // namespace kestrum::vst2host
