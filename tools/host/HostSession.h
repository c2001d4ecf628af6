#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <vector>

namespace kestrum::host
{
/** One parameter as the host sees it through the plug-in format. */
struct ParameterInfo
{
    int index = 0;
    /** The plug-in's own id when the host could recover it, otherwise the format's id. */
    juce::String id;
    /** The id the format publishes (for VST3 a 31-bit number derived from the plug-in's id). */
    juce::String formatId;
    juce::String name;
    juce::String group;
    float defaultValue = 0.0f;
    float value = 0.0f;
    juce::String defaultText;
    juce::String valueText;
};

/** A program list as a VST3 host reads it through the plug-in's IUnitInfo. */
struct ProgramList
{
    juce::int32 id = -1;
    juce::String name;
    /** As many entries as the list says it holds; a name the plug-in refused is "<refused>". */
    juce::StringArray programNames;
};

/** What the plug-in's edit controller publishes of its programs through IUnitInfo. */
struct UnitPrograms
{
    /** The program list of the root unit, or -1 (kNoProgramListId) when it has none. */
    juce::int32 rootUnitProgramList = -1;
    std::vector<ProgramList> lists;
};

/** A plug-in module loaded through the framework's VST3 hosting, with one instance of its
    plug-in: the layer that the command-line host, the demo and the host tests share, so that
    all of them drive the real plug-in boundary.

    Everything here runs on the message thread, as the format requires for state, set-up and
    editor calls; processing is called from the same thread, which plays the audio thread. */
class HostSession
{
public:
    /** Loads the module (a .vst3 bundle, or any file inside one) and creates an instance.
        Returns nothing and fills error when the module cannot be loaded. */
    static std::unique_ptr<HostSession> load (const juce::File& module, juce::String& error,
                                              double sampleRate = 48000.0, int blockSize = 512);

    ~HostSession();

    juce::AudioPluginInstance& getInstance() { return *instance; }
    const juce::AudioPluginInstance& getInstance() const { return *instance; }
    const juce::PluginDescription& getDescription() const { return description; }

    /** The bundle folder that a path names: the path itself, or the .vst3 folder around it. */
    static juce::File findBundle (const juce::File& path);

    // Bus layouts ------------------------------------------------------------------------------
    /** Asks the plug-in whether it accepts this main input and output layout; releases the
        plug-in first if it is prepared, as only an inactive plug-in can be asked. */
    bool supportsLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output);
    /** Applies a main input and output layout; releases the plug-in first if it is prepared. */
    bool setLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output);
    int getNumChannels() const;

    // Processing -------------------------------------------------------------------------------
    void prepare (double sampleRate, int maximumBlockSize, bool offline = false);
    void release();
    bool isPrepared() const { return prepared; }
    double getSampleRate() const { return sampleRate; }
    int getMaximumBlockSize() const { return maximumBlockSize; }
    int getLatency() const;

    /** Processes one block in place; the buffer has getNumChannels channels and at most the
        prepared maximum block size of samples, as the format demands. */
    void process (juce::AudioBuffer<float>& block);

    /** Runs a whole signal through the plug-in in blocks of blockSize (the last one shorter;
        none longer than the prepared maximum; prepares for blockSize if not yet prepared).
        With alignLatency, the plug-in's latency is removed: the input is followed by that many
        zeros and the first that many output samples are dropped, so that the output lines up
        with the input. The input's channel count must equal getNumChannels. */
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int blockSize, bool alignLatency);

    // Parameters -------------------------------------------------------------------------------
    std::vector<ParameterInfo> getParameters() const;
    /** By the plug-in's own id ("KesmPunch") or by the format's id. */
    juce::AudioProcessorParameter* findParameter (const juce::String& id) const;
    bool setParameter (const juce::String& id, float normalisedValue);
    /** Sets a parameter from a value text, as the plug-in parses it. */
    bool setParameterText (const juce::String& id, const juce::String& text);
    /** The VST3 parameter id under which the framework's wrapper publishes a plug-in id. */
    static juce::uint32 formatIdFor (const juce::String& pluginParameterId);

    // Programs ---------------------------------------------------------------------------------
    /** The program lists as Steinberg's validator reads them: from the IUnitInfo of an edit
        controller made from the module's factory and connected to a component of its own.
        The framework's hosting shows a VST3 plug-in's programs only when the plug-in has a
        program-change parameter, which one with a single program has not. False, with the
        reason in error, when the module's classes cannot be made. */
    bool readProgramLists (UnitPrograms& programs, juce::String& error) const;
    /** The latency that a fresh component of the module reports once its processing is set up
        and before it is ever activated, as hosts read it; -1, with the reason in error, when
        the module's classes cannot be made. */
    int readLatencyBeforeActivation (double sampleRate, int blockSize, juce::String& error) const;

    // State ------------------------------------------------------------------------------------
    /** The host's blob, as a host built on the framework stores it in its project. */
    juce::MemoryBlock getHostState() const;
    void setHostState (const juce::MemoryBlock& state);
    /** The plug-in's own state, exactly what its processor wrote, without the format's wrapping:
        the same bytes that the VST2 module hands out as its chunk. */
    juce::MemoryBlock getPluginState() const;
    /** Hands these bytes to the plug-in as its state, whatever they hold. */
    void setPluginState (const void* data, size_t size);

    /** Lets the message loop run for a while, for anything the plug-in posted to it. */
    static void pumpMessages (int milliseconds);

private:
    HostSession() = default;

    void collectKnownIds() const;
    juce::String groupOf (const juce::AudioProcessorParameter* parameter) const;

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::MidiBuffer midi;
    double sampleRate = 48000.0;
    int maximumBlockSize = 512;
    bool prepared = false;
    mutable std::map<juce::uint32, juce::String> knownIds;

    JUCE_DECLARE_NON_COPYABLE (HostSession)
};
} // namespace kestrum::host
