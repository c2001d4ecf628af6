#include "core/plugin/PluginCore.h"

#include "core/Identifiers.h"
#include "core/OutsideNumber.h"
#include "core/OutsideXml.h"
#include "core/modules/ModuleBase.h"
#include "core/params/ParameterFactory.h"

#include <cmath>

namespace parv
{
namespace
{
    /** XML from outside may name an attribute twice. The framework reads the first and writes the
        last back, so the state would report a value the plug-in does not use: only the first of
        each stays, throughout the tree. */
    void keepFirstOfEachProperty (juce::ValueTree& tree)
    {
        juce::NamedValueSet firsts;

        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);

            if (! firsts.contains (name))
                firsts.set (name, tree.getProperty (name));
        }

        if (firsts.size() != tree.getNumProperties())
        {
            tree.removeAllProperties (nullptr);

            for (const auto& property : firsts)
                tree.setProperty (property.name, property.value, nullptr);
        }

        for (auto child : tree)
            keepFirstOfEachProperty (child);
    }
} // namespace

int getOversamplingStageCount (int factor)
{
    switch (factor)
    {
        case 2: return 1;
        case 4: return 2;
        case 8: return 3;
        case 16: return 4;
        default: return 0;
    }
}

PluginCore::PluginCore (juce::AudioProcessor& processorIn, IPluginFactory& factory)
    : processor (processorIn),
      config (factory.createPluginConfig()),
      productInfo (factory.createProductInfo()),
      preferenceManager (productInfo),
      presetManager (productInfo, preferenceManager),
      modules (factory.createModules()),
      oversampling (2,
                    (size_t) getOversamplingStageCount (config.oversamplingFactor),
                    juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                    true,
                    true),
      undoManager (30000, 30),
      valueTreeState (processor, &undoManager, juce::Identifier (IDs::Parameters), createParameterLayout()),
      // The GUI size is a setting of the editor, not of the sound: undo leaves it alone.
      editorSettingsOutsideUndo (valueTreeState, undoManager, { IDs::GlobalUISize }),
      stateA (getStateTagName (productInfo)),
      stateB (getStateTagName (productInfo)),
      dryDelay (44100)
{
    saveStateTo (stateA, true);
    saveStateTo (stateB, true);

    for (auto& module : modules)
        if (auto* base = dynamic_cast<ModuleBase*> (module.get()))
            base->attachToState (valueTreeState);

    rawBypass = config.hasBypass ? valueTreeState.getRawParameterValue (IDs::GlobalBypass) : nullptr;
    rawMix = config.hasMix ? valueTreeState.getRawParameterValue (IDs::GlobalMix) : nullptr;
    rawInputGain = config.hasInputGain ? valueTreeState.getRawParameterValue (IDs::InputGain) : nullptr;
    rawOutputVolume = config.hasOutputVolume ? valueTreeState.getRawParameterValue (IDs::GlobalOutputVolume) : nullptr;

    presetManager.addListener (this);
}

PluginCore::~PluginCore()
{
    presetManager.removeListener (this);
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginCore::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    addGlobalParameters (layout);

    for (auto& module : modules)
        if (auto* base = dynamic_cast<ModuleBase*> (module.get()))
            base->addParametersTo (layout);

    return layout;
}

void PluginCore::addGlobalParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;

    // A stored size that is not one of the choices gives an index past the list; the
    // parameter then starts at its last choice. A value beyond any int, or not a number, is
    // no choice either, and has no int to become.
    const auto storedPercent = preferenceManager.getDouble (IDs::GlobalUISize, 100.0);
    const auto storedSize = std::abs (storedPercent) < 1.0e6 ? (int) storedPercent : -1;
    const auto sizeNames = getUIScaleNames();
    const auto sizeIndex = juce::jlimit (0, sizeNames.size() - 1, getUIScaleIndex (storedSize));
    addParameter (parameters, makeChoiceParameter (IDs::GlobalUISize, IDs::GlobalUISize, sizeNames, sizeIndex));

    if (config.hasBypass)
        addParameter (parameters, makeBoolParameter (IDs::GlobalBypass, IDs::GlobalBypass, false));

    if (config.hasMix)
    {
        addParameter (parameters, makeBoolParameter (IDs::GlobalMixLock, IDs::GlobalMixLock, false));
        addParameter (parameters, makeFloatParameter (IDs::GlobalMix, IDs::GlobalMix, { 0.0f, 1.0f }, 1.0f, 0, 9));
    }

    if (config.hasInputGain)
        addParameter (parameters, makeFloatParameter (IDs::InputGain, IDs::InputGain, config.inputGainRange, 0.0f, 0, 2));

    if (config.hasOutputVolume)
        addParameter (parameters, makeFloatParameter (IDs::GlobalOutputVolume, IDs::GlobalOutputVolume, config.outputVolumeRange, 0.0f, 0, 2));

    addParameter (parameters, makeBoolParameter (IDs::GlobalAB, IDs::GlobalAB, false));

    for (auto& parameter : parameters)
        layout.add (std::move (parameter));
}

//==============================================================================
void PluginCore::saveStateTo (juce::XmlElement& element, bool withPresetLocation)
{
    saveStateTo (&element, withPresetLocation);
}

void PluginCore::saveStateTo (juce::XmlElement* element, bool withPresetLocation)
{
    if (element == nullptr)
        return;

    if (auto* old = element->getChildByName (IDs::Parameters))
        element->removeChildElement (old, true);

    if (auto xml = valueTreeState.copyState().createXml())
        element->addChildElement (xml.release());

    if (withPresetLocation)
        element->setAttribute (IDs::PresetLocation, presetManager.getCurrentPresetPath());
}

void PluginCore::restoreStateFrom (const juce::XmlElement* element, bool fullRestore)
{
    if (element == nullptr)
        return;

    if (auto* parameters = element->getChildByName (IDs::Parameters))
    {
        // A state whose own written form could not be read back is taken as unreadable: the
        // declaration, the root, this tree, and a tag for each parameter that the tree lacks and
        // the framework then adds to it.
        size_t tags = countWrittenTags (*parameters) + 3;

        for (auto* parameter : valueTreeState.processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (parameters->getChildByAttribute ("id", ranged->getParameterID()) == nullptr)
                    ++tags;

        if (tags > maxOutsideXmlTags)
            return;

        const auto rawOf = [this] (const juce::String& id) -> float
        {
            auto* raw = valueTreeState.getRawParameterValue (id);
            return raw != nullptr ? raw->load() : 0.0f;
        };

        const float uiSize = rawOf (IDs::GlobalUISize);
        const bool bypass = config.hasBypass && rawOf (IDs::GlobalBypass) != 0.0f;
        const float mix = config.hasMix ? rawOf (IDs::GlobalMix) : 1.0f;
        const bool mixLock = config.hasMixLock && rawOf (IDs::GlobalMixLock) != 0.0f;

        auto tree = juce::ValueTree::fromXml (*parameters);
        keepFirstOfEachProperty (tree);

        for (auto child : tree)
        {
            if (! child.hasProperty ("value"))
                continue;

            // The framework reads the text again when it takes the state.
            if (const auto text = child.getProperty ("value"); text.isString())
                if (const auto bounded = withBoundedExponent (text.toString()); bounded != text.toString())
                    child.setProperty ("value", bounded, nullptr);

            const auto value = static_cast<float> (child.getProperty ("value"));

            // A value that is not a number passes every range check of the framework and would
            // reach the audio thread; such a parameter is taken as absent (its default), like a
            // missing one.
            if (std::isnan (value))
            {
                child.removeProperty ("value", nullptr);
                continue;
            }

            // A value outside its range (or between a choice's steps) is taken as the parameter
            // takes it, so that the state reports what the plug-in uses: otherwise it would keep
            // the text it was given until the parameter next moved.
            if (auto* parameter = valueTreeState.getParameter (child.getProperty ("id").toString()))
            {
                const auto legal = parameter->getNormalisableRange().snapToLegalValue (value);

                if (legal != value)
                    child.setProperty ("value", legal, nullptr);
            }
        }

        valueTreeState.replaceState (tree);

        if (! fullRestore)
        {
            const auto putBack = [this] (const juce::String& id, float value)
            {
                if (auto* parameter = valueTreeState.getParameter (id))
                    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            };

            if (config.hasBypass)
                putBack (IDs::GlobalBypass, bypass ? 1.0f : 0.0f);

            if (config.hasMix)
            {
                if (mixLock)
                    putBack (IDs::GlobalMix, mix);

                putBack (IDs::GlobalMixLock, mixLock ? 1.0f : 0.0f);
            }

            putBack (IDs::GlobalUISize, uiSize);
        }
    }

    if (fullRestore)
    {
        const auto location = element->getStringAttribute (IDs::PresetLocation);

        if (location.isNotEmpty())
            presetManager.setCurrentPresetFile (location);
    }
}

//==============================================================================
void PluginCore::prepare (AudioSpec& spec)
{
    const int factor = config.oversamplingFactor;
    oversampling.initProcessing ((size_t) spec.maxBlockSize);

    const auto originalRate = spec.sampleRate;
    const auto originalBlock = spec.maxBlockSize;
    spec.maxBlockSize *= factor;
    spec.sampleRate *= factor;

    for (auto& module : modules)
        module->prepare (spec);

    wetBuffer.setSize (spec.numChannels, spec.maxBlockSize);
    wetBuffer.clear();

    spec.maxBlockSize = originalBlock;
    spec.sampleRate = originalRate;

    dryWetMixer.prepare (spec);
    dryBuffer.setSize (spec.numChannels, spec.maxBlockSize);
    dryBuffer.clear();
    dryDelay.prepare (spec);
    inputGain.prepare (spec);
    outputGain.prepare (spec);
}

void PluginCore::process (juce::AudioBuffer<float>& buffer, BlockContext& context)
{
    const float bypass = bypassForced ? 1.0f : readRaw (rawBypass, 0.0f);
    const float mix = readRaw (rawMix, 1.0f);
    const float inputDb = bypass == 0.0f ? readRaw (rawInputGain, 0.0f) : 0.0f;
    const float outputDb = bypass == 0.0f ? readRaw (rawOutputVolume, 0.0f) : 0.0f;

    const int numChannels = buffer.getNumChannels();
    const int n = context.numSamples;
    const int factor = config.oversamplingFactor;

    dryBuffer.setSize (numChannels, n, false, false, true);
    for (int ch = 0; ch < numChannels; ++ch)
        dryBuffer.copyFrom (ch, 0, buffer, ch, 0, n);

    inputGain.setParameter (0, inputDb);
    inputGain.process (buffer, context);

    // The buffer itself becomes the wet signal: the dry copy is already taken, and the mixer
    // may write its output over its wet input.
    if (factor < 2)
    {
        for (auto& module : modules)
            module->process (buffer, context);
    }
    else
    {
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) n);
        auto upsampled = oversampling.processSamplesUp (block);
        context.numSamples = n * factor;

        wetBuffer.setSize (numChannels, n * factor, false, false, true);
        for (int ch = 0; ch < numChannels; ++ch)
            wetBuffer.copyFrom (ch, 0, upsampled.getChannelPointer ((size_t) ch), n * factor);

        for (auto& module : modules)
            module->process (wetBuffer, context);

        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::copy (upsampled.getChannelPointer ((size_t) ch), wetBuffer.getReadPointer (ch), n * factor);

        oversampling.processSamplesDown (block);
        context.numSamples = n;
    }

    dryDelay.setDelay (getLatencySamples());
    dryDelay.process (dryBuffer, context);

    dryWetMixer.setParameter (0, mix * (1.0f - bypass));
    dryWetMixer.process (buffer, dryBuffer, buffer, context);

    outputGain.setParameter (0, outputDb);
    outputGain.process (buffer, context);
}

int PluginCore::getLatencySamples()
{
    const int factor = juce::jmax (1, config.oversamplingFactor);
    int latency = (int) oversampling.getLatencyInSamples();

    for (auto& module : modules)
        latency += module->getModuleInfo().latencySamples / factor;

    return latency;
}

void PluginCore::reset()
{
    oversampling.reset();

    for (auto& module : modules)
        module->reset();

    dryWetMixer.reset();
    dryDelay.reset();
    inputGain.reset();
    outputGain.reset();
}
} // namespace parv
