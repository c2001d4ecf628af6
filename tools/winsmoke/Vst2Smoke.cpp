// Loads the Windows VST2 module as a plain VST 2.4 host does (FST's interface, no framework)
// and checks identity, parameters, audio, bypass, the Punch control and the state chunk.
//
//   kestrum-vst2-smoke MODULE.dll [GROUP...] [--require-params]
//                      [--bypass-name NAME[,NAME...]] [--punch-name NAME[,NAME...]]
//
// GROUPs: identity, params, audio, state, bypass, punch, prefs. VST2 has no parameter ids: the bypass
// and Punch parameters are found by their names, the first of the given names that the module
// has (by default "GlobalBypass,Bypass" and "Punch,KesmPunch").
// Without --require-params, checks that need a parameter the module does not have yet report
// "NOT YET CHECKED" and the run exits with 77.

#include "SmokeSupport.h"

// Drives a VST2 effect DLL from a console program and turns what it observes into an exit code.
// The command line becomes an Options, from which Smoke loads the DLL, finds its entry point and
// runs the chosen check groups in order, all writing to one Report. Each group makes its own
// Plugin instances, so settings and audio history from one group do not reach the next. Those
// instances are local to the checks and are closed before Smoke unloads the DLL that holds their
// code. Everything runs on one thread, so the checks pump window messages themselves wherever the
// module may have deferred work.
#define FST_DONT_DEPRECATE_UNKNOWN 1
#include <pluginterfaces/fst/aeffectx.h>

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>

#include <memory>

using namespace kestrum::smoke;

namespace
{
// Besides being announced to the module, this rate serves as a sample count: the measurements
// start at index 48000 to skip the first second, where latency and settling would distort them.
constexpr double sampleRate = 48000.0;
// The largest block the module is told to expect; no call to processReplacing may exceed it.
constexpr int blockSize = 512;

// The module may call this from inside VSTPluginMain, before any effect exists, so the answers
// come from constants and never from an instance. Opcodes not listed get 0, the usual reply for an
// unsupported request.
VstIntPtr VSTCALLBACK hostCallback (AEffect*, int opcode, int, VstIntPtr, void* ptr, float)
{
    switch (opcode)
    {
        case audioMasterVersion:       return kVstVersion;
        case audioMasterGetSampleRate: return (VstIntPtr) sampleRate;
        case audioMasterGetBlockSize:  return blockSize;
        case audioMasterGetCurrentProcessLevel: return kVstProcessLevelRealtime;
        case audioMasterGetVendorString:
            std::strcpy ((char*) ptr, "Parlovane test host");
            return 1;
        case audioMasterGetProductString:
            std::strcpy ((char*) ptr, "kestrum-vst2-smoke");
            return 1;
        default: return 0;
    }
}

/** Win32 messages for the module's message thread, which is this one. */
void pump()
{
    MSG msg;
    // The limit keeps a module that posts messages without end from hanging the run; an empty
    // queue ends the loop at once.
    for (int i = 0; i < 1000 && PeekMessageW (&msg, nullptr, 0, 0, PM_REMOVE); ++i)
    {
        TranslateMessage (&msg);
        DispatchMessageW (&msg);
    }
}

using MainProc = AEffect* (*) (audioMasterCallback);

/** One instance, opened and resumed, closed on destruction. */
class Plugin
{
public:
    // A failed start is not thrown but shows in ok(), which must be tested first: the other
    // methods use the effect pointer unchecked. A Plugin owns its effect and closes it once, so it
    // stays in the unique_ptr from load() and is not copied.
    explicit Plugin (MainProc entry) : effect (entry (hostCallback))
    {
        if (effect == nullptr || effect->magic != kEffectMagic)
        {
            // Clearing the pointer makes ok() false and keeps the destructor from dispatching to
            // something that is not an effect.
            effect = nullptr;
            return;
        }
        // The order matters: the effect is opened first, learns rate and block size while still
        // suspended, and is switched on last, so it can size its buffers before audio arrives.
        call (effOpen);
        call (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
        call (effSetBlockSize, 0, blockSize);
        call (effMainsChanged, 0, 1);
        pump();
    }

    ~Plugin()
    {
        if (effect != nullptr)
        {
            // Closing mirrors opening: processing stops before the effect goes. The effect pointer
            // must not be used after effClose. The last pump delivers messages left over from
            // closing while the module's code is still loaded.
            call (effMainsChanged, 0, 0);
            call (effClose);
            pump();
        }
    }

    bool ok() const { return effect != nullptr; }
    AEffect& fx() { return *effect; }

    VstIntPtr call (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    std::string text (int opcode, int index = 0)
    {
        // The zeroed buffer makes an opcode the module ignores read as an empty string, which
        // checkParameters counts as a missing name or text.
        char buffer[512] = {};
        call (opcode, index, 0, buffer);
        return buffer;
    }

    /** The index of the first of `names` that a parameter has, or -1. */
    int findParameter (const std::vector<std::string>& names)
    {
        // The names are the outer loop, so their order decides and not the parameter index: with
        // "Bypass" at #3 and "GlobalBypass" at #7, the default list gives 7. Case is ignored.
        for (auto& name : names)
            for (int i = 0; i < effect->numParams; ++i)
                if (_stricmp (text (effGetParamName, i).c_str(), name.c_str()) == 0)
                    return i;
        return -1;
    }

    // Feeds the signal through in blocks, the last one shorter if needed: 1000 samples at 512 go
    // in as 512 and 488. The block must be at least 1, or the loop would not advance, and at most
    // blockSize. The effect is not reset between calls, so its tails carry into the next one. The
    // result is as long as the input, so a delayed ending is cut off.
    Stereo process (const Stereo& in, int block = blockSize)
    {
        Stereo out (in.size());
        // Input and output have separate buffers, so the module is never asked to work in place.
        std::vector<float> inL ((size_t) block), inR ((size_t) block), outL ((size_t) block), outR ((size_t) block);
        for (size_t pos = 0; pos < in.size(); pos += (size_t) block)
        {
            const int n = (int) std::min<size_t> ((size_t) block, in.size() - pos);
            std::copy (in.left.begin() + (long) pos, in.left.begin() + (long) pos + n, inL.begin());
            std::copy (in.right.begin() + (long) pos, in.right.begin() + (long) pos + n, inR.begin());
            float* inputs[] = { inL.data(), inR.data() };
            float* outputs[] = { outL.data(), outR.data() };
            effect->processReplacing (effect, inputs, outputs, n);
            std::copy (outL.begin(), outL.begin() + n, out.left.begin() + (long) pos);
            std::copy (outR.begin(), outR.begin() + n, out.right.begin() + (long) pos);
        }
        return out;
    }

    // Entry i is parameter i, which lets two snapshots be compared position by position.
    std::vector<float> values()
    {
        std::vector<float> v;
        for (int i = 0; i < effect->numParams; ++i)
            v.push_back (effect->getParameter (effect, i));
        return v;
    }

    // Index 0 asks for the whole bank, the same scope setChunk writes. The memory stays the
    // module's, so the bytes are copied before another call can change or release them.
    std::vector<char> chunk()
    {
        void* data = nullptr;
        const auto size = call (effGetChunk, 0, 0, &data);
        // An empty result stands for "no state", which checkState reports as a failure.
        if (size <= 0 || data == nullptr)
            return {};
        return std::vector<char> ((const char*) data, (const char*) data + size);
    }

    // The module's return value is not used; callers judge a restore by reading the parameters
    // back.
    void setChunk (const std::vector<char>& data)
    {
        call (effSetChunk, 0, (VstIntPtr) data.size(), (void*) data.data());
    }

private:
    AEffect* effect = nullptr;
};

struct Options
{
    std::string modulePath;
    std::vector<std::string> groups;
    bool requireParams = false;
    // Comma-separated lists in order of preference, split at each lookup.
    std::string bypassNames = "GlobalBypass,Bypass", punchNames = "Punch,KesmPunch";
};

// Owns the loaded DLL and the report. No Plugin may be kept as a member: the destructor body
// unloads the DLL before members are destroyed, so closing would then run code that is gone.
class Smoke
{
public:
    explicit Smoke (Options o) : options (std::move (o)) {}

    ~Smoke()
    {
        if (module != nullptr)
            FreeLibrary (module);
    }

    int run()
    {
        module = LoadLibraryA (options.modulePath.c_str());
        if (! report.check (module != nullptr, "the module loads (" + options.modulePath + ")"))
            return report.exitCode();
        // Going through void* avoids compiler warnings about casting between unrelated function
        // types.
        entry = (MainProc) (void*) GetProcAddress (module, "VSTPluginMain");
        if (! report.check (entry != nullptr, "the module exports VSTPluginMain"))
            return report.exitCode();

        // The preferences group has to be asked for by name, since it passes only where the GUI
        // size still reads 100%.
        if (options.groups.empty())
            options.groups = { "identity", "params", "audio", "state", "bypass", "punch" };

        // An unknown name counts as a failure but does not stop the groups after it.
        for (auto& group : options.groups)
        {
            std::printf ("-- %s\n", group.c_str());
            if (group == "identity")     checkIdentity();
            else if (group == "params")  checkParameters();
            else if (group == "audio")   checkAudio();
            else if (group == "state")   checkState();
            else if (group == "bypass")  checkBypassNull();
            else if (group == "punch")   checkPunch();
            else if (group == "prefs")   checkPreferences();
            else report.fail ("unknown check group " + group);
        }

        return report.exitCode();
    }

private:
    Options options;
    Report report;
    HMODULE module = nullptr;
    MainProc entry = nullptr;

    // Records the outcome itself, so callers simply return on null. Each instance adds one line to
    // the report.
    std::unique_ptr<Plugin> load()
    {
        auto p = std::make_unique<Plugin> (entry);
        if (! report.check (p->ok(), "VSTPluginMain gives an effect"))
            return {};
        return p;
    }

    // Returns a negative index when nothing matches, after reporting it. Callers then skip their
    // check without a further message; the run ends with 77, or with 1 if parameters are required
    // or something else failed.
    int requireParameter (Plugin& p, const std::string& names, const std::string& check)
    {
        const int index = p.findParameter (splitNames (names));
        if (index < 0)
            report.notYet (check + ": the module has no parameter named " + names, options.requireParams);
        return index;
    }

    /** The preferences as a new user has them: the GUI size parameter at its default. */
    void checkPreferences()
    {
        auto p = load();
        if (p == nullptr)
            return;
        const int index = p->findParameter ({ "GlobalUISize" });
        if (! report.check (index >= 0, "the module has the parameter GlobalUISize"))
            return;
        const auto shown = p->text (effGetParamDisplay, index);
        report.check (shown == "100%", "the GUI size is the default, 100% (" + shown + ")");
    }

    void checkIdentity()
    {
        auto p = load();
        if (p == nullptr)
            return;
        auto& fx = p->fx();
        const auto name = p->text (effGetEffectName), vendor = p->text (effGetVendorString),
                   product = p->text (effGetProductString);
        report.check (name == "Kestrum-Free", "effect name is Kestrum-Free (" + name + ")");
        report.check (vendor == "Parlovane", "vendor is Parlovane (" + vendor + ")");
        report.check (product == "Kestrum-Free", "product is Kestrum-Free (" + product + ")");
        // The version holds one part per byte: 0x010001 reads as 1, 0, 1.
        report.check (fx.version == 0x010001, format ("version is 1.0.1 (0x%06x)", (unsigned) fx.version));
        report.info (format ("vendor version %d", (int) p->call (effGetVendorVersion)));
        // CCONST packs the first letter into the highest byte, so the expected id prints as
        // 0x4b737a66.
        report.check (fx.uniqueID == (VstInt32) CCONST ('K', 's', 'z', 'f'), format ("unique id is Kszf (0x%08x)", (unsigned) fx.uniqueID));
        report.check (p->call (effGetPlugCategory) == kPlugCategEffect, "category is effect");
        report.check (fx.numInputs == 2 && fx.numOutputs == 2, format ("stereo in and out (%d, %d)", fx.numInputs, fx.numOutputs));
        report.check ((fx.flags & effFlagsCanReplacing) != 0, "processes replacing");
        report.check ((fx.flags & effFlagsIsSynth) == 0, "is not a synth");
        report.check ((fx.flags & effFlagsProgramChunks) != 0, "keeps its state in a chunk");
        report.check ((fx.flags & effFlagsHasEditor) != 0, "has an editor");
        report.check (fx.numPrograms <= 1, format ("at most one program (%d)", fx.numPrograms));
    }

    void checkParameters()
    {
        auto p = load();
        if (p == nullptr)
            return;
        auto& fx = p->fx();
        report.check (fx.numParams > 0, format ("the module has parameters (%d)", fx.numParams));

        // The flags collect over all parameters so that each rule gives one result line; the info
        // line printed for each parameter shows which one broke it.
        bool namesOk = true, rangesOk = true, textsOk = true;
        for (int i = 0; i < fx.numParams; ++i)
        {
            const auto name = p->text (effGetParamName, i), shown = p->text (effGetParamDisplay, i),
                       label = p->text (effGetParamLabel, i);
            const float value = fx.getParameter (&fx, i);
            report.info (format ("#%-2d %-24s value %.3f  \"%s\" %s", i, name.c_str(), (double) value, shown.c_str(), label.c_str()));
            namesOk = namesOk && ! name.empty();
            textsOk = textsOk && ! shown.empty();
            // A NaN fails both comparisons, so it counts as out of range too.
            rangesOk = rangesOk && value >= 0.0f && value <= 1.0f;
        }
        report.check (namesOk, "every parameter has a name");
        report.check (textsOk, "every parameter shows its value as text");
        report.check (rangesOk, "every value is normalised to 0 ... 1");

        if (const int i = requireParameter (*p, options.bypassNames, "the bypass parameter"); i >= 0)
            report.pass ("the bypass parameter is published (#" + std::to_string (i) + ")");
        if (const int i = requireParameter (*p, options.punchNames, "the Punch parameter"); i >= 0)
            report.pass ("the Punch parameter is published (#" + std::to_string (i) + ")");
    }

    void checkAudio()
    {
        auto p = load();
        if (p == nullptr)
            return;
        // A latency of a second or more is refused, which matches the second that the later
        // measurements skip.
        const int latency = p->fx().initialDelay;
        report.check (latency >= 0 && latency < (int) sampleRate, format ("latency is plausible (%d samples)", latency));

        // One second of zeros may come back with a peak below 1e-6, about -120 dBFS, which leaves
        // room for rounding noise but not for audible output.
        const auto silence = p->process (Stereo ((size_t) sampleRate));
        report.check (allFinite (silence) && peakOf (silence) < 1.0e-6f,
                      format ("silence stays silent (peak %g)", (double) peakOf (silence)));

        const auto loop = makeDrumLoop (sampleRate, 3.0);
        const auto out = p->process (loop);
        report.check (allFinite (out), "the drum loop gives finite output");
        // Both levels cover samples 48000 to 143999 of the 3-second loop. Latency is not
        // compensated, which hardly moves an average over two seconds.
        const double inDb = rmsDb (loop, (size_t) sampleRate), outDb = rmsDb (out, (size_t) sampleRate);
        report.check (std::abs (outDb - inDb) < 12.0,
                      format ("at the defaults the level stays within 12 dB of the input (%.2f dB -> %.2f dB)", inDb, outDb));

        // A second instance takes the uneven blocks, so it starts without the history of the
        // first.
        auto q = load();
        if (q == nullptr)
            return;
        Stereo varied (loop.size());
        // The sizes repeat every 1429 samples, so parts start at 0, 1, 18, 530 and so on and
        // seldom line up with a 512-sample grid.
        const int sizes[] = { 1, 17, 512, 333, 64, 2, 500 };
        size_t pos = 0;
        for (int i = 0; pos < loop.size(); ++i)
        {
            const auto n = std::min<size_t> ((size_t) sizes[i % 7], loop.size() - pos);
            Stereo part (n);
            for (int c = 0; c < 2; ++c)
                std::copy (loop.channel (c).begin() + (long) pos, loop.channel (c).begin() + (long) (pos + n), part.channel (c).begin());
            // Passing the part's own length as the block size gives exactly one processReplacing
            // call of that length.
            const auto done = q->process (part, (int) n);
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
        const int bypass = requireParameter (*p, options.bypassNames, "bypass nulls against the latency");
        if (bypass < 0)
            return;

        // Bypass is set before any audio, so a fade into it falls within the skipped first second.
        p->fx().setParameter (&p->fx(), bypass, 1.0f);
        const auto loop = makeDrumLoop (sampleRate, 3.0);
        const auto out = p->process (loop);
        // Pumping comes before the latency is read, so that a change the module hands to its
        // message thread has been applied.
        pump();
        const int latency = p->fx().initialDelay;
        // With a latency of 64, output sample 48000 is compared with input sample 47936. The 1e-5
        // allowed below is about -100 dBFS.
        const double deviation = maxDeviationFromDelayedInput (loop, out, latency, (size_t) sampleRate);
        report.check (p->fx().getParameter (&p->fx(), bypass) > 0.5f, "bypass reads back as on");
        report.check (deviation <= 1.0e-5,
                      format ("bypassed output equals the input delayed by the reported %d samples (largest difference %.3g)",
                              latency, deviation));
    }

    void checkPunch()
    {
        {
            // The probe only finds out whether the parameter exists, so a missing one is reported
            // once and not for each setting. Its scope closes it before the measurements begin.
            auto probe = load();
            if (probe == nullptr || requireParameter (*probe, options.punchNames, "Punch shapes the crest factor") < 0)
                return;
        }

        const auto loop = makeDrumLoop (sampleRate, 5.0);
        report.info (format ("drum loop crest factor %.2f dB", crestFactorDb (loop, (size_t) sampleRate)));
        // Gives the crest factor at one displayed percentage. Each call takes a fresh instance, so
        // the envelopes of one setting cannot colour the next.
        auto crestAt = [&] (double percent)
        {
            auto p = load();
            auto& fx = p->fx();
            const int punch = p->findParameter (splitNames (options.punchNames));
            std::string shown;
            // The control's scale need not be linear, so the value is found by its display text.
            // The search sets the live parameter at each of its 401 steps, which is why the chosen
            // value is set again before processing.
            const double v = normalisedForDisplayed (
                percent,
                [&] (double x)
                {
                    fx.setParameter (&fx, punch, (float) x);
                    return p->text (effGetParamDisplay, punch);
                },
                shown);
            fx.setParameter (&fx, punch, (float) v);
            const double crest = crestFactorDb (p->process (loop), (size_t) sampleRate);
            report.info (format ("Punch %.0f %% (normalised %.3f, shown \"%s\"): crest factor %.2f dB", percent, v,
                                 shown.c_str(), crest));
            return crest;
        };

        const double half = crestAt (50.0), full = crestAt (100.0), none = crestAt (0.0);
        // The 0.1 dB margin keeps tiny differences from passing: if 50 % gives 12.0 dB, 100 % must
        // exceed 12.1 dB and 0 % must stay below 11.9 dB.
        report.check (full > half + 0.1, format ("Punch at 100 %% raises the crest factor over 50 %% (%+.2f dB)", full - half));
        report.check (none < half - 0.1, format ("Punch at 0 %% lowers the crest factor below 50 %% (%+.2f dB)", none - half));
    }

    void checkState()
    {
        auto a = load();
        if (a == nullptr)
            return;
        auto& fx = a->fx();
        // Uses the same 1e-4 tolerance as differences(), so a failed comparison lists the
        // parameters that caused it.
        auto same = [] (const std::vector<float>& x, const std::vector<float>& y)
        {
            if (x.size() != y.size())
                return false;
            for (size_t i = 0; i < x.size(); ++i)
                if (std::abs (x[i] - y[i]) > 1.0e-4f)
                    return false;
            return true;
        };
        // One silent block follows each change, for modules that take up new values only while
        // processing.
        const Stereo block (blockSize);

        // Move every parameter to the end of its range away from where it starts, so that a
        // restore that drops any shows; the ends are exact for switches and choices too.
        const auto defaults = a->values();
        for (int i = 0; i < fx.numParams; ++i)
            fx.setParameter (&fx, i, defaults[(size_t) i] < 0.5f ? 1.0f : 0.0f);
        a->process (block);
        pump();
        // The reference is what the module reports, not what was sent, so a parameter that rounds
        // or refuses a value is still compared fairly.
        const auto saved = a->values();
        const auto state = a->chunk();
        report.check (! state.empty(), format ("the module saves a state chunk (%d bytes)", (int) state.size()));

        // Now the opposite ends: a parameter that started at 0.3 was saved at 1 and goes to 0, so
        // only the chunk can bring it back.
        for (int i = 0; i < fx.numParams; ++i)
            fx.setParameter (&fx, i, defaults[(size_t) i] < 0.5f ? 0.0f : 1.0f);
        a->process (block);
        a->setChunk (state);
        a->process (block);
        pump();
        report.check (same (a->values(), saved), "restoring the chunk brings every parameter back" + differences (saved, a->values()));
        report.check (a->chunk() == state, "the restored state saves byte-identical");

        // The first instance is still open, so this also shows that two can coexist. The new one
        // starts from its own defaults and can get the saved values only through the chunk.
        auto b = load();
        if (b == nullptr)
            return;
        b->setChunk (state);
        b->process (block);
        pump();
        report.check (same (b->values(), saved), "a new instance takes the saved parameters" + differences (saved, b->values()));
        report.check (b->chunk() == state, "a new instance saves the same chunk byte-identical");

        // The fixed seed gives the same junk in every run, so a failure can be repeated. The top
        // byte is used because the low bits of such a generator vary least.
        std::vector<char> junk (777);
        std::uint32_t seed = 42;
        for (auto& c : junk)
            c = (char) ((seed = seed * 1664525u + 1013904223u) >> 24);
        b->setChunk (junk);
        // The first half of a real chunk has a plausible start and a missing end, which tests a
        // different path from pure noise. Which values result is left open; only finite output is
        // required.
        b->setChunk (std::vector<char> (state.begin(), state.begin() + (long) state.size() / 2));
        report.check (allFinite (b->process (makeDrumLoop (sampleRate, 0.5))), "damaged chunks leave the module working");
        // The same instance is used again, to show that the damaged chunks left nothing behind
        // that blocks a good one.
        b->setChunk (state);
        b->process (block);
        pump();
        report.check (same (b->values(), saved), "the saved chunk still restores after damaged ones" + differences (saved, b->values()));
    }
};
} // namespace

int main (int argc, char* argv[])
{
    Options options;
    // Switches may stand anywhere. The first other argument is the module and the rest are groups.
    // A name switch without a value is taken as one of these and, as a group, fails as unknown.
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg (argv[i]);
        if (arg == "--require-params")
            options.requireParams = true;
        else if (arg == "--bypass-name" && i + 1 < argc)
            options.bypassNames = argv[++i];
        else if (arg == "--punch-name" && i + 1 < argc)
            options.punchNames = argv[++i];
        else if (options.modulePath.empty())
            options.modulePath = arg;
        else
            options.groups.push_back (arg);
    }

    if (options.modulePath.empty())
    {
        std::fprintf (stderr, "usage: kestrum-vst2-smoke MODULE.dll [GROUP...] [--require-params] "
                              "[--bypass-name NAME[,NAME...]] [--punch-name NAME[,NAME...]]\n");
        // 2 marks a usage error, apart from 0, 1 and 77, which come from the report.
        return 2;
    }

    // The temporary lives until run() has returned its code, then unloads the DLL before main
    // ends.
    return Smoke (std::move (options)).run();
}
