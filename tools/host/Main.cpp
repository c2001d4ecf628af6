// kestrum-host: loads a VST3 plug-in and answers for it as a host would, from the command line.

#include "tools/demo/Demo.h"
#include "tools/host/AudioFiles.h"
#include "tools/host/EditorWindow.h"
#include "tools/host/HostSession.h"

#include <functional>
#include <iostream>

#include <sys/resource.h>

namespace
{
using kestrum::host::HostSession;

// Kept as a raw string so that it prints exactly as laid out here. run sends it to stdout for help
// and to stderr after a command-line mistake. Nothing ties it to parse, so a new option has to be
// added in both places.
constexpr const char* usage = R"(Usage: kestrum-host [COMMAND] [OPTIONS]

Loads a VST3 plug-in in-process through the framework's plug-in hosting.

Commands:
  info          identity, buses, accepted layouts, latency, tail and parameters (the default)
  render        runs a WAV file through the plug-in: --in FILE --out FILE
  editor        opens the plug-in's editor in a window (needs an X display)
  demo          renders a synthesised drum loop at Punch -100 %, 0 % (the default) and 100 % and prints
                peak, RMS, crest factor and latency of each output

Options:
  --plugin PATH       the VST3 bundle (default: $KESTRUM_VST3, else the one this build made)
  --rate HZ           sample rate (render: the input file's; otherwise 48000)
  --block N           block size (default 512)
  --offline           process as an offline render
  --set ID=VALUE      set a parameter by id to a normalised value 0..1 (repeatable)
  --set-text ID=TEXT  set a parameter by id from a value text, as the plug-in reads it (repeatable)
  --load-state FILE   give the plug-in the state in FILE first
  --save-state FILE   write the plug-in's state to FILE when the command has run
  --in FILE           render: the input WAV (mono or stereo)
  --out FILE|DIR      render: the output WAV; demo: the output folder (default ./kestrum-demo)
  --align             render: remove the plug-in's latency so that the output lines up
  --bits 16|24|32     render: output sample format (default 32, floating point)
  --png FILE          editor: write a screenshot of the editor
  --hold SECONDS      editor: keep the window open so that another tool can drive it, then
                      list the parameters again
  --release FILE      editor: end the hold early once FILE exists (the driving tool is done)
  --idle-cost         editor: print the CPU time the process took during the hold, no audio
                      running, as a share of one core; then hold as long again with an empty
                      window of the editor's size in its place, and print the difference
  --png-after FILE    editor: a second screenshot, taken after the hold
  --view-at-least WxH editor: embed the plug-in's view by hand and keep it at least this large,
                      as a host whose window has a minimum size does, telling the plug-in so
                      through the view's onSize
  --help              this text

State files hold the plug-in's own state, as its VST2 module hands it out as a chunk, so
kestrum-vst2-host reads and writes the same files.
Parameter ids are the plug-in's own (e.g. KesmPunch); the format's numeric ids work as well.
)";

// What parse read from the command line; run and the command functions only read it. A file option
// that was not given stays equal to juce::File(), and that comparison is how the rest of the code
// tells.
struct Options
{
    juce::String command = "info";
    juce::File plugin;
    // Zero stands for "not given": runRender then takes the input file's rate and run takes 48000.
    // A negative rate ends up the same way, since both test for greater than zero.
    double rate = 0.0;
    int block = 512;
    bool offline = false;
    // Ids mapped to values, kept apart because --set values are read as numbers and --set-text
    // values go to the plug-in as text. Setting an id again replaces its value.
    juce::StringPairArray sets, setTexts;
    // The ids of both kinds in command-line order, which the two maps above cannot give once they
    // are separate.
    juce::StringArray setOrder;
    juce::File loadState, saveState, in, out, png, pngAfter;
    bool align = false;
    int bits = 32;
    double hold = 0.0;
    juce::File release;
    bool idleCost = false;
    // Stays at 0, 0 unless --view-at-least is given. parse refuses a size that is not positive in
    // both directions, so testing x alone is enough later.
    juce::Point<int> minimumView;
};

// The environment variable wins over the path built in at compile time; a variable that is set but
// empty counts as unset.
juce::File defaultPlugin()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("KESTRUM_VST3", {});

    if (fromEnvironment.isNotEmpty())
        return juce::File (fromEnvironment);

#ifdef KESTRUM_DEFAULT_VST3
    return HostSession::findBundle (juce::File (KESTRUM_DEFAULT_VST3));
#else
    // With no path built in, the plug-in has to come from --plugin or the environment.
    return {};
#endif
}

// Returns true when the whole line was understood. The error must be empty on entry, as both the
// loop condition and the result test it.
bool parse (const juce::StringArray& args, Options& options, juce::String& error)
{
    // Set before the loop so that --plugin can override it.
    options.plugin = defaultPlugin();

    // Returns the argument after an option and moves the caller's index onto it, so that the
    // loop's own increment steps past it. With "--block 256" at 0 and 1, i becomes 1 here and 2 in
    // the loop. Whatever follows is taken as the value, even if it starts with a dash.
    auto value = [&] (int& i) -> juce::String
    {
        if (i + 1 >= args.size())
        {
            error = args[i] + " needs a value";
            return {};
        }

        return args[++i];
    };

    // Resolves relative paths against the folder the host was started from; an absolute path is
    // kept as it is.
    auto file = [&] (int& i) { return juce::File::getCurrentWorkingDirectory().getChildFile (value (i)); };

    // Stops at the first error, so that a later argument cannot replace its message.
    for (int i = 0; i < args.size() && error.isEmpty(); ++i)
    {
        // Stays bound to the option itself when value moves i on, so the messages below still name
        // the option and not its value.
        const auto& arg = args[i];

        // Help does not end the parsing: "--help --block 0" still fails on the block size. A bare
        // word is the command only in first place; anywhere else it falls through to the unknown
        // argument error.
        if (arg == "--help" || arg == "-h")
            options.command = "help";
        else if (! arg.startsWith ("-") && i == 0)
            options.command = arg;
        else if (arg == "--plugin")
            options.plugin = file (i);
        else if (arg == "--rate")
            options.rate = value (i).getDoubleValue();
        else if (arg == "--block")
            options.block = value (i).getIntValue();
        else if (arg == "--offline")
            options.offline = true;
        else if (arg == "--set" || arg == "--set-text")
        {
            const auto assignment = value (i);

            // A missing value also lands here, as value then returned an empty string, and this
            // message replaces the one it set. The entry is still recorded below, but parse fails
            // and run exits before using it.
            if (! assignment.contains ("="))
                error = arg + " needs ID=VALUE";

            // Splits at the first "=" only, so a value text may contain more of them: "A=b=c"
            // gives the id "A" and the value "b=c".
            const auto id = assignment.upToFirstOccurrenceOf ("=", false, false);
            (arg == "--set" ? options.sets : options.setTexts).set (id, assignment.fromFirstOccurrenceOf ("=", false, false));
            options.setOrder.add (id);
        }
        else if (arg == "--load-state")
            options.loadState = file (i);
        else if (arg == "--save-state")
            options.saveState = file (i);
        else if (arg == "--in")
            options.in = file (i);
        else if (arg == "--out")
            options.out = file (i);
        else if (arg == "--align")
            options.align = true;
        else if (arg == "--bits")
            options.bits = value (i).getIntValue();
        else if (arg == "--png")
            options.png = file (i);
        else if (arg == "--png-after")
            options.pngAfter = file (i);
        else if (arg == "--hold")
            options.hold = value (i).getDoubleValue();
        else if (arg == "--release")
            options.release = file (i);
        else if (arg == "--idle-cost")
            options.idleCost = true;
        else if (arg == "--view-at-least")
        {
            // The "x" is matched in either case. For "800x600" the halves read 800 and 600; for
            // "800" the second half is empty and reads 0, which the check below refuses.
            const auto size = value (i);
            options.minimumView = { size.upToFirstOccurrenceOf ("x", false, true).getIntValue(),
                                    size.fromFirstOccurrenceOf ("x", false, true).getIntValue() };

            if (options.minimumView.x <= 0 || options.minimumView.y <= 0)
                error = "--view-at-least needs WIDTHxHEIGHT";
        }
        else
            error = "unknown argument " + arg;
    }

    // Text without a number reads as 0, so "--block abc" is caught here as well. These range
    // checks run only without an earlier error, to keep the first message.
    if (error.isEmpty() && options.block <= 0)
        error = "--block needs a positive size";

    if (error.isEmpty() && options.bits != 16 && options.bits != 24 && options.bits != 32)
        error = "--bits takes 16, 24 or 32";

    return error.isEmpty();
}

// Gives short, fixed names to the three layouts that printIdentity asks about; other layouts use
// the framework's own description.
juce::String layoutName (const juce::AudioChannelSet& set)
{
    if (set == juce::AudioChannelSet::mono())
        return "mono";

    if (set == juce::AudioChannelSet::stereo())
        return "stereo";

    if (set == juce::AudioChannelSet::create5point1())
        return "5.1";

    return set.getDescription();
}

// Asks the session for the values at the time of the call, so the list after an editor hold shows
// what changed meanwhile. Padding never shortens: an id longer than 20 characters just pushes its
// line to the right.
void printParameters (const HostSession& session)
{
    const auto parameters = session.getParameters();
    std::cout << "parameters: " << parameters.size() << "\n";

    for (const auto& p : parameters)
        std::cout << "  " << juce::String (p.index).paddedLeft (' ', 3) << "  " << p.id.paddedRight (' ', 20) << "  "
                  << ("\"" + p.name + "\"").paddedRight (' ', 20) << "  default " << juce::String (p.defaultValue, 4)
                  << " (" << p.defaultText << ")  value " << juce::String (p.value, 4) << " (" << p.valueText << ")"
                  << (p.group.isNotEmpty() ? "  group \"" + p.group + "\"" : juce::String()) << "\n";
}

// Leaves the session prepared. Settings from the command line have been applied by now, so the
// listed values include them.
void printIdentity (HostSession& session, double rate, int block, bool offline)
{
    const auto& d = session.getDescription();
    auto& instance = session.getInstance();

    std::cout << "name: " << d.name << "\n"
              << "vendor: " << d.manufacturerName << "\n"
              << "version: " << d.version << "\n"
              << "category: " << d.category << "\n"
              << "format: " << d.pluginFormatName << "\n"
              << "file: " << d.fileOrIdentifier << "\n"
              << "instrument: " << (d.isInstrument ? "yes" : "no") << "\n"
              << "midi: input " << (instance.acceptsMidi() ? "yes" : "no") << ", output "
              << (instance.producesMidi() ? "yes" : "no") << ", midi effect " << (instance.isMidiEffect() ? "yes" : "no")
              << "\n";

    for (const auto isInput : { true, false })
    {
        for (int i = 0; i < instance.getBusCount (isInput); ++i)
        {
            // The layout shown is the bus's default, not the one currently set.
            const auto* bus = instance.getBus (isInput, i);
            std::cout << (isInput ? "input bus " : "output bus ") << i << ": \"" << bus->getName() << "\" "
                      << layoutName (bus->getDefaultLayout()) << (bus->isEnabledByDefault() ? ", enabled" : ", disabled")
                      << "\n";
        }
    }

    // Each of the three is tried as input against each as output, nine pairs in all, so that
    // unequal pairs such as mono->stereo are asked too.
    const juce::AudioChannelSet sets[] { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(),
                                         juce::AudioChannelSet::create5point1() };
    std::cout << "layouts:";

    for (const auto& in : sets)
        for (const auto& out : sets)
            std::cout << " " << layoutName (in) << "->" << layoutName (out) << " "
                      << (session.supportsLayout (in, out) ? "yes" : "no");

    std::cout << "\n";

    // Has to come after the layout questions: supportsLayout releases a prepared plug-in, which
    // would undo this before the latency is read.
    session.prepare (rate, block, offline);
    std::cout << "latency: " << session.getLatency() << " samples at " << rate << " Hz\n"
              << "tail: " << instance.getTailLengthSeconds() << " s\n"
              << "programs: " << instance.getNumPrograms() << ", current " << instance.getCurrentProgram() << "\n";
    printParameters (session);
}

bool writePng (const juce::Image& image, const juce::File& file, juce::String& error)
{
    // The framework's file stream opens an existing file at its end, so without this the new
    // picture would be appended to the old one.
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (image.isNull() || ! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    return true;
}

/** CPU time of this process so far, user and system, in seconds. */
double processCpuSeconds()
{
    // Covers all threads of the process, so audio or helper threads count along with the message
    // thread.
    rusage self {};
    getrusage (RUSAGE_SELF, &self);
    // Joins whole seconds and microseconds: 2 s and 500000 us give 2.5.
    auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (self.ru_utime) + seconds (self.ru_stime);
}

} // namespace

namespace juce
{
// The framework's own step of its dispatch loop (runDispatchLoop is these steps until quit).
// The hold runs it by hand so that it can run more than once: a quit ends runDispatchLoop for
// good, and the timed loop polls every millisecond, which would cost more than the editor.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** Runs the message loop for the hold, or until the release file appears, waiting for events
    as a host's loop does. Returns the CPU time that the whole process took meanwhile as a
    share of one core. */
double hold (const Options& options)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto cpuAtStart = processCpuSeconds();
    // The clock counts milliseconds and the option seconds, so a hold of 2.5 ends 2500 after the
    // start.
    const auto end = start + options.hold * 1000.0;
    // Written by the timer callback and read by the loop below. Both run on the message thread, so
    // it needs no locking.
    bool over = false;

    // Wakes the loop now and then to look at the clock and the release file.
    struct Watch : juce::Timer
    {
        // Must be filled before the loop dispatches a timer message, since calling an empty
        // std::function throws.
        std::function<void()> check;
        void timerCallback() override { check(); }
    } watch;

    // Captures this function's locals by reference, which holds because the timer is stopped
    // before they go.
    watch.check = [&]
    {
        over = juce::Time::getMillisecondCounterHiRes() >= end
               || (options.release != juce::File() && options.release.exists());
    };

    // Ten checks a second cost little, and the hold overruns by roughly one interval at most.
    watch.startTimer (100);

    // False makes each step sleep until a message arrives. Without the timer's messages an idle
    // loop could sleep past the end of the hold.
    while (! over)
        juce::dispatchNextMessageOnSystemQueue (false);

    watch.stopTimer();
    // Measured, not taken from the option, because the release file can end the hold early and the
    // timer can end it late.
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    // 0.05 s of CPU time over 5 s gives 0.01, which percent shows as 1.00 %. Several busy threads
    // can bring it above 1. The lower bound keeps a very short hold from dividing by zero.
    return (processCpuSeconds() - cpuAtStart) / juce::jmax (wall, 1.0e-3);
}

juce::String percent (double share) { return juce::String (100.0 * share, 2) + " %"; }

// How long a window may take to show: on a busy machine the window manager may place and
// size it late, and the tests that drive this host wait as long.
constexpr int shownWithin = 60000;

// Needs the message thread, as it opens windows and runs the message loop through hold. A failure
// at any step returns false and skips the rest.
bool runEditor (HostSession& session, const Options& options, double rate, juce::String& error)
{
    session.prepare (rate, options.block, options.offline);
    auto window = options.minimumView.x > 0
                      ? kestrum::host::EditorWindow::openView (session.getInstance(),
                                                               HostSession::findBundle (session.getDescription().fileOrIdentifier),
                                                               { 100, 100 }, options.minimumView, error)
                      : kestrum::host::EditorWindow::open (session.getInstance(), { 100, 100 }, error);

    if (window == nullptr)
        return false;

    if (! window->waitUntilShown (shownWithin))
    {
        error = "the editor did not appear on the screen";
        return false;
    }

    // Printed for a tool that drives the window from outside; std::endl flushes it, so that a tool
    // reading through a pipe has the position before the hold begins.
    const auto area = window->getScreenArea();
    std::cout << "editor: x " << area.getX() << ", y " << area.getY() << ", width " << area.getWidth() << ", height "
              << area.getHeight() << ", window 0x" << juce::String::toHexString (static_cast<juce::int64> (window->getNativeWindow()))
              << std::endl;

    // The window is captured only when a screenshot was asked for.
    if (options.png != juce::File() && ! writePng (window->capture (error), options.png, error))
        return false;

    // The second screenshot, the second parameter list and the idle cost all belong to the hold
    // and do nothing without a positive --hold.
    if (options.hold > 0.0)
    {
        std::cout << "holding the window open for " << options.hold << " s" << std::endl;
        const auto withEditor = hold (options);

        if (options.pngAfter != juce::File() && ! writePng (window->capture (error), options.pngAfter, error))
            return false;

        printParameters (session);

        if (options.idleCost)
        {
            // The same hold with an empty window of the editor's size in its place: what is
            // left over is what the open editor itself costs.
            const auto size = window->getContentSize();
            // Closes the editor before the empty window opens, so that the second hold does not
            // include its cost. The size had to be read first, while the window still existed.
            window.reset();
            window = kestrum::host::EditorWindow::openEmpty (size, { 100, 100 }, error);

            if (window == nullptr || ! window->waitUntilShown (shownWithin))
            {
                error = "the empty window did not appear on the screen";
                return false;
            }

            const auto hostAlone = hold (options);
            // Both figures are shares of a core, so holds of slightly different length still
            // compare: 3.20 % with the editor and 1.10 % without give 2.10 %. Noise can make a
            // small difference negative.
            std::cout << "idle cost: " << percent (withEditor) << " of one core with the editor open, "
                      << percent (hostAlone) << " with an empty window in its place; the open editor adds "
                      << percent (withEditor - hostAlone) << std::endl;
        }
    }

    return true;
}

// The file is read first, because its channel count decides the layout and its rate is the default
// for processing.
bool runRender (HostSession& session, const Options& options, juce::String& error)
{
    if (options.in == juce::File() || options.out == juce::File())
    {
        error = "render needs --in FILE and --out FILE";
        return false;
    }

    juce::AudioBuffer<float> input;
    double fileRate = 0.0;

    if (! kestrum::host::audiofiles::read (options.in, input, fileRate, error))
        return false;

    // Any other channel count gives an empty set, which counts as disabled, so the check below
    // refuses it without asking the plug-in.
    const auto set = input.getNumChannels() == 1 ? juce::AudioChannelSet::mono()
                     : input.getNumChannels() == 2 ? juce::AudioChannelSet::stereo()
                                                   : juce::AudioChannelSet();

    if (set.isDisabled() || ! session.setLayout (set, set))
    {
        error = "the plug-in does not take " + juce::String (input.getNumChannels()) + " channels";
        return false;
    }

    // Nothing is resampled here. With --rate 48000 a 44100 Hz file keeps its samples and is
    // processed and written as 48000 Hz, so one second of it plays in about 0.92 s.
    const auto rate = options.rate > 0.0 ? options.rate : fileRate;
    // Comes after setLayout, which releases a prepared plug-in. Left to itself, render would
    // prepare only for a block size, as it takes neither a rate nor the offline flag.
    session.prepare (rate, options.block, options.offline);
    const auto output = session.render (input, options.block, options.align);

    if (! kestrum::host::audiofiles::write (options.out, output, rate, options.bits, error))
        return false;

    std::cout << "rendered " << output.getNumSamples() << " samples, " << output.getNumChannels() << " channels at "
              << rate << " Hz in blocks of " << options.block << ", latency " << session.getLatency() << " samples"
              << (options.align ? " (removed)" : "") << " -> " << options.out.getFullPathName() << "\n";
    return true;
}

// Loads the state before setting parameters, so that --set and --set-text override what the state
// holds. It stops at the first id that fails; settings made before it remain.
bool applySettings (HostSession& session, const Options& options, juce::String& error)
{
    if (options.loadState != juce::File())
    {
        juce::MemoryBlock state;

        if (! options.loadState.loadFileAsData (state))
        {
            error = "cannot read " + options.loadState.getFullPathName();
            return false;
        }

        // Returns no result, so a state that the plug-in does not accept raises no error here.
        session.setPluginState (state.getData(), state.getSize());
    }

    // An id given twice is visited twice, both times with its last value: "--set A=0.2 --set
    // A=0.8" sets 0.8 twice.
    for (const auto& id : options.setOrder)
    {
        const auto isText = options.setTexts.containsKey (id);
        // Text without a number reads as 0 for --set, and the range 0..1 is not checked here.
        const auto ok = isText ? session.setParameterText (id, options.setTexts[id])
                               : session.setParameter (id, options.sets[id].getFloatValue());

        if (! ok)
        {
            error = "the plug-in has no parameter " + id;
            return false;
        }
    }

    return true;
}

// Returns the exit code: 2 for a mistake on the command line, with the usage text, 1 when loading
// or the command fails, and 0 otherwise.
int run (const juce::StringArray& args)
{
    Options options;
    juce::String error;

    if (! parse (args, options, error))
    {
        std::cerr << "kestrum-host: " << error << "\n\n" << usage;
        return 2;
    }

    // Answered before anything is loaded, so help works without a plug-in. The bare word "help" as
    // first argument gets here too.
    if (options.command == "help")
    {
        std::cout << usage;
        return 0;
    }

    // Has to match the branches below: a command listed only here would load the plug-in, do
    // nothing and report success.
    const juce::StringArray commands { "info", "render", "editor", "demo" };

    if (! commands.contains (options.command))
    {
        std::cerr << "kestrum-host: unknown command " << options.command << "\n\n" << usage;
        return 2;
    }

    // For render this rate serves only for loading; runRender prepares again with the rate it
    // picks.
    const auto rate = options.rate > 0.0 ? options.rate : 48000.0;
    auto session = HostSession::load (options.plugin, error, rate, options.block);

    if (session == nullptr)
    {
        std::cerr << "kestrum-host: " << error << "\n";
        return 1;
    }

    // Runs for every command, so "info" with --set lists the changed values.
    auto ok = applySettings (*session, options, error);

    if (ok)
    {
        if (options.command == "info")
        {
            printIdentity (*session, rate, options.block, options.offline);
        }
        else if (options.command == "render")
        {
            ok = runRender (*session, options, error);
        }
        else if (options.command == "editor")
        {
            ok = runEditor (*session, options, rate, error);
        }
        else if (options.command == "demo")
        {
            kestrum::tools::Demo::Options demo;
            demo.outputFolder = options.out != juce::File() ? options.out
                                                            : juce::File::getCurrentWorkingDirectory().getChildFile ("kestrum-demo");
            demo.blockSize = options.block;
            demo.sampleRate = rate;
            juce::String log;
            // Anything other than four results counts as a failure. The log is printed before that
            // is acted on, so an incomplete run still shows how far it came.
            ok = kestrum::tools::Demo::run (*session, demo, log).size() == 4;
            std::cout << log;

            if (! ok)
                error = "the demo did not complete";
        }
    }

    // Taken after the command, so it includes changes made in the editor during a hold. After a
    // failure it is skipped, and an existing file stays untouched.
    if (ok && options.saveState != juce::File())
    {
        const auto state = session->getPluginState();

        // An empty state is still a file: the framework's replaceWithData would delete it.
        options.saveState.deleteFile();
        // Opening the stream creates the file, so an empty state leaves a file of zero bytes.
        juce::FileOutputStream stream (options.saveState);

        // An empty block may have no data pointer to hand over, so write is called only when there
        // are bytes.
        if (! stream.openedOk() || (state.getSize() > 0 && ! stream.write (state.getData(), state.getSize())))
        {
            error = "cannot write " + options.saveState.getFullPathName();
            ok = false;
        }
        else
        {
            std::cout << "state: " << state.getSize() << " bytes -> " << options.saveState.getFullPathName() << "\n";
        }
    }

    if (! ok)
        std::cerr << "kestrum-host: " << error << "\n";

    return ok ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    // Sets up the framework's message loop on this thread. It must outlive the session and the
    // windows, which run destroys before it returns.
    juce::ScopedJuceInitialiser_GUI framework;
    juce::StringArray args;

    // Skips the program name, so that the command is at index 0, where parse looks for it. Reading
    // the arguments as UTF-8 keeps file names with non-ASCII characters intact.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return run (args);
}
