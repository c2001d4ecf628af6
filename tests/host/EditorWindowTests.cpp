// The plug-in's editor in a real window on the display (label "gui").

#include "tests/host/HostTestSupport.h"

#include "tools/host/EditorWindow.h"

namespace
{
using namespace kestrum::hosttest;

constexpr int shownWithin = 60000;

TEST (EditorWindow, ShowsTheEditorAndCanBeOpenedAgain)
{
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);
    session->prepare (48000.0, 512);

    // Open, look, close, twice: an editor must survive being re-created for the same instance.
    for (int round = 0; round < 2; ++round)
    {
        juce::String error;
        auto window = kestrum::host::EditorWindow::open (session->getInstance(), { 100, 100 }, error);
        ASSERT_NE (window, nullptr) << error;
        ASSERT_TRUE (window->waitUntilShown (shownWithin)) << "round " << round;

        const auto image = window->capture (error);
        ASSERT_TRUE (image.isValid()) << error;
        EXPECT_EQ (image.getWidth(), window->getEditor().getWidth());
        EXPECT_EQ (image.getHeight(), window->getEditor().getHeight());

        if (publishesParameters (*session))
        {
            // At the default GUI size of 100 %.
            EXPECT_EQ (image.getWidth(), 383);
            EXPECT_EQ (image.getHeight(), 444);
        }
    }

    EXPECT_EQ (session->getInstance().getActiveEditor(), nullptr);
}

TEST (EditorWindow, AViewWhoseWindowIsGivenAnotherSizeGetsItsOwnBack)
{
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);
    session->prepare (48000.0, 512);

    juce::String error;
    auto window = kestrum::host::EditorWindow::openView (session->getInstance(), vst3Module(), { 100, 100 }, { 419, 1 }, error);
    ASSERT_NE (window, nullptr) << error;

    // As a window manager that is still starting may do: another size forced on the window
    // that holds the view, before it is shown.
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i);
            reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()) == window->getNativeWindow())
            peer->getComponent().setSize (419, 10);

    ASSERT_TRUE (window->waitUntilShown (shownWithin));
    EXPECT_EQ (window->getContentSize().x, 419);
    EXPECT_EQ (window->getContentSize().y, window->getScreenArea().getHeight());
    EXPECT_GT (window->getContentSize().y, 100);
}

TEST (EditorWindow, CommandLineWritesTheScreenshotAndTellsWhereTheWindowIs)
{
    TempFolder folder;
    const auto png = folder / "editor.png";
    const auto run = runProgram (hostProgram(), { "editor", "--plugin", vst3Module().getFullPathName(), "--png",
                                                  png.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // "editor: x 100, y 100, width 383, height 444, window 0x..."
    juce::String line;

    for (const auto& l : juce::StringArray::fromLines (run.output))
        if (l.startsWith ("editor: "))
            line = l;

    ASSERT_TRUE (line.isNotEmpty()) << run.output;
    const auto width = line.fromFirstOccurrenceOf ("width ", false, false).getIntValue();
    const auto height = line.fromFirstOccurrenceOf ("height ", false, false).getIntValue();
    EXPECT_GE (line.fromFirstOccurrenceOf ("x ", false, false).getIntValue(), 0);
    EXPECT_TRUE (line.contains ("window 0x")) << line;

    const auto image = juce::ImageFileFormat::loadFrom (png);
    ASSERT_TRUE (image.isValid()) << png.getFullPathName();
    EXPECT_EQ (image.getWidth(), width);
    EXPECT_EQ (image.getHeight(), height);

    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);

    if (! publishesParameters (*session))
        return; // the editor has nothing to show yet

    // A real picture, not a blank window.
    const auto first = image.getPixelAt (0, 0);
    auto varied = false;

    for (int y = 0; y < image.getHeight() && ! varied; y += 3)
        for (int x = 0; x < image.getWidth() && ! varied; x += 3)
            varied = image.getPixelAt (x, y) != first;

    EXPECT_TRUE (varied);
}
} // namespace
