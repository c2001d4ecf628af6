/*
 * Gives control tests a processor with a full set of parameters, and a listener that logs what a
 * host would be told about them. Controls work on the processor's state; changes and gestures then
 * reach the recorder as events that carry a parameter index, which a test finds from the
 * parameter's id. The recorder registers itself on construction and unregisters on destruction, so
 * the processor must be created first and outlive it. A lock guards the event list, because
 * parameter callbacks may come from any thread that changes a value.
 */
#pragma once

#include "tests/gui/support/SilentProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace kestrum::test
{
/** A processor whose parameter state holds parameters like the product's (ids, kinds, ranges,
    defaults, display texts), for testing controls without the plug-in core. */
class TestParameterProcessor : public SilentProcessor
{
public:
    // createLayout is static because it runs while this object is still being constructed.
    TestParameterProcessor() : state (*this, &undoManager, "Parameters", createLayout()) {}

    // The id must be one that createLayout adds; in debug builds the assertion stops on any other.
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = state.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    // The same index that JUCE passes to processor listeners, so it can be handed straight to
    // HostRecorder's queries.
    int indexOf (const juce::String& id) { return parameter (id).getParameterIndex(); }

    const juce::String getName() const override { return "TestParameterProcessor"; }

    // Declared before state, which keeps its address: it must be constructed first and destroyed
    // last.
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState state;

private:
    using Format = std::function<juce::String (float, int)>;

    // The sign is written separately from the magnitude: -3 gives "-3.0 dB" and 0 gives "0.0 dB".
    // The second argument, JUCE's maximum text length, is ignored here and in the other
    // formatters.
    static juce::String decibels (float v, int)
    {
        return (v < 0.0f ? "-" : "") + juce::String (std::abs (v), 1) + " dB";
    }

    // Maps 0 to -100 %, 0.5 to 0 % and 1 to 100 %. The cast cuts towards zero, so 0.497 and 0.503
    // both read 0 %.
    static juce::String bipolarPercent (float v, int) { return juce::String ((int) ((2.0f * v - 1.0f) * 100.0f)) + " %"; }
    static juce::String percent (float v, int) { return juce::String ((int) (v * 100.0f)) + " %"; }

    // Below 1000 the fraction is cut off, so 999.9 reads "999 Hz"; from 1000 on the unit changes,
    // giving "1.0 kHz".
    static juce::String frequency (float v, int)
    {
        return v < 1000.0f ? juce::String ((int) v) + " Hz" : juce::String (v / 1000.0f, 1) + " kHz";
    }

    static std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id, const juce::String& name,
                                                                 juce::NormalisableRange<float> range, float def,
                                                                 Format format)
    {
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range, def,
                                                            juce::AudioParameterFloatAttributes()
                                                                .withStringFromValueFunction (std::move (format)));
    }

    static std::unique_ptr<juce::AudioParameterBool> makeBool (const juce::String& id, const juce::String& name)
    {
        return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, false);
    }

    static std::unique_ptr<juce::AudioParameterChoice> makeChoice (const juce::String& id, const juce::String& name,
                                                                   const juce::StringArray& choices, int def)
    {
        return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name, choices, def);
    }

    // A range whose value grows with the fourth power of the control's position, giving low
    // frequencies more travel. From 20 to 20000, position 0.5 gives 20 + 19980 * 0.0625 = 1268.75,
    // and the inverse takes the fourth root of 0.0625 to return to 0.5. end must be greater than
    // start, since the inverse divides by their difference.
    static juce::NormalisableRange<float> fourthPower (float start, float end)
    {
        // Both directions clamp. In the inverse this also keeps a value below start from giving
        // pow a negative base, which would yield NaN.
        return { start, end,
                 [] (float s, float e, float p) { return s + (e - s) * juce::jlimit (0.0f, 1.0f, p * p * p * p); },
                 [] (float s, float e, float v) { return std::pow ((juce::jlimit (s, e, v) - s) / (e - s), 0.25f); } };
    }

    // The order of the add calls sets the order of the parameter indices seen in host events.
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        // The default of a choice is an index into its list, so 1 selects "100%".
        layout.add (makeChoice ("GlobalUISize", "GlobalUISize", { "80%", "100%", "125%", "150%" }, 1));
        layout.add (makeBool ("GlobalBypass", "GlobalBypass"));
        layout.add (makeFloat ("InputGain", "InputGain", { -15.0f, 15.0f }, 0.0f, decibels));
        layout.add (makeFloat ("GlobalOutputVolume", "GlobalOutputVolume", { -15.0f, 15.0f }, 0.0f, decibels));
        layout.add (makeBool ("GlobalAB", "GlobalAB"));
        layout.add (makeFloat ("KesmPunch", "Punch", { 0.0f, 1.0f }, 0.5f, bipolarPercent));
        layout.add (makeBool ("KesmStereoLink", "stereo link"));
        layout.add (makeBool ("KesmSoftClip", "soft clip"));
        layout.add (makeBool ("KesmSolo", "solo"));
        layout.add (makeChoice ("KesmStereoMode", "StereoMode", { "stereo", "mid", "side" }, 0));
        layout.add (makeChoice ("KesmMode", "Mode", { "Soft", "Hard" }, 0));
        layout.add (makeFloat ("KesmAttack", "Attack", { 0.0f, 1.0f }, 0.5f, percent));
        // Defaults are given in the parameter's own unit: 40 means 40 Hz, which lies at about
        // 0.178 of the control's travel.
        layout.add (makeFloat ("KesmLowFrequency", "Low Frequency", fourthPower (20.0f, 20000.0f), 40.0f, frequency));
        layout.add (makeFloat ("KesmHighFrequency", "High Frequency", fourthPower (20.0f, 20000.0f), 20000.0f, frequency));
        layout.add (makeFloat ("KesmSmoother", "Smoother", { 0.0f, 1.0f }, 0.2f, percent));
        layout.add (makeFloat ("KesmMix", "Mix", { 0.0f, 1.0f }, 1.0f, percent));
        return layout;
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TestParameterProcessor)
};

//==============================================================================
/** What the host hears from a processor: value changes and change gestures, per parameter. */
class HostRecorder : public juce::AudioProcessorListener
{
public:
    explicit HostRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    struct Event
    {
        enum Kind { value, gestureBegin, gestureEnd } kind;
        int index;
        // Normalised value for a value event; gesture events store 0 here, which carries no
        // meaning.
        float newValue;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        const juce::ScopedLock sl (lock);
        events.push_back ({ Event::value, index, newValue });
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        const juce::ScopedLock sl (lock);
        events.push_back ({ Event::gestureBegin, index, 0.0f });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        const juce::ScopedLock sl (lock);
        events.push_back ({ Event::gestureEnd, index, 0.0f });
    }

    // Required by the interface. Changes that are not about a parameter's value or gesture are
    // left out of the log.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    int count (Event::Kind kind, int index) const
    {
        const juce::ScopedLock sl (lock);
        int n = 0;

        for (const auto& e : events)
            n += (e.kind == kind && e.index == index) ? 1 : 0;

        return n;
    }

    /** Normalised values the host received for one parameter, in order. */
    std::vector<float> values (int index) const
    {
        // Builds a copy under the lock, so the caller can inspect it while further events arrive.
        const juce::ScopedLock sl (lock);
        std::vector<float> result;

        for (const auto& e : events)
            if (e.kind == Event::value && e.index == index)
                result.push_back (e.newValue);

        return result;
    }

    bool empty() const
    {
        const juce::ScopedLock sl (lock);
        return events.empty();
    }

    // Lets a test drop the events of its own setup before the action it wants to observe.
    void clear()
    {
        const juce::ScopedLock sl (lock);
        events.clear();
    }

private:
    juce::AudioProcessor& processor;
    // JUCE's critical section can be entered through a const reference, so the const queries lock
    // it without mutable.
    juce::CriticalSection lock;
    std::vector<Event> events;
};
} // namespace kestrum::test
