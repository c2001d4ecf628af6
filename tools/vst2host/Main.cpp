// kestrum-vst2-host: loads a VST2 effect through the plain 2.4 interface, prints what it is,
// checks its lifecycle and renders audio through it.

#include "tools/demo/DrumLoop.h"
#include "tools/demo/SignalStats.h"
#include "tools/vst2host/Vst2Plugin.h"
#include "tools/vst2host/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

namespace
{
using kestrum::vst2host::Vst2Plugin;

// Goes to standard output for help and to standard error after a wrong argument. The defaults
// named here are written out again in Options and where the rate falls back to 48000, so they have
// to change together.
constexpr const char* usage = R"(Usage: kestrum-vst2-host [COMMAND] [OPTIONS]

Loads a VST2 effect with dlopen and drives it through the VST 2.4 interface.

Commands:
  info        identity (name, vendor, version, unique id, channels, parameters) and the
              parameter list (the default)
  check       runs the effect's lifecycle and reports each step; exits with 1 when one fails:
              entry point, effOpen, sample rate and block size, effMainsChanged,
              processReplacing (also in blocks longer than announced),
              effGetChunk/effSetChunk (round trip and hostile chunks), programs, effClose
  render      runs a WAV file (or, without --in, a synthesised drum loop) through the effect

Options:
  --plugin PATH       the VST2 module (default: $KESTRUM_VST2, else the one this build made)
  --rate HZ           sample rate (render: the input file's; otherwise 48000)
  --block N           block size (default 512)
  --process-block N   render: send blocks of N samples while announcing --block; N larger
                      than --block gives the over-long blocks that some hosts send
  --offline           answer the effect's process-level question with "offline"
  --param INDEX=V     set parameter INDEX to the normalised value V (repeatable)
  --load-state FILE   give the effect the chunk in FILE first
  --save-state FILE   write the effect's chunk to FILE when the command has run
  --in FILE           render: the input WAV
  --out FILE          render: the output WAV (32-bit float)
  --align             render: remove the effect's latency so that the output lines up
  --help              this text
)";

// What the command line asked for, with the defaults for what it left out. Parameter numbers are
// not checked until the effect is loaded and its count is known.
struct Options
{
    std::string command = "info";
    std::string plugin;
    // 0 means not given: the input file's rate when a file is rendered, otherwise 48000.
    double rate = 0.0;
    int block = 512;
    int processBlock = 0; // 0: blocks of the announced size
    bool offline = false, align = false;
    // Applied in the order given, so a later value for the same index wins.
    std::vector<std::pair<int, float>> params;
    std::string loadState, saveState, in, out;
};

// The environment goes before the path compiled in; with neither the path is empty, and loading is
// left to report it.
std::string defaultPlugin()
{
    if (const auto* fromEnvironment = std::getenv ("KESTRUM_VST2"))
        return fromEnvironment;

#ifdef KESTRUM_DEFAULT_VST2
    return KESTRUM_DEFAULT_VST2;
#else
    return {};
#endif
}

bool parse (int argc, char* argv[], Options& options, std::string& error)
{
    // Set first, so that --plugin replaces it.
    options.plugin = defaultPlugin();

    for (int i = 1; i < argc && error.empty(); ++i)
    {
        const std::string arg = argv[i];

        // Takes the next argument and moves the index past it, so that the loop does not read the
        // value as an option. At the end of the line it sets the error, which also stops the loop.
        auto value = [&]() -> std::string
        {
            if (i + 1 >= argc)
            {
                error = arg + " needs a value";
                return {};
            }

            return argv[++i];
        };

        // A command is recognised just as the first argument. In "--offline check" the word comes
        // second, falls through to the last branch and is refused.
        if (arg == "--help" || arg == "-h")
            options.command = "help";
        else if (i == 1 && arg[0] != '-')
            options.command = arg;
        else if (arg == "--plugin")
            options.plugin = value();
        else if (arg == "--rate")
            options.rate = std::atof (value().c_str());
        else if (arg == "--block")
            options.block = std::atoi (value().c_str());
        else if (arg == "--process-block")
            options.processBlock = std::atoi (value().c_str());
        else if (arg == "--offline")
            options.offline = true;
        else if (arg == "--align")
            options.align = true;
        else if (arg == "--param")
        {
            // Split at the first equals sign: "3=0.5" gives index 3 and value 0.5.
            const auto assignment = value();
            const auto equals = assignment.find ('=');

            if (equals == std::string::npos)
                error = "--param needs INDEX=VALUE";
            else
                options.params.emplace_back (std::atoi (assignment.substr (0, equals).c_str()),
                                             static_cast<float> (std::atof (assignment.substr (equals + 1).c_str())));
        }
        else if (arg == "--load-state")
            options.loadState = value();
        else if (arg == "--save-state")
            options.saveState = value();
        else if (arg == "--in")
            options.in = value();
        else if (arg == "--out")
            options.out = value();
        else
            error = "unknown argument " + arg;
    }

    // Text that is no number reads as 0 and so ends up here as well. The test for an earlier error
    // keeps the first message.
    if (error.empty() && options.block <= 0)
        error = "--block needs a positive size";

    // 0 passes, since it stands for blocks of the announced size.
    if (error.empty() && options.processBlock < 0)
        error = "--process-block needs a positive size";

    return error.empty();
}

// One byte per part, the highest byte left out: 0x010203 gives "1.2.3".
std::string versionText (int version)
{
    const auto v = static_cast<unsigned int> (version);
    std::ostringstream text;
    text << ((v >> 16) & 0xffu) << "." << ((v >> 8) & 0xffu) << "." << (v & 0xffu);
    return text.str();
}

std::string hex (int value)
{
    // The longest result, 0xffffffff, takes 10 characters and the terminator, so it fits. A
    // negative value is shown as its 32-bit pattern.
    char text[16];
    std::snprintf (text, sizeof (text), "0x%x", static_cast<unsigned int> (value));
    return text;
}

void printIdentity (Vst2Plugin& plugin)
{
    auto& e = plugin.getEffect();
    // Widened so that the flag constants can be tested through one lambda, whatever integer or
    // enum type the header gives them.
    const auto flags = static_cast<long long> (e.flags);
    auto flag = [flags] (long long bit) { return (flags & bit) != 0 ? "yes" : "no"; };

    std::cout << "effect name: " << plugin.getEffectName() << "\n"
              << "vendor: " << plugin.getVendorString() << "\n"
              << "product: " << plugin.getProductString() << "\n"
              << "vendor version: " << versionText (plugin.getVendorVersion()) << " (" << hex (plugin.getVendorVersion())
              << ")\n"
              << "unique id: " << Vst2Plugin::fourCharCode (e.uniqueID) << " (" << hex (e.uniqueID) << ")\n"
              << "effect version: " << hex (e.version) << "\n"
              << "vst version: " << plugin.getVstVersion() << "\n"
              << "category: " << plugin.getCategory() << "\n"
              << "inputs: " << e.numInputs << "\n"
              << "outputs: " << e.numOutputs << "\n"
              << "parameters: " << e.numParams << "\n"
              << "programs: " << e.numPrograms << "\n"
              << "has editor: " << flag (effFlagsHasEditor) << "\n"
              << "can replace: " << flag (effFlagsCanReplacing) << "\n"
              << "program chunks: " << flag (effFlagsProgramChunks) << "\n"
              << "synth: " << flag (effFlagsIsSynth) << "\n";
}

// Prints the index, the name, the raw value and then the effect's own text and unit for that
// value.
void printParameters (Vst2Plugin& plugin)
{
    for (int i = 0; i < plugin.getNumParameters(); ++i)
        std::cout << "  " << i << "  \"" << plugin.getParameterName (i) << "\"  " << plugin.getParameter (i) << "  "
                  << plugin.getParameterDisplay (i) << " " << plugin.getParameterLabel (i) << "\n";
}

// Builds the table of channel pointers that the statistics take. The first channel's length is
// used for all of them, so the channels must be equally long; with no channels the length is 0.
kestrum::tools::SignalStats measure (const std::vector<std::vector<float>>& channels)
{
    std::vector<const float*> pointers;

    for (const auto& channel : channels)
        pointers.push_back (channel.data());

    return kestrum::tools::SignalStats::measure (pointers.data(), pointers.size(),
                                                 channels.empty() ? 0 : channels.front().size());
}

std::vector<std::vector<float>> drumLoop (double rate)
{
    kestrum::tools::DrumLoopSettings settings;
    settings.sampleRate = rate;
    return kestrum::tools::DrumLoop::render (settings);
}

/** Prints each step and counts those that failed. */
class Checker
{
public:
    // A failure is counted and the run goes on, so one run reports each step. The line is flushed
    // at once and therefore remains visible if the effect crashes in the next call.
    void expect (bool ok, const std::string& what, const std::string& detail = {})
    {
        std::cout << (ok ? "ok: " : "FAIL: ") << what << (detail.empty() ? "" : " (" + detail + ")") << std::endl;
        failures += ok ? 0 : 1;
    }

    int getFailures() const { return failures; }

private:
    int failures = 0;
};

// A snapshot by index, used to compare the parameters before and after a call and to put them
// back.
std::vector<float> parameterValues (Vst2Plugin& plugin)
{
    std::vector<float> values;

    for (int i = 0; i < plugin.getNumParameters(); ++i)
        values.push_back (plugin.getParameter (i));

    return values;
}

// Returns the first parameter with exactly this name, or -1 when there is none.
int findParameter (Vst2Plugin& plugin, const std::string& name)
{
    for (int i = 0; i < plugin.getNumParameters(); ++i)
        if (plugin.getParameterName (i) == name)
            return i;

    return -1;
}

// The largest jump between neighbouring samples in the range, whose end is excluded. The sample at
// the start is compared with the one before it, so a range that begins at a switch includes the
// jump at the switch itself. Sample 0 has no predecessor and is skipped.
float largestStep (const std::vector<std::vector<float>>& channels, size_t from, size_t to)
{
    float largest = 0.0f;

    for (const auto& channel : channels)
        for (auto i = std::max<size_t> (1, from); i < std::min (to, channel.size()); ++i)
            largest = std::max (largest, std::abs (channel[i] - channel[i - 1]));

    return largest;
}

// The largest magnitude in the range, the end excluded and cut to the channel's length; an empty
// range gives 0.
float peak (const std::vector<std::vector<float>>& channels, size_t from, size_t to)
{
    float largest = 0.0f;

    for (const auto& channel : channels)
        for (auto i = from; i < std::min (to, channel.size()); ++i)
            largest = std::max (largest, std::abs (channel[i]));

    return largest;
}

/** The host's bypass: announced, answered, the input delayed by the latency once switched, and
    switched without a step in either direction. The settings are far from neutral (Punch and
    output volume at their ends, where the effect has them), so that the processed sound and
    the bypassed one differ plainly. */
void checkHostBypass (Vst2Plugin& plugin, double rate, int block, Checker& check)
{
    check.expect (plugin.canDo ("bypass") == 1, "effCanDo \"bypass\" answers 1");

    // Taken before the settings are pushed to their ends and written back at the end of this
    // function.
    const auto saved = parameterValues (plugin);

    for (const auto* name : { "Punch", "GlobalOutputVolume" })
        if (const auto index = findParameter (plugin, name); index >= 0)
            plugin.setParameter (index, 1.0f);

    // A negative latency is raised to 0 before the cast, where it would turn into a huge sample
    // count.
    const auto latency = static_cast<size_t> (std::max (0, plugin.getLatency()));
    const auto blockSize = static_cast<size_t> (block);
    // Whole multiples of the block size, because the callback below compares a block's start with
    // them for equality. At 512 samples the bypass goes on at 20480 and off at 51200, and the
    // signal ends at 71680.
    const auto switchOn = 40 * blockSize;
    const auto switchOff = switchOn + 60 * blockSize;
    const auto length = switchOff + 40 * blockSize;
    constexpr float amplitude = 0.2f;

    // A 100 Hz cosine phased to peak in the output at both switches, where a switch without a
    // ramp would jump by the whole difference between the two levels.
    const auto channels = static_cast<size_t> (std::max (1, plugin.getEffect().numInputs));
    std::vector<std::vector<float>> input (channels, std::vector<float> (length));

    for (size_t i = 0; i < length; ++i)
    {
        // The phase is 0 at the input sample that leaves the effect at switchOn, so the latency is
        // added first. At 48000 Hz a period is 480 samples, and the 30720 samples up to switchOff
        // are 64 whole periods, so the second switch meets a peak too. The subtraction is done in
        // double because unsigned values would wrap before the switch.
        const auto phase = 2.0 * 3.14159265358979323846 * 100.0
                           * (static_cast<double> (i + latency) - static_cast<double> (switchOn)) / rate;

        // The first channel peaks at 0.2, the others at 0.1 with the sign turned, so swapped or
        // mixed channels show up in the comparison below.
        for (size_t c = 0; c < channels; ++c)
            input[c][i] = (c == 0 ? 1.0f : -0.5f) * amplitude * static_cast<float> (std::cos (phase));
    }

    VstIntPtr onAnswer = 0, offAnswer = 0;
    // Rendered without alignment: the latency stays in the output, and the comparisons below count
    // on it.
    const auto output = plugin.render (input, block, false, false, [&] (size_t start)
    {
        if (start == switchOn)
            onAnswer = plugin.setBypass (true);
        else if (start == switchOff)
            offAnswer = plugin.setBypass (false);
    });

    check.expect (onAnswer == 1 && offAnswer == 1, "effSetBypass answers 1",
                  "on " + std::to_string (onAnswer) + ", off " + std::to_string (offAnswer));

    // Bypassed, once the ramp has run: the input itself, exactly, delayed by initialDelay.
    size_t mismatches = 0;

    // Begins four blocks after the switch to leave the ramp out. The samples must be equal to the
    // bit, so even a gain a hair off 1 counts. An output beyond the last input is compared with
    // that last input.
    for (size_t c = 0; c < output.size(); ++c)
        for (auto i = switchOn + 4 * blockSize; i < switchOff; ++i)
            mismatches += output[c][i] != input[std::min (c, channels - 1)][i - latency] ? 1u : 0u;

    check.expect (mismatches == 0, "bypassed: the input delayed by initialDelay",
                  std::to_string (mismatches) + " samples differ");

    // The steepest slope of the undisturbed signal, taken before, during and after the bypass. The
    // eight blocks that follow each switch are left out, since they are what is judged.
    const auto steady = std::max ({ largestStep (output, switchOn - 8 * blockSize, switchOn),
                                    largestStep (output, switchOn + 8 * blockSize, switchOff),
                                    largestStep (output, switchOff + 8 * blockSize, length) });
    // A processed peak of 0.4 at 48000 Hz moves by at most about 0.005 per sample, which puts the
    // limit near 0.008. Dropping straight to the bypassed 0.2 would be a step of 0.2 and fail
    // plainly.
    const auto onStep = largestStep (output, switchOn, switchOn + 8 * blockSize);
    const auto offStep = largestStep (output, switchOff, switchOff + 8 * blockSize);
    check.expect (onStep < 1.5f * steady && offStep < 1.5f * steady, "bypass switches with a ramp, not a step",
                  "largest step " + std::to_string (std::max (onStep, offStep)) + ", steady " + std::to_string (steady));

    // Ten blocks, at 512 samples and 48000 Hz more than ten periods, so the window is sure to hold
    // a peak.
    const auto before = peak (output, switchOn - 10 * blockSize, switchOn);
    const auto after = peak (output, length - 10 * blockSize, length);
    // The first condition demands a processed peak above 0.4, twice the input's, as otherwise the
    // two sounds would be too alike for the test to mean much. The second allows 2 %: after a peak
    // of 0.5 before, one between 0.49 and 0.51 passes.
    check.expect (before > 2.0f * amplitude && std::abs (after - before) < 0.02f * before,
                  "processed again after the bypass, as before it",
                  "peak " + std::to_string (before) + " before, " + std::to_string (after) + " after");

    for (int i = 0; i < static_cast<int> (saved.size()); ++i)
        plugin.setParameter (i, saved[static_cast<size_t> (i)]);
}

// Takes the effect through its life in the order a host would: open, setup, resume, audio and
// state, suspend, close. Later steps build on earlier ones, so the order of the calls is part of
// the test. Steps that report no result are recorded with a plain true, which says that the call
// came back.
int runCheck (std::unique_ptr<Vst2Plugin> plugin, const Options& options)
{
    Checker check;
    // Tested before open, the first call made through the effect here.
    check.expect (plugin->hasValidMagic(), "entry point returned an effect with the VST magic");

    plugin->open();
    check.expect (true, "effOpen");
    printIdentity (*plugin);

    // Hosts read the latency as soon as the effect is open, before they first resume it.
    const auto latencyBeforeResume = plugin->getLatency();
    std::cout << "latency before resume: " << latencyBeforeResume << " samples" << std::endl;

    auto& e = plugin->getEffect();
    check.expect (e.numInputs == e.numOutputs && e.numInputs > 0, "as many inputs as outputs");
    check.expect ((e.flags & effFlagsCanReplacing) != 0 && e.processReplacing != nullptr, "processReplacing offered");
    check.expect ((e.flags & effFlagsProgramChunks) != 0, "state travels as a chunk");

    const auto rate = options.rate > 0.0 ? options.rate : 48000.0;
    plugin->setOffline (options.offline);
    // The rate and block size are announced while the effect is still suspended, and resume
    // follows.
    plugin->setup (rate, options.block);
    plugin->resume();
    check.expect (true, "sample rate " + std::to_string (static_cast<int> (rate)) + " Hz, block size "
                            + std::to_string (options.block) + ", effMainsChanged on");
    std::cout << "latency: " << plugin->getLatency() << " samples" << std::endl;
    check.expect (latencyBeforeResume == plugin->getLatency(), "initialDelay before the first effMainsChanged is the latency",
                  std::to_string (latencyBeforeResume) + " before, " + std::to_string (plugin->getLatency()) + " after");

    // The first input pin: active, of the input's speaker arrangement, and the first of a pair
    // when the input is stereo.
    VstPinProperties pin {};
    const auto pinAnswered = plugin->getPinProperties (true, 0, pin);
    const auto stereo = e.numInputs == 2;
    // The flags must match exactly, so an extra bit fails as much as a missing one. The stereo bit
    // is expected just for two inputs.
    check.expect (pinAnswered && pin.flags == (kVstPinIsActive | kVstPinUseSpeaker | (stereo ? kVstPinIsStereo : 0))
                      && pin.arrangementType == (stereo ? kSpeakerArrStereo : kSpeakerArrMono),
                  "effGetInputProperties: an active pin of the input's speaker arrangement",
                  "flags " + std::to_string (pin.flags) + ", arrangement " + std::to_string (pin.arrangementType));

    const auto tail = plugin->getTailSize();
    std::cout << "tail size: " << tail << " samples" << std::endl;

    // Program queries: one program, and asking for another keeps it.
    check.expect (e.numPrograms == 1, "one program", std::to_string (e.numPrograms));
    check.expect (plugin->getProgram() == 0, "current program 0");
    // Out of range for an effect with a single program.
    plugin->setProgram (3);
    check.expect (plugin->getProgram() == 0, "effSetProgram 3 keeps program 0");
    check.expect (plugin->getProgramName() == "Default", "program 0 is named \"Default\"", plugin->getProgramName());

    // Audio, in the announced block size and in smaller, uneven ones.
    const auto loop = drumLoop (rate);
    // The same loop feeds the later renders too, so those differ in block size and state but not
    // in their input.
    const auto output = plugin->render (loop, options.block, false);
    const auto stats = measure (output);
    check.expect (stats.finite && output.size() == static_cast<size_t> (e.numOutputs), "processReplacing: finite output",
                  "peak " + std::to_string (stats.peakDb()) + " dBFS, crest " + std::to_string (stats.crestDb()) + " dB");

    auto uneven = true;

    // Sizes above the announced one are cut to it: with --block 64 the last two both become 64.
    // After a failure the remaining sizes are not rendered, because the && stops there.
    for (const auto size : { 1, 17, 100, 333 })
        uneven = uneven && measure (plugin->render (loop, std::min (size, options.block), false)).finite;

    check.expect (uneven, "processReplacing in uneven block sizes: finite output");

    // Hosts may send more than they announced (VST2 has no rule against it), up to whole files
    // when rendering offline.
    auto longer = true;

    // With the default block of 512 these are 4096 and 40000 samples.
    for (const auto size : { 8 * options.block, 40000 })
    {
        // The last argument allows blocks above the announced size. The render stands outside the
        // && so that both sizes run even if the first one fails.
        const auto longOutput = plugin->render (loop, size, false, true);
        longer = longer && measure (longOutput).finite && longOutput.size() == static_cast<size_t> (e.numOutputs);
    }

    check.expect (longer, "processReplacing in blocks longer than announced: finite output");

    // State: a round trip gives back the same bytes, and hostile chunks change nothing.
    const auto chunk = plugin->getChunk();
    // Read before the chunk goes back in, so that the hostile chunks below are measured against
    // the state from before the round trip.
    const auto values = parameterValues (*plugin);
    std::cout << "chunk: " << chunk.size() << " bytes" << std::endl;
    plugin->setChunk (chunk.data(), chunk.size());
    check.expect (plugin->getChunk() == chunk, "effSetChunk of its own chunk: effGetChunk gives the same bytes");

    std::vector<char> noise (4096);
    // A linear congruential generator with a fixed seed, so each run sends the same bytes. The top
    // byte is used because the low bits of such a generator repeat quickly.
    unsigned int seed = 12345u;

    for (auto& byte : noise)
    {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<char> (seed >> 24);
    }

    const std::string text = "this is not the effect's state";
    // The map is walked in the order of its names, not in the order written here. The empty entry
    // passes a size of 0 with a pointer that may be null.
    const std::map<std::string, std::vector<char>> hostile {
        { "0 bytes", {} },
        { "8 zero bytes", std::vector<char> (8, 0) },
        { "8 random bytes", std::vector<char> (noise.begin(), noise.begin() + 8) },
        { "4096 random bytes", noise },
        { "plain text", std::vector<char> (text.begin(), text.end()) },
    };

    for (const auto& [name, data] : hostile)
    {
        // The good state is not put back between the chunks, so once one of them has changed
        // something, those after it can fail as well.
        plugin->setChunk (data.data(), data.size());
        check.expect (plugin->getChunk() == chunk && parameterValues (*plugin) == values,
                      "effSetChunk with " + name + " changes nothing");
    }

    check.expect (measure (plugin->render (loop, options.block, false)).finite, "processReplacing after hostile chunks");

    // Needs the effect resumed, hence its place before suspend.
    checkHostBypass (*plugin, rate, options.block, check);

    plugin->suspend();
    check.expect (true, "effMainsChanged off");
    plugin->close();
    check.expect (true, "effClose");

    std::cout << (check.getFailures() == 0 ? "check: passed" : "check: " + std::to_string (check.getFailures()) + " failed")
              << std::endl;
    // Becomes the exit code of the process, which lets scripts tell a failed check.
    return check.getFailures() == 0 ? 0 : 1;
}

// False when the file cannot be opened. An empty file is no error and gives empty data; former
// contents of the vector are replaced.
bool readFile (const std::string& path, std::vector<char>& data)
{
    std::ifstream in (path, std::ios::binary);

    if (! in)
        return false;

    data.assign (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
    return true;
}

bool writeFile (const std::string& path, const std::vector<char>& data)
{
    // An existing file is replaced, not appended to.
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out.write (data.data(), static_cast<std::streamsize> (data.size()));
    return static_cast<bool> (out);
}

// Serves both commands, since they share the loading of state, the parameters and the setup.
// Errors from the preparation are gathered in one string and tested once, before the effect is
// resumed or a file is written.
int runInfoOrRender (std::unique_ptr<Vst2Plugin> plugin, const Options& options)
{
    plugin->open();
    const auto latencyBeforeResume = plugin->getLatency();
    std::string error;
    kestrum::vst2host::WavData input;

    if (options.command == "render")
    {
        // The missing output is noticed before an input is read or synthesised. The result of
        // readWav is not looked at: its error text is what the test further down sees.
        if (options.out.empty())
            error = "render needs --out FILE";
        else if (! options.in.empty())
            kestrum::vst2host::readWav (options.in, input, error);
        else
        {
            // The same choice as for the effect's rate below, so the loop is made at the rate it
            // is played at.
            input.sampleRate = options.rate > 0.0 ? options.rate : 48000.0;
            input.channels = drumLoop (input.sampleRate);
        }
    }

    // Comes before the parameters, so that --param can change single values of the loaded state.
    if (error.empty() && ! options.loadState.empty())
    {
        std::vector<char> state;

        if (readFile (options.loadState, state))
            plugin->setChunk (state.data(), state.size());
        else
            error = "cannot read " + options.loadState;
    }

    // The loop goes on after a bad index, so with several of them the last one is reported.
    for (const auto& [index, value] : options.params)
    {
        if (index < 0 || index >= plugin->getNumParameters())
            error = "the effect has no parameter " + std::to_string (index);
        else
            plugin->setParameter (index, value);
    }

    if (! error.empty())
    {
        std::cerr << "kestrum-vst2-host: " << error << "\n";
        return 1;
    }

    // A file keeps its own rate unless one is asked for.
    auto rate = options.rate > 0.0 ? options.rate : 48000.0;

    // The samples are not resampled here: with --rate 48000, a file of 44100 Hz goes through
    // sample for sample and the output is labelled 48000.
    if (options.command == "render" && ! options.in.empty() && options.rate <= 0.0)
        rate = input.sampleRate;

    // Set before setup and resume, so the answer is already right if the effect asks for its
    // process level during them.
    plugin->setOffline (options.offline);
    plugin->setup (rate, options.block);
    plugin->resume();

    // Printed after resume, so the second latency is the one for the rate just set and can be
    // compared with the one read right after open.
    if (options.command == "info")
    {
        printIdentity (*plugin);
        std::cout << "latency before resume: " << latencyBeforeResume << " samples\n";
        std::cout << "latency: " << plugin->getLatency() << " samples at " << rate << " Hz\n";
        printParameters (*plugin);
    }
    else
    {
        kestrum::vst2host::WavData output;
        output.sampleRate = rate;
        // With --block 512 --process-block 2048 the effect is told 512 but gets 2048 samples at a
        // time. The true in the render call permits that.
        const auto sent = options.processBlock > 0 ? options.processBlock : options.block;
        output.channels = plugin->render (input.channels, sent, options.align, true);

        if (! kestrum::vst2host::writeWav (options.out, output, error))
        {
            std::cerr << "kestrum-vst2-host: " << error << "\n";
            return 1;
        }

        const auto stats = measure (output.channels);
        std::cout << "rendered " << output.getNumSamples() << " samples at " << rate << " Hz in blocks of "
                  << sent << " (announced " << options.block << "): peak " << stats.peakDb() << " dBFS, RMS "
                  << stats.rmsDb() << " dBFS, crest " << stats.crestDb() << " dB, latency " << plugin->getLatency()
                  << " samples"
                  << (options.align ? " (removed)" : "") << " -> " << options.out << "\n";
    }

    // Done last, so the chunk holds the loaded state, the parameters from the command line and
    // whatever the render changed.
    if (! options.saveState.empty())
    {
        const auto state = plugin->getChunk();

        if (! writeFile (options.saveState, state))
        {
            std::cerr << "kestrum-vst2-host: cannot write " << options.saveState << "\n";
            return 1;
        }

        std::cout << "state: " << state.size() << " bytes -> " << options.saveState << "\n";
    }

    return 0;
}
} // namespace

// Exits with 2 when the command line is wrong, 1 when loading or the command itself fails, and 0
// otherwise.
int main (int argc, char* argv[])
{
    Options options;
    std::string error;

    if (! parse (argc, argv, options, error))
    {
        std::cerr << "kestrum-vst2-host: " << error << "\n\n" << usage;
        return 2;
    }

    // Answered before the effect is loaded, so help works without a module.
    if (options.command == "help")
    {
        std::cout << usage;
        return 0;
    }

    // The parser accepts whatever word comes first; it is checked here, still before the module is
    // opened.
    if (options.command != "info" && options.command != "check" && options.command != "render")
    {
        std::cerr << "kestrum-vst2-host: unknown command " << options.command << "\n\n" << usage;
        return 2;
    }

    auto plugin = Vst2Plugin::load (options.plugin, error);

    if (plugin == nullptr)
    {
        std::cerr << "kestrum-vst2-host: " << error << "\n";
        return 1;
    }

    // The runner takes ownership, so the effect is destroyed when it finishes and before the
    // process leaves main.
    return options.command == "check" ? runCheck (std::move (plugin), options)
                                      : runInfoOrRender (std::move (plugin), options);
}
