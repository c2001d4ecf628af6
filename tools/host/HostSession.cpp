/*
 * Loads a VST3 module, runs audio through the instance and reads or sets its parameters and state.
 * A session starts unprepared: prepare() fixes rate, block size and mode, render() prepares by
 * itself when needed, and the layout calls release again. Parameter listing leans on the state
 * code, because the plug-in's own ids are found in the XML it saves and matched to the format's
 * numeric ids by hash. Two queries bypass the instance and build a short-lived component and
 * controller straight from the module's factory, so the running instance is left alone.
 */
#include "tools/host/HostSession.h"

#include <cstring>
#include <functional>

// The interfaces only: the framework's hosting code compiled into this library defines their
// ids. Steinberg's headers are not ours, and not written for our warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wzero-as-null-pointer-constant", "-Wnon-virtual-dtor",
                                     "-Wold-style-cast", "-Wextra-semi", "-Wcast-align", "-Wsign-conversion")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace kestrum::host
{
namespace
{
// The framework's VST3 wrapper appends its own data (the wrapper's bypass) behind the
// processor's state: 8 zero bytes, the data, its size as 64 bits and this marker.
constexpr const char* wrapperDataMarker = "JUCEPrivateData";

// The host's blob: the framework's binary XML with the component's and the controller's
// states as base64 text.
constexpr const char* hostStateTag = "VST3PluginState";
constexpr const char* componentStateTag = "IComponent";

// Cuts the wrapper's trailer off by reading it from the end: marker, then size, then data. With 20
// bytes of wrapper data the trailer is 15 + 8 + 8 + 20 = 51 bytes, so a state of 100 bytes comes
// back as its first 49. A state that does not end this way is returned unchanged.
juce::MemoryBlock withoutWrapperData (const juce::MemoryBlock& componentState)
{
    const auto markerSize = std::strlen (wrapperDataMarker);
    const auto size = componentState.getSize();

    // Below 31 bytes (the 15 of the marker and two 64-bit fields) there is no room for a trailer,
    // and the reads from the end would start before the data.
    if (size < markerSize + 2 * sizeof (juce::uint64))
        return componentState;

    const auto* bytes = static_cast<const char*> (componentState.getData());

    if (std::memcmp (bytes + size - markerSize, wrapperDataMarker, markerSize) != 0)
        return componentState;

    juce::uint64 wrapperSize = 0;
    // The size field may lie at any address, so it is copied out rather than read through a cast
    // pointer.
    std::memcpy (&wrapperSize, bytes + size - markerSize - sizeof (juce::uint64), sizeof (wrapperSize));
    // The size is stored little-endian whatever the machine.
    wrapperSize = juce::ByteOrder::swapIfBigEndian (wrapperSize);

    const auto trailer = markerSize + 2 * sizeof (juce::uint64) + wrapperSize;

    // A size field that claims more than the blob holds means these bytes are not a trailer, so
    // nothing is cut.
    if (trailer > size)
        return componentState;

    return { bytes, static_cast<size_t> (size - trailer) };
}

// Reads up to the terminating zero. The assertion guards the cast: both character types must be 16
// bits wide, or the text would be walked at the wrong stride.
juce::String fromString128 (const Steinberg::Vst::String128 text)
{
    static_assert (sizeof (Steinberg::Vst::TChar) == sizeof (juce::CharPointer_UTF16::CharType));
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

/** The plug-in's shared library inside a VST3 bundle. */
juce::File findModuleBinary (const juce::File& bundle)
{
    // The search is recursive because the library sits in a folder named after the architecture
    // below Contents. The first match wins; with none, the empty File fails the existsAsFile()
    // check in withComponentPair().
    const auto found = bundle.getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.so");
    return found.isEmpty() ? juce::File() : found.getFirst();
}

/** A component and its edit controller, made from the module's factory, initialised without a
    host context and connected to each other, as a validating host sets them up. */
class ValidatorPair
{
public:
    // Takes apart in the reverse order of make(): the two sides stop knowing each other before
    // either is terminated, so neither can message a partner that has shut down. The references
    // themselves are dropped afterwards, when the members are destroyed. Members that a failed
    // make() left null are skipped.
    ~ValidatorPair()
    {
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }

        if (controller != nullptr)
            controller->terminate();

        if (component != nullptr)
            component->terminate();
    }

    // Builds the pair in the order VST3 expects: component, its initialisation, the controller
    // class it names, the controller's initialisation, then the connection. On false the accessors
    // must not be used, since either pointer may be null.
    bool make (Steinberg::IPluginFactory& factory, juce::String& error)
    {
        using namespace Steinberg;

        // The loop ends at the first audio effect class that can be created; a class of another
        // category, such as a controller, is passed over.
        for (int32 i = 0; i < factory.countClasses() && component == nullptr; ++i)
        {
            PClassInfo info {};

            if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            {
                Vst::IComponent* made = nullptr;

                // createInstance hands back a reference that the caller must release; owned()
                // adopts it without adding a second one, which would leak the object.
                if (factory.createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&made)) == kResultOk)
                    component = owned (made);
            }
        }

        if (component == nullptr || component->initialize (nullptr) != kResultOk)
        {
            error = "the module's factory made no audio component";
            return false;
        }

        TUID controllerId {};
        Vst::IEditController* made = nullptr;

        // The component itself names its controller class, so a module with several plug-ins still
        // yields a matching pair. A component that names none ends here with an error.
        if (component->getControllerClassId (controllerId) != kResultOk
            || factory.createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&made)) != kResultOk)
        {
            error = "the module's factory made no edit controller";
            return false;
        }

        controller = owned (made);

        if (controller->initialize (nullptr) != kResultOk)
        {
            error = "the edit controller did not initialise";
            return false;
        }

        // Connection points are optional in VST3. The query gives null when an object lacks the
        // interface, and the pair then stays unconnected without this being an error.
        componentPoint = FUnknownPtr<Vst::IConnectionPoint> (component);
        controllerPoint = FUnknownPtr<Vst::IConnectionPoint> (controller);

        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            // Each side is told of the other, because a connection point sends only to the partner
            // it was given.
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }

        return true;
    }

    // Both accessors dereference without a check, so they are valid only after make() has returned
    // true.
    Steinberg::Vst::IEditController& getController() { return *controller; }
    Steinberg::Vst::IComponent& getComponent() { return *component; }

private:
    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> componentPoint, controllerPoint;
};

// Walks the whole tree and files each id attribute under the numeric id the format would give it.
// When two ids hash alike, emplace keeps the one met first.
void collectIdAttributes (const juce::XmlElement& element, std::map<juce::uint32, juce::String>& ids)
{
    if (element.hasAttribute ("id"))
    {
        const auto id = element.getStringAttribute ("id");
        ids.emplace (HostSession::formatIdFor (id), id);
    }

    for (auto* child : element.getChildIterator())
        collectIdAttributes (*child, ids);
}
} // namespace

// Accepts the bundle or a path inside it. On failure the result is null and error holds the
// reason; a session that is returned has an instance, which the other methods use without
// checking.
std::unique_ptr<HostSession> HostSession::load (const juce::File& module, juce::String& error,
                                                double initialSampleRate, int initialBlockSize)
{
    std::unique_ptr<HostSession> session (new HostSession());
    const auto bundle = findBundle (module);

    if (! bundle.exists())
    {
        error = "no plug-in module at " + module.getFullPathName();
        return {};
    }

    juce::OwnedArray<juce::PluginDescription> types;
    session->format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        error = "the module holds no VST3 plug-in: " + bundle.getFullPathName();
        return {};
    }

    // A module may describe several plug-ins; the first is taken. The description is kept because
    // withComponentPair() later finds the library through it.
    session->description = *types.getFirst();
    session->instance = session->format.createInstanceFromDescription (session->description, initialSampleRate,
                                                                       initialBlockSize, error);

    if (session->instance == nullptr)
    {
        // The format may fail without leaving a message, and the caller relies on having one.
        if (error.isEmpty())
            error = "the plug-in could not be instantiated";

        return {};
    }

    // These are only remembered here: the session is not prepared yet, and render() falls back on
    // this rate when it has to prepare.
    session->sampleRate = initialSampleRate;
    session->maximumBlockSize = initialBlockSize;
    return session;
}

HostSession::~HostSession()
{
    // An editor window must have been closed before: its editor belongs to this instance.
    jassert (instance == nullptr || instance->getActiveEditor() == nullptr);

    // Processing is shut down while the instance is still whole, before it is deleted.
    if (instance != nullptr)
        instance->releaseResources();

    instance.reset();
}

juce::File HostSession::findBundle (const juce::File& path)
{
    for (auto f = path; f.getFullPathName().isNotEmpty() && f != f.getParentDirectory(); f = f.getParentDirectory())
        if (f.hasFileExtension ("vst3") && f.isDirectory())
            return f;

    return path;
}

//==============================================================================================
bool HostSession::supportsLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    // While active, the format can only tell whether a layout exists in VST3, not whether the
    // plug-in takes it.
    if (prepared)
        release();

    // Starting from the present layout leaves further buses, such as a side chain, as they are;
    // only the first input and output are exchanged for the question. Nothing is applied, but a
    // session that was prepared has been released by now.
    auto layout = instance->getBusesLayout();

    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        return false;

    layout.inputBuses.getReference (0) = input;
    layout.outputBuses.getReference (0) = output;
    return instance->checkBusesLayoutSupported (layout);
}

// Changes the main buses only. An active plug-in cannot change its buses, hence the release;
// afterwards the session must be prepared again before process(). False also covers a plug-in
// without an input or an output bus.
bool HostSession::setLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    if (prepared)
        release();

    auto layout = instance->getBusesLayout();

    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        return false;

    layout.inputBuses.getReference (0) = input;
    layout.outputBuses.getReference (0) = output;
    return instance->setBusesLayout (layout);
}

// Processing is in place, so one buffer has to hold the larger side: a mono-in, stereo-out plug-in
// needs 2 channels. The totals count the channels of the other enabled buses as well.
int HostSession::getNumChannels() const
{
    return juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
}

//==============================================================================================
void HostSession::prepare (double newSampleRate, int newMaximumBlockSize, bool offline)
{
    // The format only re-prepares when the rate or size changes; a change of mode needs a release.
    if (prepared && offline != instance->isNonRealtime())
        release();

    // The mode has to be set before preparing, because the plug-in is told of it as part of that
    // setup.
    instance->setNonRealtime (offline);
    instance->prepareToPlay (newSampleRate, newMaximumBlockSize);

    // Until an editor hands it our run loop, a plug-in made with the framework answers from a
    // message thread of its own on Linux, so news of a latency set while preparing reaches us
    // only some time later. The format reads the latency afresh when it prepares, so preparing
    // once more picks up at once what the first preparation settled.
    instance->releaseResources();
    instance->prepareToPlay (newSampleRate, newMaximumBlockSize);

    // process() and render() hold their blocks to this size, so it must match what the plug-in was
    // just told.
    sampleRate = newSampleRate;
    maximumBlockSize = newMaximumBlockSize;
    prepared = true;
}

void HostSession::release()
{
    // The rate and block size stay remembered, so a later render() can prepare again at the same
    // rate.
    instance->releaseResources();
    prepared = false;
}

int HostSession::getLatency() const
{
    return instance->getLatencySamples();
}

// Overwrites the block with the plug-in's output. The caller must have prepared the session and
// must bring getNumChannels() channels, even where the input has fewer.
void HostSession::process (juce::AudioBuffer<float>& block)
{
    jassert (block.getNumChannels() == getNumChannels());
    jassert (prepared && block.getNumSamples() <= maximumBlockSize);
    // The plug-in may leave events of its own in this buffer; without clearing, they would be sent
    // back to it with the next block.
    midi.clear();
    instance->processBlock (block, midi);
}

// Returns as many samples as the input has. With alignment, silence is fed in after the input to
// push out the delayed end, and as many samples are dropped from the front. For 1000 samples,
// latency 100 and blocks of 512, the loop runs 512 + 512 + 76 = 1100 samples and keeps 412 + 512 +
// 76 = 1000.
juce::AudioBuffer<float> HostSession::render (const juce::AudioBuffer<float>& input, int blockSize, bool alignLatency)
{
    // A size of zero would never move the loop below forward.
    blockSize = juce::jmax (1, blockSize);

    if (! prepared)
        prepare (sampleRate, blockSize);

    // A host never sends more than it announced: VST3 plug-ins size their buffers by it.
    blockSize = juce::jmin (blockSize, maximumBlockSize);

    const auto numChannels = getNumChannels();
    // Read after preparing, since the latency may be settled only then. Without alignment it
    // counts as 0: the output keeps its delay, and what the plug-in still holds at the end is not
    // fetched.
    const auto latency = alignLatency ? getLatency() : 0;
    const auto inputLength = input.getNumSamples();
    const auto totalLength = inputLength + latency;

    juce::AudioBuffer<float> output (numChannels, inputLength);
    output.clear();
    juce::AudioBuffer<float> block (numChannels, blockSize);

    for (int start = 0; start < totalLength; start += blockSize)
    {
        const auto length = juce::jmin (blockSize, totalLength - start);
        // The last block may be shorter. The final true reuses the memory already allocated, and
        // the old contents need not survive.
        block.setSize (numChannels, length, false, false, true);
        // Whatever the copy below does not fill must be silent: the part past the input's end, and
        // channels the input lacks. The block still holds the previous output otherwise.
        block.clear();

        // In the example above this gives 512, then 488, then 0, because the third block starts 24
        // samples past the end of the input.
        const auto fromInput = juce::jlimit (0, length, inputLength - start);

        for (int c = 0; c < juce::jmin (numChannels, input.getNumChannels()); ++c)
            if (fromInput > 0)
                block.copyFrom (c, 0, input, c, start, fromInput);

        process (block);

        // Output sample n of the block is output sample (start + n - latency) of the signal.
        const auto firstKept = juce::jmax (0, latency - start);
        // In the example the first block skips 100 samples and lands at 0, the second lands at 412
        // and the third at 924.
        const auto destination = start + firstKept - latency;
        // The count is negative while a whole block still lies within the latency: latency 600 and
        // a block of 512 give 512 - 600 = -88, so nothing is copied. The second limit keeps the
        // copy inside the output.
        const auto count = juce::jmin (length - firstKept, inputLength - destination);

        if (count > 0)
            for (int c = 0; c < numChannels; ++c)
                output.copyFrom (c, destination, block, c, firstKept, count);
    }

    return output;
}

//==============================================================================================
juce::uint32 HostSession::formatIdFor (const juce::String& pluginParameterId)
{
    // The wrapper hashes the id and clears the top bit, which some hosts cannot take.
    return static_cast<juce::uint32> (pluginParameterId.hashCode()) & 0x7fffffffu;
}

void HostSession::collectKnownIds() const
{
    // The plug-in's own ids do not travel through VST3, but its state names them.
    const auto state = getPluginState();

    // A state that is not in the framework's XML form adds nothing, and getParameters() then shows
    // the format's numeric ids. Ids found in earlier states stay in the map.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize())))
        collectIdAttributes (*xml, knownIds);
}

juce::String HostSession::groupOf (const juce::AudioProcessorParameter* parameter) const
{
    // The groups are listed at every depth but asked only for their direct parameters, so a nested
    // parameter gets the name of its innermost group. One outside any group gets an empty name.
    for (auto* group : instance->getParameterTree().getSubgroups (true))
        if (group->getParameters (false).contains (const_cast<juce::AudioProcessorParameter*> (parameter)))
            return group->getName();

    return {};
}

std::vector<ParameterInfo> HostSession::getParameters() const
{
    // Must come before the loop, which looks up each id in the map filled here. It saves the
    // plug-in's whole state, so listing parameters is not a cheap call.
    collectKnownIds();
    std::vector<ParameterInfo> result;

    for (auto* parameter : instance->getParameters())
    {
        ParameterInfo info;
        info.index = parameter->getParameterIndex();

        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            info.formatId = hosted->getParameterID();

        // The format id is the number written as decimal text, while the map is keyed by the
        // number itself.
        const auto known = knownIds.find (static_cast<juce::uint32> (info.formatId.getLargeIntValue()));
        // A parameter that the state does not name keeps its format id, which findParameter()
        // accepts just as well.
        info.id = known != knownIds.end() ? known->second : info.formatId;
        info.name = parameter->getName (1024);
        info.group = groupOf (parameter);
        info.defaultValue = parameter->getDefaultValue();
        info.value = parameter->getValue();
        info.defaultText = parameter->getText (info.defaultValue, 1024);
        info.valueText = parameter->getText (info.value, 1024);
        result.push_back (info);
    }

    return result;
}

// Takes either form of id: the format's decimal text, or the plug-in's own id, which is hashed
// first. A hash of 0x80000005 loses its top bit and is compared as "5". This needs no saved state,
// unlike the way back from number to id. Null means no match.
juce::AudioProcessorParameter* HostSession::findParameter (const juce::String& id) const
{
    const auto asFormatId = juce::String (formatIdFor (id));

    for (auto* parameter : instance->getParameters())
    {
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
        {
            const auto formatId = hosted->getParameterID();

            if (formatId == id || formatId == asFormatId)
                return parameter;
        }
    }

    return nullptr;
}

bool HostSession::setParameter (const juce::String& id, float normalisedValue)
{
    if (auto* parameter = findParameter (id))
    {
        // Normalised values run from 0 to 1, so a value of 1.5 is set as 1. True tells that the
        // parameter was found, not that the plug-in kept the value.
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalisedValue));
        return true;
    }

    return false;
}

bool HostSession::setParameterText (const juce::String& id, const juce::String& text)
{
    if (auto* parameter = findParameter (id))
    {
        // The parameter itself turns the text into a normalised value, so the text has to be in
        // the form it understands.
        parameter->setValueNotifyingHost (parameter->getValueForText (text));
        return true;
    }

    return false;
}

//==============================================================================================
namespace
{
/** Calls use with a fresh component and controller of the module, made from its factory. */
bool withComponentPair (const juce::PluginDescription& description,
                        const std::function<bool (ValidatorPair&, juce::String&)>& use, juce::String& error)
{
    using namespace Steinberg;

    // The framework has the module loaded already; this only takes one more reference to it.
    const auto binary = findModuleBinary (juce::File (description.fileOrIdentifier));
    // Declared before the factory so that it is closed after it: the factory's code lives in this
    // library.
    juce::DynamicLibrary library;

    if (! binary.existsAsFile() || ! library.open (binary.getFullPathName()))
    {
        error = "cannot open the module's library in " + description.fileOrIdentifier;
        return false;
    }

    using GetFactory = IPluginFactory* (PLUGIN_API*) ();
    const auto getFactory = reinterpret_cast<GetFactory> (library.getFunction ("GetPluginFactory"));
    // GetPluginFactory returns a reference that the caller has to give back, so it is adopted
    // rather than counted again.
    IPtr<IPluginFactory> factory = getFactory != nullptr ? owned (getFactory()) : nullptr;

    if (factory == nullptr)
    {
        error = "the module gives no plug-in factory";
        return false;
    }

    auto result = false;

    {
        // The inner scope destroys the pair while the factory and the library are still held;
        // terminating it later would run code that may have been unloaded.
        ValidatorPair pair;
        // The callback runs only on a pair that was made completely, and its own verdict becomes
        // the result.
        result = pair.make (*factory, error) && use (pair, error);
    }

    // Given back by hand ahead of the return, before the library closes.
    factory = nullptr;
    return result;
}
} // namespace

// Asks a fresh component rather than the session's instance, which may have been activated
// already. The result is -1 when the pair could not be made or has no audio processor; error then
// says why.
int HostSession::readLatencyBeforeActivation (double rate, int blockSize, juce::String& error) const
{
    using namespace Steinberg;
    int latency = -1;

    withComponentPair (description, [&] (ValidatorPair& pair, juce::String& problem)
    {
        // The processor is a second interface of the same component object, so it has to be
        // queried for.
        FUnknownPtr<Vst::IAudioProcessor> processor (&pair.getComponent());

        if (processor == nullptr)
        {
            problem = "the component has no IAudioProcessor";
            return false;
        }

        // What a host does before it activates a component: set the processing up, then ask.
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, rate };
        processor->setupProcessing (setup);
        latency = static_cast<int> (processor->getLatencySamples());
        return true;
    }, error);

    return latency;
}

// Fills programs from the controller's unit interface. False means no pair could be made or the
// interface is missing; a plug-in without program lists still gives true, with an empty list.
bool HostSession::readProgramLists (UnitPrograms& programs, juce::String& error) const
{
    using namespace Steinberg;
    // Cleared first, so a failed call leaves no lists from an earlier one.
    programs = {};

    return withComponentPair (description, [&programs] (ValidatorPair& pair, juce::String& problem)
    {
        FUnknownPtr<Vst::IUnitInfo> unitInfo (&pair.getController());

        if (unitInfo == nullptr)
        {
            problem = "the edit controller has no IUnitInfo";
            return false;
        }

        for (int32 i = 0; i < unitInfo->getUnitCount(); ++i)
        {
            Vst::UnitInfo unit {};

            // Only the root unit's list is noted; without a root unit the field keeps its default.
            if (unitInfo->getUnitInfo (i, unit) == kResultOk && unit.id == Vst::kRootUnitId)
                programs.rootUnitProgramList = unit.programListId;
        }

        for (int32 i = 0; i < unitInfo->getProgramListCount(); ++i)
        {
            Vst::ProgramListInfo info {};

            // A list whose description is refused is left out, so a position in lists need not
            // equal the plug-in's list index.
            if (unitInfo->getProgramListInfo (i, info) != kResultOk)
                continue;

            ProgramList list;
            list.id = info.id;
            list.name = fromString128 (info.name);

            for (int32 program = 0; program < info.programCount; ++program)
            {
                Vst::String128 name {};
                // A refused name still takes its place, so that a position in programNames remains
                // the program's number.
                list.programNames.add (unitInfo->getProgramName (info.id, program, name) == kResultOk ? fromString128 (name)
                                                                                                     : "<refused>");
            }

            programs.lists.push_back (list);
        }

        return true;
    }, error);
}

//==============================================================================================
juce::MemoryBlock HostSession::getHostState() const
{
    // This is the blob as a host would store it, wrapping included; getPluginState() takes the
    // plug-in's part out of it.
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

void HostSession::setHostState (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
}

// Unpacks the host's blob in three layers: XML, then the component's text, then the wrapper's
// trailer. An empty block is returned when the blob is not such XML, has no component element or
// holds text that does not decode.
juce::MemoryBlock HostSession::getPluginState() const
{
    const auto hostState = getHostState();
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));

    if (xml == nullptr || ! xml->hasTagName (hostStateTag))
        return {};

    juce::MemoryBlock component;

    if (auto* element = xml->getChildByName (componentStateTag))
        if (component.fromBase64Encoding (element->getAllSubText()))
            return withoutWrapperData (component);

    return {};
}

// Goes the opposite way to getPluginState(): the bytes are packed as a component state and handed
// over like a saved session. No controller state and no wrapper trailer are added.
void HostSession::setPluginState (const void* data, size_t size)
{
    juce::XmlElement xml (hostStateTag);
    // The framework's base64 text is its own variant with the byte count in front, so it must be
    // read back with fromBase64Encoding(), not a standard decoder.
    xml.createNewChildElement (componentStateTag)->addTextElement (juce::MemoryBlock (data, size).toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (xml, hostState);
    setHostState (hostState);
}

void HostSession::pumpMessages (int milliseconds)
{
    // Blocks the caller while messages are delivered, and must be called on the message thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace kestrum::host
