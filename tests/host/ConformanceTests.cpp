// What plug-in validators check of a plug-in, asked of the built modules: state restored byte
// for byte, parameters fuzzed from two threads, blocks of every size, long silence, mono and
// stereo, and the editor opened under running audio (suite ConformanceWithEditor, label "gui").

#include "tests/host/HostTestSupport.h"

#include "tools/host/AudioFiles.h"
#include "tools/host/EditorWindow.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
using namespace kestrum::hosttest;
using kestrum::host::HostSession;

constexpr double rate = 48000.0;
constexpr int preparedSize = 512;

// The clipper holds the oversampled signal within 1; the down-sampling filters may overshoot
// that at the host's rate, but stay below 2.
constexpr float clipperBound = 2.0f;

// The top of the output volume's range, +15 dB, comes after the clipper.
const float loudestOutputGain = juce::Decibels::decibelsToGain (15.0f);

/** What the output held: samples that are not numbers, subnormal samples, the peak. */
struct OutputScan
{
    int nonFinite = 0;
    int subnormal = 0;
    float peak = 0.0f;

    /** Takes in the block from sample start on. */
    void add (const juce::AudioBuffer<float>& block, int start = 0)
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
        {
            for (int i = start; i < block.getNumSamples(); ++i)
            {
                const auto x = block.getSample (c, i);

                if (! std::isfinite (x))
                    ++nonFinite;
                else if (std::fpclassify (x) == FP_SUBNORMAL)
                    ++subnormal;
                else
                    peak = juce::jmax (peak, std::abs (x));
            }
        }
    }
};

juce::AudioChannelSet layoutFor (int channels)
{
    return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}

/** A fresh instance in the layout of the given channel count, prepared as a host prepares it. */
std::unique_ptr<HostSession> preparedPlugin (int channels, int maximumBlockSize = preparedSize)
{
    auto session = loadPlugin (rate, maximumBlockSize);

    if (session != nullptr)
    {
        EXPECT_TRUE (session->setLayout (layoutFor (channels), layoutFor (channels)));
        session->prepare (rate, maximumBlockSize);
    }

    return session;
}

/** The demo's drum loop at full scale, in the given number of channels. */
juce::AudioBuffer<float> fullScaleLoop (int channels, double seconds, double sampleRate = rate)
{
    const auto loop = drumLoop (sampleRate, seconds);
    juce::AudioBuffer<float> result (channels, loop.getNumSamples());

    for (int c = 0; c < channels; ++c)
        result.copyFrom (c, 0, loop, c, 0, loop.getNumSamples());

    result.applyGain (1.0f / juce::jmax (1.0e-6f, result.getMagnitude (0, result.getNumSamples())));
    return result;
}

using HeldParameters = std::vector<const juce::AudioProcessorParameter*>;

/** Every parameter the host sees, the wrapper's bypass among them, to a random value; the held
    ones keep theirs. From the audio thread as automation (setValue), from the message thread
    as a host's own controls (setValueNotifyingHost). */
void setEveryParameterAtRandom (HostSession& session, juce::Random& random, bool fromMessageThread,
                                const HeldParameters& held = {})
{
    for (auto* parameter : session.getInstance().getParameters())
    {
        if (std::find (held.begin(), held.end(), parameter) != held.end())
            continue;

        if (fromMessageThread)
            parameter->setValueNotifyingHost (random.nextFloat());
        else
            parameter->setValue (random.nextFloat());
    }
}

/** The plug-in's own parameters to random values, from the message thread. */
void moveOwnParametersAtRandom (HostSession& session, juce::int64 seed)
{
    juce::Random random (seed);

    for (const auto& p : ownParameters (session))
        session.findParameter (p.formatId)->setValueNotifyingHost (random.nextFloat());
}

/** Every parameter's value as the plug-in acts on it: a stepped parameter on its step. (A
    value between steps stays where the host put it, until a restore moves it to another step.) */
std::vector<float> parameterValues (const HostSession& session)
{
    std::vector<float> values;

    for (const auto& p : session.getParameters())
    {
        const auto* parameter = session.findParameter (p.formatId);
        const auto intervals = static_cast<float> (parameter->getNumSteps() - 1);
        values.push_back (parameter->isDiscrete() && intervals >= 1.0f ? std::round (p.value * intervals) / intervals
                                                                        : p.value);
    }

    return values;
}

/** Values agree to what a trip through the parameters' own units leaves of them. */
::testing::AssertionResult sameValues (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " values against " << b.size();

    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs (a[i] - b[i]) > 1.0e-6f)
            return ::testing::AssertionFailure() << "parameter " << i << ": " << a[i] << " against " << b[i];

    return ::testing::AssertionSuccess();
}

/** Plays the host's audio thread: runs the input through the plug-in in sub-blocks on a thread
    of its own, once or over and over until stopped, with every parameter set at random before
    each sub-block when asked. In real time it waits for each block's time to come, as an audio
    device makes a host wait; otherwise it runs as fast as it can. */
class AudioThread
{
public:
    struct Settings
    {
        int subBlockSize = preparedSize;
        bool automate = false;
        bool repeat = false;
        bool realTime = false;
        HeldParameters held;
        juce::int64 seed = 1;
    };

    AudioThread (HostSession& sessionToPlay, const juce::AudioBuffer<float>& signal, Settings settingsToUse)
        : session (sessionToPlay), input (signal), settings (settingsToUse), thread ([this] { run(); })
    {
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        keepRunning = false;

        if (thread.joinable())
            thread.join();
    }

    bool hasFinished() const { return finished; }
    int getSubBlocks() const { return subBlocks; }
    /** Read only once stopped. */
    const OutputScan& getScan() const { return scan; }

private:
    void run()
    {
        juce::Random random (settings.seed);
        const auto channels = input.getNumChannels();
        juce::AudioBuffer<float> block (channels, settings.subBlockSize);
        const auto began = std::chrono::steady_clock::now();
        juce::int64 played = 0;

        do
        {
            for (int start = 0; start < input.getNumSamples() && keepRunning; start += settings.subBlockSize)
            {
                const auto length = juce::jmin (settings.subBlockSize, input.getNumSamples() - start);
                block.setSize (channels, length, false, false, true);

                for (int c = 0; c < channels; ++c)
                    block.copyFrom (c, 0, input, c, start, length);

                if (settings.automate)
                    setEveryParameterAtRandom (session, random, false, settings.held);

                session.process (block);
                scan.add (block);
                ++subBlocks;
                played += length;

                if (settings.realTime)
                    std::this_thread::sleep_until (began + std::chrono::duration<double> (static_cast<double> (played) / rate));
            }
        } while (settings.repeat && keepRunning);

        finished = true;
    }

    HostSession& session;
    const juce::AudioBuffer<float>& input;
    const Settings settings;
    std::atomic<bool> keepRunning { true };
    std::atomic<bool> finished { false };
    std::atomic<int> subBlocks { 0 };
    OutputScan scan;
    std::thread thread;
};

//==============================================================================================
TEST (ConformanceState, HostBlobComesBackByteForByte)
{
    auto source = loadPlugin();
    auto destination = loadPlugin();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (destination, nullptr);
    KESTRUM_REQUIRE_PARAMETERS (*source);

    moveOwnParametersAtRandom (*source, 11);
    const auto blob = source->getHostState();
    const auto values = parameterValues (*source);

    // Into a fresh instance, and back into the one that wrote it after every value has moved.
    destination->setHostState (blob);
    EXPECT_EQ (destination->getHostState(), blob);
    EXPECT_TRUE (sameValues (parameterValues (*destination), values));

    moveOwnParametersAtRandom (*source, 12);
    ASSERT_FALSE (sameValues (parameterValues (*source), values));
    source->setHostState (blob);
    EXPECT_EQ (source->getHostState(), blob);
    EXPECT_TRUE (sameValues (parameterValues (*source), values));
}

//==============================================================================================
struct FuzzCase
{
    const char* name;
    std::vector<std::pair<const char*, float>> held; // ids and the normalised values they keep
    float peakBound;
};

class ConformanceFuzz : public ::testing::TestWithParam<FuzzCase> {};

TEST_P (ConformanceFuzz, ParametersFromTwoThreadsLeaveTheOutputSound)
{
    const auto& c = GetParam();
    auto session = preparedPlugin (2);
    ASSERT_NE (session, nullptr);
    KESTRUM_REQUIRE_PARAMETERS (*session);

    HeldParameters held;

    for (const auto& [id, value] : c.held)
    {
        auto* parameter = session->findParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (value);
        held.push_back (parameter);
    }

    // The audio thread sets every parameter before each 32-sample block, while the message
    // thread sets them all as well, as fast as it can, until the audio is through.
    const auto input = fullScaleLoop (2, 4.0);
    AudioThread::Settings settings;
    settings.subBlockSize = 32;
    settings.automate = true;
    settings.held = held;
    AudioThread audio (*session, input, settings);

    juce::Random random (99);
    int rounds = 0;

    while (! audio.hasFinished())
    {
        setEveryParameterAtRandom (*session, random, true, held);
        HostSession::pumpMessages (1);
        ++rounds;
    }

    audio.stop();
    const auto& scan = audio.getScan();

    EXPECT_EQ (audio.getSubBlocks(), input.getNumSamples() / 32);
    EXPECT_GT (rounds, 0);
    EXPECT_EQ (scan.nonFinite, 0);
    EXPECT_EQ (scan.subnormal, 0);
    EXPECT_LT (scan.peak, c.peakBound);
    EXPECT_GT (scan.peak, 0.0f) << "the plug-in gave only silence";
}

INSTANTIATE_TEST_SUITE_P (
    Host, ConformanceFuzz,
    ::testing::Values (FuzzCase { "EveryParameter", {}, clipperBound * loudestOutputGain },
                       FuzzCase { "OutputVolumeAtUnity", { { "GlobalOutputVolume", 0.5f } }, clipperBound },
                       FuzzCase { "InputGainAtTheTopOutputVolumeAtUnity",
                                  { { "InputGain", 1.0f }, { "GlobalOutputVolume", 0.5f } },
                                  clipperBound }),
    [] (const ::testing::TestParamInfo<FuzzCase>& test) { return std::string (test.param.name); });

//==============================================================================================
class ConformanceLayouts : public ::testing::TestWithParam<int> {};

std::string layoutName (const ::testing::TestParamInfo<int>& test)
{
    return test.param == 1 ? "Mono" : "Stereo";
}

TEST_P (ConformanceLayouts, BlockSizeChangingFromBlockToBlockKeepsTheOutput)
{
    const auto channels = GetParam();
    const auto input = fullScaleLoop (channels, 1.0);

    auto reference = preparedPlugin (channels);
    ASSERT_NE (reference, nullptr);
    const auto expected = reference->render (input, preparedSize, false);

    // Sizes at random up to the announced one, empty blocks among them (hosts send those to
    // pass parameter changes without audio).
    auto session = preparedPlugin (channels);
    ASSERT_NE (session, nullptr);
    juce::AudioBuffer<float> output (input);
    juce::Random random (5);
    int emptyBlocks = 0;

    for (int start = 0; start < output.getNumSamples();)
    {
        const auto pick = random.nextInt (8);
        const auto wanted = pick == 0 ? 0 : pick == 1 ? preparedSize : 1 + random.nextInt (preparedSize);
        const auto length = juce::jmin (wanted, output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), channels, start, length);
        session->process (block);
        start += length;
        emptyBlocks += length == 0 ? 1 : 0;
    }

    EXPECT_GT (emptyBlocks, 0);
    ASSERT_TRUE (allFinite (output));
    EXPECT_LT (maxDifference (output, expected), 1.0e-5f);
}

TEST_P (ConformanceLayouts, TheArrangementIsKeptWholeAndOthersAreRefused)
{
    // The arrangement is taken whole, kept, and processed in its own channel count; a refused
    // one leaves it as it was.
    const auto channels = GetParam();
    auto session = preparedPlugin (channels);
    ASSERT_NE (session, nullptr);
    EXPECT_EQ (session->getNumChannels(), channels);

    const auto other = layoutFor (3 - channels);
    EXPECT_FALSE (session->setLayout (layoutFor (channels), other));
    EXPECT_FALSE (session->setLayout (juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1()));
    EXPECT_EQ (session->getInstance().getBusesLayout().getMainInputChannelSet(), layoutFor (channels));
    EXPECT_EQ (session->getInstance().getBusesLayout().getMainOutputChannelSet(), layoutFor (channels));

    session->prepare (rate, preparedSize);
    const auto output = session->render (fullScaleLoop (channels, 0.5), preparedSize, false);
    ASSERT_EQ (output.getNumChannels(), channels);
    EXPECT_TRUE (allFinite (output));
    EXPECT_GT (output.getMagnitude (0, output.getNumSamples()), 0.01f);
}

INSTANTIATE_TEST_SUITE_P (Host, ConformanceLayouts, ::testing::Values (1, 2), layoutName);

struct SilenceCase
{
    const char* name;
    int channels;
    bool loudBefore;
};

class ConformanceSilence : public ::testing::TestWithParam<SilenceCase> {};

TEST_P (ConformanceSilence, TwentySecondsOfSilenceComeOutSilent)
{
    const auto& c = GetParam();
    auto session = preparedPlugin (c.channels);
    ASSERT_NE (session, nullptr);
    KESTRUM_REQUIRE_PARAMETERS (*session);

    if (c.loudBefore)
    {
        // Full punch and gain, so that whatever holds a tail has one to hold.
        session->setParameter ("KesmPunch", 1.0f);
        session->setParameter ("InputGain", 1.0f);
        session->setParameter ("GlobalOutputVolume", 1.0f);
        session->render (fullScaleLoop (c.channels, 2.0), preparedSize, false);
    }

    juce::AudioBuffer<float> silence (c.channels, static_cast<int> (20.0 * rate));
    silence.clear();
    const auto output = session->render (silence, preparedSize, false);

    OutputScan afterOneSecond;
    afterOneSecond.add (output, static_cast<int> (rate));
    EXPECT_EQ (afterOneSecond.nonFinite, 0);
    EXPECT_EQ (afterOneSecond.subnormal, 0);
    EXPECT_LT (afterOneSecond.peak, 1.3e-4f);
}

INSTANTIATE_TEST_SUITE_P (Host, ConformanceSilence,
                          ::testing::Values (SilenceCase { "Mono", 1, false }, SilenceCase { "Stereo", 2, false },
                                             SilenceCase { "MonoAfterLoudInput", 1, true },
                                             SilenceCase { "StereoAfterLoudInput", 2, true }),
                          [] (const ::testing::TestParamInfo<SilenceCase>& test) { return std::string (test.param.name); });

TEST (ConformanceProcessing, EveryRateAndBlockSizeTheHostPreparesFor)
{
    // One instance, prepared again and again as a host's settings change; larger blocks are
    // announced before they are sent, as VST3 requires.
    auto session = preparedPlugin (2);
    ASSERT_NE (session, nullptr);

    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const auto size : { 64, 512, 1024, 8192 })
        {
            session->prepare (sampleRate, size);
            EXPECT_GT (session->getLatency(), 0);

            OutputScan scan;
            scan.add (session->render (fullScaleLoop (2, 0.5, sampleRate), size, false));
            EXPECT_EQ (scan.nonFinite, 0) << sampleRate << " Hz, " << size;
            EXPECT_EQ (scan.subnormal, 0) << sampleRate << " Hz, " << size;
            EXPECT_LT (scan.peak, clipperBound) << sampleRate << " Hz, " << size;
            EXPECT_GT (scan.peak, 0.1f) << sampleRate << " Hz, " << size;
        }
    }
}

//==============================================================================================
// Blocks longer than announced. A VST3 host must not send them: the framework's VST3 wrapper
// copies each block into buffers of the announced size before the plug-in is called, so an
// over-long block overruns them inside the wrapper. The VST2 wrapper hands the host's own
// buffers to the plug-in, so the VST2 module is where the plug-in's side of this is asked.

/** The VST2 host's rendering of the drum loop at full punch, sent in the given block size
    while announcing 512. */
juce::AudioBuffer<float> vst2Render (int sentBlockSize, juce::String& error)
{
    const auto info = runProgram (vst2HostProgram(), { "info", "--plugin", vst2Module().getFullPathName() });

    // "  5  "Punch"  0.5  0 %": the parameter list of the report.
    juce::String punchIndex;

    for (const auto& line : juce::StringArray::fromLines (info.output))
        if (line.startsWith ("  ") && line.contains ("\"Punch\""))
            punchIndex = line.trim().upToFirstOccurrenceOf (" ", false, false);

    if (punchIndex.isEmpty())
    {
        error = "no Punch in the VST2 host's report: " + info.output;
        return {};
    }

    TempFolder folder;
    const auto out = folder / "out.wav";
    const auto run = runProgram (vst2HostProgram(), { "render", "--plugin", vst2Module().getFullPathName(), "--block",
                                                      juce::String (preparedSize), "--process-block",
                                                      juce::String (sentBlockSize), "--param", punchIndex + "=1",
                                                      "--out", out.getFullPathName() });

    juce::AudioBuffer<float> audio;
    double fileRate = 0.0;

    if (run.exitCode != 0)
        error = run.output;
    else
        kestrum::host::audiofiles::read (out, audio, fileRate, error);

    return audio;
}

struct LongBlockCase
{
    const char* name;
    int blockSize;
};

class ConformanceLongBlocks : public ::testing::TestWithParam<LongBlockCase> {};

TEST_P (ConformanceLongBlocks, ThroughTheVst2ModuleSoundAsAnnouncedBlocksDo)
{
    juce::String error;
    const auto expected = vst2Render (preparedSize, error);
    ASSERT_TRUE (error.isEmpty()) << error;
    const auto output = vst2Render (GetParam().blockSize, error);
    ASSERT_TRUE (error.isEmpty()) << error;

    ASSERT_GT (expected.getNumSamples(), 0);
    ASSERT_TRUE (allFinite (output));
    EXPECT_EQ (maxDifference (output, expected), 0.0f);
}

// Eight times the announced size; more than one pass of the module; the whole four-second loop
// in one block, as an offline render may send it.
INSTANTIATE_TEST_SUITE_P (Host, ConformanceLongBlocks,
                          ::testing::Values (LongBlockCase { "EightTimesAnnounced", 8 * preparedSize },
                                             LongBlockCase { "FortyThousand", 40000 },
                                             LongBlockCase { "WholeLoop", 200000 }),
                          [] (const ::testing::TestParamInfo<LongBlockCase>& test) { return std::string (test.param.name); });

//==============================================================================================
// With the editor on the screen (label "gui").

constexpr int shownWithin = 60000;

TEST (ConformanceWithEditor, StateSavedWhileTheEditorIsOpenAndAudioRunsRestoresExactly)
{
    auto session = preparedPlugin (2);
    ASSERT_NE (session, nullptr);
    KESTRUM_REQUIRE_PARAMETERS (*session);
    moveOwnParametersAtRandom (*session, 21);

    juce::String error;
    auto window = kestrum::host::EditorWindow::open (session->getInstance(), { 100, 100 }, error);
    ASSERT_NE (window, nullptr) << error;
    ASSERT_TRUE (window->waitUntilShown (shownWithin));

    const auto input = fullScaleLoop (2, 1.0);
    AudioThread::Settings settings;
    settings.repeat = true;
    settings.realTime = true;
    AudioThread audio (*session, input, settings);

    while (audio.getSubBlocks() < 20)
        HostSession::pumpMessages (5);

    const auto blob = session->getHostState();
    const auto ownState = session->getPluginState();
    const auto values = parameterValues (*session);

    // Neither the editor nor the audio changes the state; restoring it under both changes nothing.
    HostSession::pumpMessages (100);
    EXPECT_EQ (session->getHostState(), blob);
    session->setHostState (blob);
    HostSession::pumpMessages (100);
    EXPECT_EQ (session->getPluginState(), ownState);
    EXPECT_TRUE (sameValues (parameterValues (*session), values));

    audio.stop();
    window.reset();
    EXPECT_EQ (audio.getScan().nonFinite, 0);

    // A fresh instance takes exactly that state.
    auto fresh = loadPlugin();
    ASSERT_NE (fresh, nullptr);
    fresh->setHostState (blob);
    EXPECT_EQ (fresh->getPluginState(), ownState);
    EXPECT_EQ (fresh->getHostState(), blob);
    EXPECT_TRUE (sameValues (parameterValues (*fresh), values));
}

TEST (ConformanceWithEditor, OpensAndClosesFiftyTimesWhileAutomatedAudioRuns)
{
    auto session = preparedPlugin (2);
    ASSERT_NE (session, nullptr);

    const auto input = fullScaleLoop (2, 1.0);
    AudioThread::Settings settings;
    settings.subBlockSize = 32;
    settings.automate = true;
    settings.repeat = true;
    settings.realTime = true;
    AudioThread audio (*session, input, settings);
    juce::Random random (31);

    // The first opening and the last are waited for until the window is on the screen; the others
    // close again while it is still coming up, as fast as a host can. (The picture never
    // settles while every control moves, so the window's being mapped is what is waited for.)
    for (int round = 0; round < 50; ++round)
    {
        juce::String error;
        auto window = kestrum::host::EditorWindow::open (session->getInstance(), { 100, 100 }, error);
        ASSERT_NE (window, nullptr) << "round " << round << ": " << error;

        const auto waitForTheScreen = round == 0 || round == 49;
        auto onScreen = false;

        for (int tries = 0; tries < (waitForTheScreen ? 1000 : 1) && ! onScreen; ++tries)
        {
            setEveryParameterAtRandom (*session, random, true);
            HostSession::pumpMessages (10);
            onScreen = kestrum::host::screen::isViewable (window->getNativeWindow());
        }

        EXPECT_TRUE (onScreen || ! waitForTheScreen) << "round " << round;
    }

    EXPECT_EQ (session->getInstance().getActiveEditor(), nullptr);
    HostSession::pumpMessages (50);
    audio.stop();

    const auto& scan = audio.getScan();
    EXPECT_GT (audio.getSubBlocks(), 0);
    EXPECT_EQ (scan.nonFinite, 0);
    EXPECT_EQ (scan.subnormal, 0);
    EXPECT_LT (scan.peak, clipperBound * loudestOutputGain);
}
} // namespace
