// Loads the Windows VST3 module through the framework's VST3 hosting and checks what a host
// sees: identity, buses, parameters, audio, bypass, the Punch control, state and the editor.
//
//   kestrum-vst3-smoke MODULE.vst3 [GROUP...] [--require-params] [--editor-shot FILE.png]
//
// MODULE.vst3 is the module file inside the bundle (Contents/x86_64-win/). GROUPs: identity,
// buses, params, audio, state, bypass, punch, prefs, editor (the editor needs a display). Without
// --require-params, checks that need a parameter the module does not have yet report
// "NOT YET CHECKED" and the run exits with 77.

#include "SmokeSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>

#include <map>
#include <memory>

using namespace kestrum::smoke;

namespace
{
// Also cast to a sample count where one second is meant: 48000 samples.
constexpr double sampleRate = 48000.0;
// This is the largest block load() prepares an instance for, so no processBlock call may pass more
// samples than this.
constexpr int blockSize = 512;

// Filled by main and then moved into Smoke. An empty groups list selects the default set in run().
struct Options
{
    // Absolute path once set. While it is empty, main takes the next plain argument as the module,
    // and later ones become groups.
    juce::String modulePath;
    juce::StringArray groups;
    bool requireParams = false;
    // A default-constructed File means no screenshot was asked for.
    juce::File editorShot;
};

using Instance = std::unique_ptr<juce::AudioPluginInstance>;

// Runs the check groups against one module file. The checks load their own instances, so a
// parameter or state changed in one group can't reach another. The object pumps the message loop
// and opens windows, so it must live on the message thread, inside the framework initialiser in
// main.
class Smoke
{
public:
    explicit Smoke (Options o) : options (std::move (o)) {}

    // Runs the groups in the order given, and a group named twice runs twice. An unknown name
    // counts as a failure, but the remaining groups still run.
    int run()
    {
        // The scan fills types, and load() and checkIdentity() dereference types[0] with no test
        // of their own. The check that follows must therefore stay ahead of every group.
        vst3Format.findAllTypesForFile (types, options.modulePath);
        if (! report.check (types.size() == 1, format ("the module declares one plug-in (%d)", types.size())))
            return report.exitCode();

        auto& groups = options.groups;
        // The prefs and editor groups are left out of the default set and run only when named: one
        // expects untouched preferences, the other needs a display.
        if (groups.isEmpty())
            groups = { "identity", "buses", "params", "audio", "state", "bypass", "punch" };

        for (auto& group : groups)
        {
            std::printf ("-- %s\n", group.toRawUTF8());
            if (group == "identity")     checkIdentity();
            else if (group == "buses")   checkBuses();
            else if (group == "params")  checkParameters();
            else if (group == "audio")   checkAudio();
            else if (group == "state")   checkState();
            else if (group == "bypass")  checkBypassNull();
            else if (group == "punch")   checkPunch();
            else if (group == "editor")  checkEditor();
            else if (group == "prefs")   checkPreferences();
            else report.fail ("unknown check group " + group.toStdString());
        }

        return report.exitCode();
    }

private:
    Options options;
    Report report;
    juce::VST3PluginFormat vst3Format;
    // Owns the descriptions from the scan. After the check in run() it holds exactly one.
    juce::OwnedArray<juce::PluginDescription> types;

    // Returns null once the failure has been reported, so callers only need to return. Pass false
    // when the check just reads properties, or when it must set a bus layout before prepareToPlay.
    Instance load (bool prepare = true)
    {
        juce::String error;
        Instance instance = vst3Format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
        if (instance == nullptr)
        {
            report.fail ("instance created: " + error.toStdString());
            return {};
        }

        if (prepare)
        {
            // Buses have to be settled before prepareToPlay, because the layout may only change
            // while the instance is unprepared. The pump afterwards lets a latency reported during
            // preparation arrive before a check reads it.
            instance->enableAllBuses();
            instance->prepareToPlay (sampleRate, blockSize);
            pump();
        }
        return instance;
    }

    /** Delivers what the module posted to the message thread (latency, parameter updates). */
    static void pump (int milliseconds = 20)
    {
        // Blocks for the whole time given while messages are dispatched.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Feeds the signal through in blocks and returns output of the same length, without
    // compensating for latency, so the result stays late by that amount. With 48000 samples and
    // blocks of 512 there are 93 full blocks and a last one of 384. The instance is not reset, so
    // its internal state carries over to the next call.
    static Stereo process (juce::AudioPluginInstance& p, const Stereo& in, int block = blockSize)
    {
        // For a mono instance only channel 0 is fed and copied back. The right side of the result
        // is then not processed audio, and callers must ignore it.
        const int numChannels = p.getTotalNumInputChannels() == 1 ? 1 : 2;
        Stereo out (in.size());
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        for (size_t pos = 0; pos < in.size(); pos += (size_t) block)
        {
            const int n = (int) std::min<size_t> ((size_t) block, in.size() - pos);
            // The last argument keeps the storage allocated above, so a shorter final block
            // changes the sample count without a new allocation. Old contents needn't be kept,
            // since the copy below overwrites every sample.
            buffer.setSize (numChannels, n, false, false, true);
            for (int c = 0; c < numChannels; ++c)
                buffer.copyFrom (c, 0, in.channel (c).data() + pos, n);
            p.processBlock (buffer, midi);
            // The module may leave events in the buffer, and without this they would go back in as
            // input with the next block.
            midi.clear();
            for (int c = 0; c < numChannels; ++c)
                std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + n, out.channel (c).data() + pos);
        }
        return out;
    }

    // Gives null for a parameter without the hosted interface, which is the one that carries an
    // id.
    static juce::HostedAudioProcessorParameter* hosted (juce::AudioProcessorParameter* p)
    {
        return dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
    }

    /** The module's parameter with the framework id `juceId`: the VST3 wrapper publishes the
        id's string hash as the VST3 parameter id. */
    static juce::HostedAudioProcessorParameter* findParameter (juce::AudioPluginInstance& p, const juce::String& juceId)
    {
        // The cast comes first because hashCode() is signed. The mask then clears the top bit,
        // since VST3 keeps ids from 0x80000000 up for the host. A hash of -1 becomes 4294967295
        // and then 2147483647. The hosting side gives ids as decimal text, so the comparison is
        // between strings.
        const auto vstId = juce::String ((juce::uint32) juceId.hashCode() & 0x7fffffffu);
        for (auto* param : p.getParameters())
            if (auto* h = hosted (param); h != nullptr && h->getParameterID() == vstId)
                return h;
        return nullptr;
    }

    // A missing parameter goes to notYet() together with requireParams, and null comes back.
    // Callers must skip whatever depends on the parameter.
    juce::HostedAudioProcessorParameter* requireParameter (juce::AudioPluginInstance& p, const juce::String& juceId,
                                                           const std::string& check)
    {
        auto* param = findParameter (p, juceId);
        if (param == nullptr)
            report.notYet (check + ": the module has no parameter \"" + juceId.toStdString() + "\"",
                           options.requireParams);
        return param;
    }

    //==============================================================================
    void checkIdentity()
    {
        // These values come from the scan in run(). The instance loaded below is asked for its
        // name separately, so the two sources are checked independently.
        const auto& d = *types[0];
        report.check (d.name == "Kestrum-Free", "name is Kestrum-Free (" + d.name.toStdString() + ")");
        report.check (d.manufacturerName == "Parlovane", "vendor is Parlovane (" + d.manufacturerName.toStdString() + ")");
        report.check (d.version == "1.0.1", "version is 1.0.1 (" + d.version.toStdString() + ")");
        report.check (d.category == "Fx|Dynamics", "sub-categories are Fx|Dynamics (" + d.category.toStdString() + ")");
        report.check (! d.isInstrument, "is an effect, not an instrument");
        report.check (d.numInputChannels == 2 && d.numOutputChannels == 2,
                      format ("stereo in and out (%d in, %d out)", d.numInputChannels, d.numOutputChannels));

        if (auto p = load (false))
        {
            report.check (p->getName() == "Kestrum-Free", "instance name is Kestrum-Free");
            report.check (! p->acceptsMidi() && ! p->producesMidi(), "no MIDI in or out");
            // A module without programs may show up as having none or a single one, so both 0 and
            // 1 pass.
            report.check (p->getNumPrograms() <= 1, format ("at most one program (%d)", p->getNumPrograms()));
        }
    }

    void checkBuses()
    {
        // Left unprepared because the mono layout further down has to be applied before
        // prepareToPlay.
        auto p = load (false);
        if (p == nullptr)
            return;

        // The argument true means input, false output. The result guards the getBus (..., 0) calls
        // below, whose pointers are used without a null test.
        const bool oneEach = report.check (p->getBusCount (true) == 1 && p->getBusCount (false) == 1,
                                           format ("one input and one output bus (%d, %d)",
                                                   p->getBusCount (true), p->getBusCount (false)));
        if (! oneEach)
            return;

        auto* in = p->getBus (true, 0);
        auto* out = p->getBus (false, 0);
        report.check (in->getName() == "Input", "input bus is named Input (" + in->getName().toStdString() + ")");
        report.check (out->getName() == "Output", "output bus is named Output (" + out->getName().toStdString() + ")");
        report.check (in->getDefaultLayout() == juce::AudioChannelSet::stereo()
                          && out->getDefaultLayout() == juce::AudioChannelSet::stereo(),
                      "both buses default to stereo");

        auto layout = [] (juce::AudioChannelSet i, juce::AudioChannelSet o)
        {
            juce::AudioProcessor::BusesLayout l;
            l.inputBuses.add (i);
            l.outputBuses.add (o);
            return l;
        };
        const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
        // These three calls only ask whether a layout would be accepted. The instance keeps its
        // current layout until setBusesLayout below.
        report.check (p->checkBusesLayoutSupported (layout (stereo, stereo)), "stereo in, stereo out is supported");
        report.check (p->checkBusesLayoutSupported (layout (mono, mono)), "mono in, mono out is supported");
        report.check (! p->checkBusesLayoutSupported (layout (stereo, mono)), "stereo in, mono out is refused");

        if (p->setBusesLayout (layout (mono, mono)))
        {
            p->prepareToPlay (sampleRate, blockSize);
            // The instance now has one input channel, so process() fills only the left side.
            // Copying that side to both channels makes the finite and peak tests judge processed
            // audio alone.
            const auto out1 = process (*p, makeDrumLoop (sampleRate, 1.0));
            Stereo left (out1.size());
            left.left = out1.left;
            left.right = out1.left;
            report.check (allFinite (left) && peakOf (left) > 0.0f, "mono processing gives finite, audible output");
            p->releaseResources();
        }
        else
        {
            report.fail ("the host could apply the mono layout");
        }
    }

    /** The preferences as a new user has them: the GUI size parameter at its default. */
    void checkPreferences()
    {
        auto p = load (false);
        if (p == nullptr)
            return;
        auto* size = findParameter (*p, "GlobalUISize");
        if (! report.check (size != nullptr, "the module has the parameter GlobalUISize"))
            return;
        // The displayed text is compared, not the normalised value, so the spelling counts: "100
        // %" with a space would fail.
        const auto shown = size->getCurrentValueAsText();
        report.check (shown == "100%", "the GUI size is the default, 100% (" + shown.toStdString() + ")");
    }

    void checkParameters()
    {
        auto p = load (false);
        if (p == nullptr)
            return;

        const auto& params = p->getParameters();
        report.check (! params.isEmpty(), format ("the module has parameters (%d)", params.size()));

        // Counts how often each id occurs. A parameter without the hosted interface is counted
        // under the empty id, which the id check below rejects.
        std::map<juce::String, int> idCount;
        bool namesOk = true, rangesOk = true, textsOk = true;
        for (auto* param : params)
        {
            auto* h = hosted (param);
            const auto id = h != nullptr ? h->getParameterID() : juce::String();
            ++idCount[id];
            const auto name = param->getName (128);
            const auto text = param->getCurrentValueAsText();
            report.info (format ("#%-2d id %-10s %-24s default %.3f  value %.3f  \"%s\" %s", param->getParameterIndex(),
                                 id.toRawUTF8(), name.toRawUTF8(), (double) param->getDefaultValue(),
                                 (double) param->getValue(), text.toRawUTF8(), param->getLabel().toRawUTF8()));
            // The flags gather over the whole loop, so each rule gives one result line. The info
            // line printed for each parameter shows which one broke it.
            namesOk = namesOk && name.isNotEmpty();
            textsOk = textsOk && text.isNotEmpty();
            const auto inRange = [] (float v) { return v >= 0.0f && v <= 1.0f; };
            rangesOk = rangesOk && inRange (param->getValue()) && inRange (param->getDefaultValue());
        }
        // With an empty parameter list this check and the next three would pass, which is why the
        // list is tested for being empty beforehand.
        report.check (namesOk, "every parameter has a name");
        report.check (textsOk, "every parameter shows its value as text");
        report.check (rangesOk, "every value and default is normalised to 0 ... 1");
        // Two parameters sharing an id give one entry with a count of 2, which fails here.
        report.check (std::all_of (idCount.begin(), idCount.end(), [] (auto& e) { return e.second == 1 && e.first.isNotEmpty(); }),
                      "parameter ids are present and unique");

        // Used only for the log line below. An id missing from the module causes no failure at
        // this point.
        const char* knownIds[] = { "GlobalBypass", "GlobalMix", "GlobalMixLock", "GlobalUISize", "InputGain",
                                   "GlobalOutputVolume", "GlobalAB", "KesmPunch" };
        juce::StringArray found;
        for (auto* id : knownIds)
            if (findParameter (*p, id) != nullptr)
                found.add (id);
        report.info ("ids recognised: " + (found.isEmpty() ? juce::String ("none") : found.joinIntoString (", ")).toStdString());

        if (auto* bypass = requireParameter (*p, "GlobalBypass", "the bypass parameter"))
        {
            report.pass ("GlobalBypass is published (" + bypass->getName (64).toStdString() + ")");
            report.check (bypass->getDefaultValue() < 0.5f, "bypass is off by default");
            // This can be null or a parameter other than GlobalBypass, so it is only reported.
            // checkState() has to tell the two apart.
            auto* hostBypass = p->getBypassParameter();
            report.info ("the host's bypass switch drives "
                         + (hostBypass == nullptr ? std::string ("no parameter") : hostBypass->getName (64).toStdString()));
        }
        if (auto* punch = requireParameter (*p, "KesmPunch", "the Punch parameter"))
            report.pass ("KesmPunch is published (" + punch->getName (64).toStdString() + ")");
    }

    void checkAudio()
    {
        auto p = load();
        if (p == nullptr)
            return;

        // The upper bound is one second, so 47999 samples still pass.
        const int latency = p->getLatencySamples();
        report.check (latency >= 0 && latency < (int) sampleRate, format ("latency is plausible (%d samples)", latency));

        // Silence goes first, while the instance has no earlier signal that could ring on. The
        // limit of 1e-6 is -120 dB relative to full scale.
        const auto silence = process (*p, Stereo ((size_t) sampleRate));
        report.check (allFinite (silence) && peakOf (silence) < 1.0e-6f,
                      format ("silence stays silent (peak %g)", (double) peakOf (silence)));

        const auto loop = makeDrumLoop (sampleRate, 3.0);
        const auto out = process (*p, loop);
        report.check (allFinite (out), "the drum loop gives finite output");
        const double inDb = rmsDb (loop, (size_t) sampleRate), outDb = rmsDb (out, (size_t) sampleRate);
        // The limit works in both directions: from -20 dB in, an output of -9 dB passes and one of
        // -7 dB or -33 dB fails.
        report.check (std::abs (outDb - inDb) < 12.0,
                      format ("at the defaults the level stays within 12 dB of the input (%.2f dB -> %.2f dB)", inDb, outDb));

        // Host-chosen block sizes vary, down to single samples.
        auto q = load();
        if (q == nullptr)
            return;
        Stereo varied (loop.size());
        size_t pos = 0;
        // No entry may exceed blockSize, the most that load() prepared the instance for. One round
        // covers 1429 samples, so a loop of 144000 goes round 100 times and part of another.
        const int sizes[] = { 1, 17, 512, 333, 64, 2, 500 };
        for (int i = 0; pos < loop.size(); ++i)
        {
            // The 7 must match the number of sizes. The minimum trims the last block: with 144000
            // samples, 171 remain when the turn of 500 comes.
            const auto n = std::min<size_t> ((size_t) sizes[i % 7], loop.size() - pos);
            Stereo part (n);
            for (int c = 0; c < 2; ++c)
                std::copy (loop.channel (c).begin() + (long) pos, loop.channel (c).begin() + (long) (pos + n), part.channel (c).begin());
            // Passing n as the block length makes this exactly one processBlock call of n samples.
            // The same instance is used throughout, so its state runs on across the changing
            // sizes.
            const auto done = process (*q, part, (int) n);
            for (int c = 0; c < 2; ++c)
                std::copy (done.channel (c).begin(), done.channel (c).end(), varied.channel (c).begin() + (long) pos);
            pos += n;
        }
        report.check (allFinite (varied) && peakOf (varied) > 0.0f, "blocks of 1 to 512 samples give finite, audible output");
    }

    void checkBypassNull()
    {
        auto p = load();
        if (p == nullptr)
            return;
        auto* bypass = requireParameter (*p, "GlobalBypass", "bypass nulls against the latency");
        if (bypass == nullptr)
            return;

        // Set before the first block, so the whole loop is processed with bypass requested.
        bypass->setValue (1.0f);
        const auto loop = makeDrumLoop (sampleRate, 3.0);
        const auto out = process (*p, loop);
        pump();
        // Read after the pump, so a latency change posted during processing is included in the
        // delay used for the comparison.
        const int latency = p->getLatencySamples();
        const auto afterRamps = (size_t) sampleRate;
        const double deviation = maxDeviationFromDelayedInput (loop, out, latency, afterRamps);
        report.check (bypass->getValue() > 0.5f, "bypass reads back as on");
        // A difference of 1e-5 is -100 dB relative to full scale, which leaves room for rounding
        // but not for audible processing.
        report.check (deviation <= 1.0e-5,
                      format ("bypassed output equals the input delayed by the reported %d samples (largest difference %.3g)",
                              latency, deviation));
        // Trying the neighbouring delays separates two causes. If one of them nulls, the reported
        // latency is off by one sample; if neither does, the signal itself may be altered.
        if (deviation > 1.0e-5)
            for (int lag : { latency - 1, latency + 1 })
                report.info (format ("at a delay of %d samples the largest difference is %.3g", lag,
                                     maxDeviationFromDelayedInput (loop, out, lag, afterRamps)));
    }

    void checkPunch()
    {
        // This instance only shows that the parameter exists. crestAt() uses the result of
        // findParameter() without a null test and relies on this having passed.
        auto probe = load();
        if (probe == nullptr)
            return;
        if (requireParameter (*probe, "KesmPunch", "Punch shapes the crest factor") == nullptr)
            return;

        const auto loop = makeDrumLoop (sampleRate, 5.0);
        report.info (format ("drum loop crest factor %.2f dB", crestFactorDb (loop, (size_t) sampleRate)));
        // Each call loads a new instance, so no envelope or tail from one setting colours the
        // measurement of the next.
        auto crestAt = [&] (double percent)
        {
            auto p = load();
            auto* punch = findParameter (*p, "KesmPunch");
            std::string shown;
            // The module's own value-to-text conversion is handed over, so the setting is found
            // from what the module displays instead of assuming that 50 % sits at 0.5.
            const double v = normalisedForDisplayed (
                percent, [punch] (double x) { return punch->getText ((float) x, 64).toStdString(); }, shown);
            punch->setValue ((float) v);
            const double crest = crestFactorDb (process (*p, loop), (size_t) sampleRate);
            report.info (format ("Punch %.0f %% (normalised %.3f, shown \"%s\"): crest factor %.2f dB", percent, v,
                                 shown.c_str(), crest));
            return crest;
        };

        const double half = crestAt (50.0), full = crestAt (100.0), none = crestAt (0.0);
        // The 0.1 dB margin keeps tiny differences from counting as an effect. With 12.00 dB at 50
        // %, 100 % has to exceed 12.10 dB and 0 % has to stay below 11.90 dB.
        report.check (full > half + 0.1, format ("Punch at 100 %% raises the crest factor over 50 %% (%+.2f dB)", full - half));
        report.check (none < half - 0.1, format ("Punch at 0 %% lowers the crest factor below 50 %% (%+.2f dB)", none - half));
    }

    void checkState()
    {
        auto a = load();
        if (a == nullptr)
            return;

        // The wrapper adds a bypass switch of its own when the processor names none; hosts keep
        // that one apart from the module's state.
        auto stateParameters = [] (juce::AudioPluginInstance& p)
        {
            std::vector<juce::AudioProcessorParameter*> list;
            auto* ours = findParameter (p, "GlobalBypass");
            // Leaves out the host's bypass parameter unless it is GlobalBypass itself. When
            // getBypassParameter() is null, every parameter stays in the list.
            for (auto* param : p.getParameters())
                if (param != p.getBypassParameter() || param == ours)
                    list.push_back (param);
            return list;
        };
        // These pointers belong to instance a and are valid only while it lives. For b, values()
        // builds a list of its own.
        const auto params = stateParameters (*a);
        auto values = [stateParameters] (juce::AudioPluginInstance& p)
        {
            std::vector<float> v;
            for (auto* param : stateParameters (p))
                v.push_back (param->getValue());
            return v;
        };
        // Compares by position, so both lists must have the same order and length. The tolerance
        // of 1e-4 absorbs rounding when a value passes through the module's own range.
        auto same = [] (const std::vector<float>& x, const std::vector<float>& y)
        {
            if (x.size() != y.size())
                return false;
            for (size_t i = 0; i < x.size(); ++i)
                if (std::abs (x[i] - y[i]) > 1.0e-4f)
                    return false;
            return true;
        };
        const Stereo block (blockSize);

        // Move every parameter to the end of its range away from its default, so that a restore
        // that drops any shows; the ends are exact for switches and choices too.
        for (auto* param : params)
            param->setValue (param->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
        // Running a block and pumping gives the module the new values and lets its updates come
        // back before anything is read or saved.
        process (*a, block);
        pump();
        // Read back instead of reusing the values that were set, so later comparisons use what the
        // parameters actually hold when the state is taken.
        const auto saved = values (*a);
        juce::MemoryBlock state;
        a->getStateInformation (state);
        report.check (state.getSize() > 0, format ("the module saves a state (%d bytes)", (int) state.getSize()));

        // Sends each parameter to the opposite end, so an unrestored one is off by the full range.
        // A default of 0.3 was saved at 1 and now goes to 0; a default of 0.5 was saved at 0 and
        // now goes to 1.
        for (auto* param : params)
            param->setValue (param->getDefaultValue() < 0.5f ? 0.0f : 1.0f);
        // Hands over the changes before the restore. A change still waiting could otherwise land
        // after it and overwrite the restored value.
        process (*a, block);
        a->setStateInformation (state.getData(), (int) state.getSize());
        process (*a, block);
        pump();
        report.check (same (values (*a), saved), "restoring the state brings every parameter back" + differences (saved, values (*a)));
        juce::MemoryBlock again;
        a->getStateInformation (again);
        // MemoryBlock compares size and content, so the module must write the same bytes for the
        // same settings, with nothing in the state that varies between saves.
        report.check (again == state, "the restored state saves byte-identical");

        // A new instance starts at its own settings, so values that match can't be left over from
        // the first one.
        auto b = load();
        if (b == nullptr)
            return;
        b->setStateInformation (state.getData(), (int) state.getSize());
        process (*b, block);
        pump();
        report.check (same (values (*b), saved), "a new instance takes the saved parameters" + differences (saved, values (*b)));
        juce::MemoryBlock fromNew;
        b->getStateInformation (fromNew);
        report.check (fromNew == state, "a new instance saves the same state byte-identical");

        // A foreign or damaged blob changes nothing that matters and breaks nothing.
        juce::MemoryBlock junk (777);
        // The fixed seed gives the same bytes on each run, so a failure can be repeated.
        juce::Random random (42);
        for (size_t i = 0; i < junk.getSize(); ++i)
            junk[i] = (char) random.nextInt (256);
        b->setStateInformation (junk.getData(), (int) junk.getSize());
        // The first half of a valid state looks right at the start and then breaks off, a
        // different case from random bytes. What the parameters hold afterwards is not checked,
        // only that audio stays finite and that a full restore works again.
        b->setStateInformation (state.getData(), (int) state.getSize() / 2);
        const auto out = process (*b, makeDrumLoop (sampleRate, 0.5));
        report.check (allFinite (out), "damaged state blobs leave the module working");
        b->setStateInformation (state.getData(), (int) state.getSize());
        process (*b, block);
        pump();
        report.check (same (values (*b), saved), "the saved state still restores after damaged ones" + differences (saved, values (*b)));
    }

    //==============================================================================
    /** What is on the screen inside the window: the module's editor is a child window of
        another framework instance, which only a capture of the screen sees. */
    static juce::Image captureWindow (void* nativeHandle)
    {
        auto hwnd = (HWND) nativeHandle;
        RECT r {};
        GetClientRect (hwnd, &r);
        // The copy reads from the screen's device context, so the corner of the client area has to
        // be converted to screen coordinates.
        POINT origin { 0, 0 };
        ClientToScreen (hwnd, &origin);
        const int w = r.right - r.left, h = r.bottom - r.top;
        // A window without a client area gives a null image. The caller then counts no colours,
        // and its drawing check fails.
        if (w <= 0 || h <= 0)
            return {};

        HDC screen = GetDC (nullptr);
        HDC memory = CreateCompatibleDC (screen);
        HBITMAP bitmap = CreateCompatibleBitmap (screen, w, h);
        auto old = SelectObject (memory, bitmap);
        BitBlt (memory, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
        // GetDIBits requires that the bitmap is not selected into a device context, and
        // DeleteObject can't delete it while it is, so the old object goes back first.
        SelectObject (memory, old);

        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        // A negative height asks for rows from top to bottom. With a positive one the picture
        // would come out upside down.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // At 32 bits per pixel the rows need no padding, so w * h values hold the image and pixel
        // (x, y) is at y * w + x.
        std::vector<juce::uint32> pixels ((size_t) (w * h));
        GetDIBits (memory, bitmap, 0, (UINT) h, pixels.data(), &info, DIB_RGB_COLORS);
        DeleteObject (bitmap);
        DeleteDC (memory);
        ReleaseDC (nullptr, screen);

        juce::Image image (juce::Image::RGB, w, h, false);
        // Each value reads as 0x00RRGGBB, the order juce::Colour expects. The top byte carries no
        // alpha in this format, so it is set to opaque.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelAt (x, y, juce::Colour (pixels[(size_t) (y * w + x)] | 0xff000000u));
        return image;
    }

    void checkEditor()
    {
        auto p = load();
        if (p == nullptr)
            return;

        report.check (p->hasEditor(), "the module has an editor");
        // The caller owns the editor. It must be gone before the processor, which holds here
        // because p is declared earlier and so destroyed later.
        std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
        if (! report.check (editor != nullptr, "the editor opens"))
            return;
        report.check (editor->getWidth() > 0 && editor->getHeight() > 0,
                      format ("the editor has a size (%d x %d)", editor->getWidth(), editor->getHeight()));

        {
            juce::DocumentWindow window ("Kestrum-Free", juce::Colours::black, 0);
            window.setUsingNativeTitleBar (true);
            // The window shows the editor without owning it, and true makes the window take the
            // editor's size.
            window.setContentNonOwned (editor.get(), true);
            window.setTopLeftPosition (40, 40);
            window.setVisible (true);
            // The capture reads whatever is visible on the screen, so another window on top would
            // be recorded instead of the editor.
            window.toFront (true);
            // Gives the editor 1.5 seconds of running message loop to open and paint before the
            // capture.
            pump (1500);

            if (auto* peer = window.getPeer())
            {
                const auto shot = captureWindow (peer->getNativeHandle());
                // Samples every second pixel in both directions, about a quarter of the image. A
                // blank window yields a single colour and fails the limit of 8.
                std::map<juce::uint32, int> colours;
                for (int y = 0; y < shot.getHeight(); y += 2)
                    for (int x = 0; x < shot.getWidth(); x += 2)
                        ++colours[shot.getPixelAt (x, y).getARGB()];
                report.check (colours.size() >= 8, format ("the editor draws something (%d colours)", (int) colours.size()));

                if (options.editorShot != juce::File() && shot.isValid())
                {
                    // FileOutputStream appends to an existing file, so an old screenshot has to be
                    // removed or the new PNG would follow its data.
                    options.editorShot.deleteFile();
                    juce::FileOutputStream stream (options.editorShot);
                    report.check (stream.openedOk() && juce::PNGImageFormat().writeImageToStream (shot, stream),
                                  "screenshot written to " + options.editorShot.getFullPathName().toStdString());
                }
            }
            // Detaches the editor while the window still exists, so the window doesn't keep a
            // pointer to it when the editor is deleted below.
            window.clearContentComponent();
        }
        // The editor closes while the processor is still alive, and the pump then delivers what
        // closing it posted before the module instance goes.
        editor.reset();
        pump();
    }
};
} // namespace

int main (int argc, char* argv[])
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        // Options may stand anywhere among the arguments. "X.vst3 audio state" gives the module
        // X.vst3 and the groups audio and state. Relative paths are resolved against the working
        // directory, and absolute ones stay as they are.
        const juce::String arg (argv[i]);
        if (arg == "--require-params")
            options.requireParams = true;
        else if (arg == "--editor-shot" && i + 1 < argc)
            options.editorShot = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (options.modulePath.isEmpty())
            options.modulePath = juce::File::getCurrentWorkingDirectory().getChildFile (arg).getFullPathName();
        else
            options.groups.add (arg);
    }

    if (options.modulePath.isEmpty())
    {
        std::fprintf (stderr, "usage: kestrum-vst3-smoke MODULE.vst3 [GROUP...] [--require-params] [--editor-shot FILE.png]\n");
        return 2;
    }

    int result = 0;
    {
        // The framework must be running before Smoke is built and must outlast it. The temporary
        // Smoke, with all it owns, is destroyed at the end of the next statement, before this
        // scope shuts the framework down.
        juce::ScopedJuceInitialiser_GUI framework;
        result = Smoke (std::move (options)).run();
    }
    return result;
}
