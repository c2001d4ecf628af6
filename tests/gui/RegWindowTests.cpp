#include "gui/editor/RegWindow.h"
#include "tests/gui/support/DialogDriver.h"

using kestrum::test::ModalRun;
using kestrum::test::onScreen;
using kestrum::test::Pointer;
using kestrum::test::pumpUntil;
using kestrum::test::windowOrigin;

namespace
{
struct TestDialog : public RegWindow
{
    TestDialog() : RegWindow (std::make_shared<CustomLookAndFeel>(), "Test dialog")
    {
        setBounds (300, 200, 563, 570);
    }
};

/** Shows the window and waits until the X server has mapped it where it was put. */
bool showAndWait (juce::Component& window)
{
    window.setVisible (true);
    return pumpUntil ([&] { return windowOrigin (window) == window.getScreenPosition(); }, 5000);
}

/** Presses (and holds) the real pointer on the close button, from inside the modal loop. The
    window manager may still be busy with a window that has just appeared, so a press that the
    window never receives is made again after its release. */
void pressCloseButton (TestDialog& dialog)
{
    for (int attempt = 0; attempt < 3 && dialog.isCurrentlyModal (false); ++attempt)
    {
        const auto centre = onScreen (dialog.closeButton, { 21, 21 });
        Pointer::moveTo (centre - juce::Point<int> (2, 0));
        Pointer::moveTo (centre);
        pumpUntil ([&] { return dialog.closeButton.isOver(); });
        Pointer::run ({ "mousedown", "1" });

        if (pumpUntil ([&] { return ! dialog.isCurrentlyModal (false); }, 1000))
            return;

        Pointer::run ({ "mouseup", "1" });
    }
}

/** Presses escape with the dialog active, from inside the modal loop; made again when the key
    went elsewhere because the window manager had not yet handed the focus over. */
void pressEscape (TestDialog& dialog)
{
    const auto id = juce::String ((juce::uint64) (juce::pointer_sized_uint) dialog.getPeer()->getNativeHandle());

    for (int attempt = 0; attempt < 3 && dialog.isCurrentlyModal (false); ++attempt)
    {
        Pointer::run ({ "windowactivate", "--sync", id });
        pumpUntil ([&] { return dialog.getPeer()->isFocused(); });
        Pointer::run ({ "key", "Escape" });

        if (pumpUntil ([&] { return ! dialog.isCurrentlyModal (false); }, 1000))
            return;
    }
}

float alphaAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getFloatAlpha(); }
} // namespace

TEST (RegWindow, ChildrenSitInTheTopLeftCornerOfTheContentArea)
{
    TestDialog dialog;

    EXPECT_EQ (dialog.getName(), "Test dialog");
    EXPECT_EQ (dialog.getTitleBarHeight(), 0);
    EXPECT_EQ (&dialog.getLookAndFeel(), dialog.sharedLookAndFeel.get());
    EXPECT_EQ (dialog.getBackgroundColour(), dialog.sharedLookAndFeel->backgroundColour);
    EXPECT_TRUE (dialog.isAlwaysOnTop());
    EXPECT_EQ (dialog.getContentComponent(), &dialog.contentArea);

    EXPECT_EQ (dialog.closeButton.getParentComponent(), &dialog.contentArea);
    EXPECT_EQ (dialog.closeButton.getName(), "CloseButton");
    EXPECT_EQ (dialog.closeButton.getBounds(), juce::Rectangle<int> (0, 0, 42, 42));
    EXPECT_EQ (dialog.closeButton.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (dialog.dragger.getBounds(), juce::Rectangle<int> (42, 0, 521, 42));

    // Children added later stay behind the two.
    juce::Component later;
    dialog.contentArea.addAndMakeVisible (later);
    EXPECT_LT (dialog.contentArea.getIndexOfChildComponent (&later), dialog.contentArea.getIndexOfChildComponent (&dialog.closeButton));
    EXPECT_LT (dialog.contentArea.getIndexOfChildComponent (&later), dialog.contentArea.getIndexOfChildComponent (&dialog.dragger));

    BlankButton blank;
    EXPECT_EQ (blank.getName(), "BlankButton");
    EXPECT_EQ (blank.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (RegWindow, CloseButtonIsDrawnFainterAtRestThanUnderTheMouse)
{
    TestDialog dialog;
    auto& button = dialog.closeButton;
    ASSERT_TRUE (button.closeImage.isValid());
    ASSERT_EQ (button.closeImage.getWidth(), 42);
    ASSERT_EQ (button.closeImage.getHeight(), 42);

    // The cross's centre is opaque in the image.
    const auto opaque = alphaAt (button.closeImage, 21, 21);
    ASSERT_GT (opaque, 0.9f);

    struct Case
    {
        bool highlighted, down;
        float opacity;
    };

    for (const auto c : { Case { false, false, 0.4f }, Case { true, false, 0.7f }, Case { true, true, 0.7f }, Case { false, true, 0.3f } })
    {
        juce::Image canvas (juce::Image::ARGB, 42, 42, true);
        juce::Graphics g (canvas);
        button.paintButton (g, c.highlighted, c.down);
        EXPECT_NEAR (alphaAt (canvas, 21, 21), c.opacity * opaque, 0.01f) << c.highlighted << c.down;
        EXPECT_EQ (alphaAt (canvas, 1, 21), 0.0f);
    }
}

TEST (RegWindow, EachWayOfClosingEndsTheModalRunWithZero)
{
    ASSERT_TRUE (Pointer::isAvailable());

    // Stands for the editor that a dialog opens over: the release after a press on the close
    // button lands on it once the dialog has gone, as it would in a host.
    juce::Component backdrop;
    backdrop.setBounds (250, 150, 700, 700);
    backdrop.addToDesktop (0);
    ASSERT_TRUE (showAndWait (backdrop));

    struct Case
    {
        const char* name;
        std::function<void (TestDialog&)> close;
    };

    const Case cases[] {
        // The run must end on the press: the release comes only after the loop has returned.
        { "close button press", [] (TestDialog& d) { pressCloseButton (d); } },
        { "escape key", [] (TestDialog& d) { pressEscape (d); } },
        { "the system's close request", [] (TestDialog& d) { d.userTriedToCloseWindow(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto dialog = std::make_unique<TestDialog>();

        ModalRun run (*dialog, [&] { c.close (*dialog); });
        EXPECT_EQ (run.run(), 0);
        EXPECT_TRUE (run.actionRan());

        // As the opener does: the dialog goes as soon as the loop returns.
        dialog.reset();
        Pointer::run ({ "mouseup", "1" });
        kestrum::test::pumpPending();
    }

    backdrop.removeFromDesktop();
}

TEST (RegWindow, DragStripMovesTheWindowOnlyWhileTheButtonIsHeld)
{
    ASSERT_TRUE (Pointer::isAvailable());
    TestDialog dialog;
    ASSERT_TRUE (showAndWait (dialog));

    const auto start = dialog.getScreenPosition();
    const auto grab = onScreen (dialog.dragger, { 200, 20 });
    const juce::Point<int> offset (150, 90);

    // The strip reads the live pointer, so each step is handled before the next one is made.
    ASSERT_TRUE (Pointer::moveTo (grab) && Pointer::run ({ "mousedown", "1" }));
    ASSERT_TRUE (pumpUntil ([&] { return dialog.dragger.isMouseButtonDown(); }));

    for (int step = 1; step <= 6; ++step)
    {
        const auto to = grab + offset * step / 6;
        Pointer::moveTo (to);
        EXPECT_TRUE (pumpUntil ([&] { return dialog.getScreenPosition() == start + (to - grab); })) << step;
    }

    Pointer::run ({ "mouseup", "1" });
    ASSERT_TRUE (pumpUntil ([&] { return ! dialog.dragger.isMouseButtonDown(); }));
    EXPECT_EQ (windowOrigin (dialog), start + offset);

    // Released: the window stays where it is, once the framework has seen the pointer's move.
    const auto away = grab + offset + juce::Point<int> (60, 60);
    Pointer::moveTo (away);
    EXPECT_TRUE (pumpUntil ([&] { return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() == away; }));
    kestrum::test::pumpPending();
    EXPECT_EQ (dialog.getScreenPosition(), start + offset);
}

TEST (RegWindow, ShowingOrHidingTheContentBringsTheWindowToTheFrontWithFocus)
{
    TestDialog dialog;
    ASSERT_TRUE (showAndWait (dialog));

    juce::TextEditor other;
    other.setBounds (1000, 700, 200, 40);
    other.addToDesktop (juce::ComponentPeer::windowHasDropShadow);
    ASSERT_TRUE (showAndWait (other));

    for (const auto visible : { false, true })
    {
        // The window manager may still be handing the focus to the dialog: asked again until
        // the other window has it.
        bool otherFocused = false;

        for (int attempt = 0; attempt < 10 && ! otherFocused; ++attempt)
        {
            other.toFront (true);
            other.grabKeyboardFocus();
            otherFocused = pumpUntil ([&] { return other.hasKeyboardFocus (true); }, 500);
        }

        ASSERT_TRUE (otherFocused) << visible;

        dialog.contentArea.setVisible (visible);
        EXPECT_TRUE (pumpUntil ([&] { return dialog.getPeer()->isFocused(); }, 30000)) << visible;
    }

    other.removeFromDesktop();
}

TEST (RegWindow, CentredWindowsSplitTheSpareRoomTowardZero)
{
    struct Case
    {
        juce::Rectangle<int> userArea;
        int width, height;
        juce::Point<int> expected;
    };

    for (const auto& c : { Case { { 0, 0, 1920, 1040 }, 563, 570, { 678, 235 } },
                           Case { { 1920, 24, 1280, 776 }, 563, 570, { 2278, 127 } },
                           // Larger than the area: the negative halves are truncated toward zero.
                           Case { { 100, 50, 500, 400 }, 601, 403, { 50, 49 } } })
    {
        EXPECT_EQ (RegWindow::centredIn (c.userArea, c.width, c.height),
                   juce::Rectangle<int> (c.expected.x, c.expected.y, c.width, c.height)) << c.userArea.toString();
    }

    // On the display under the pointer.
    TestDialog dialog;
    juce::Desktop::setMousePosition ({ 700, 500 });
    ASSERT_TRUE (pumpUntil ([] { return juce::Desktop::getMousePosition() == juce::Point<int> (700, 500); }));
    dialog.centreOnMouseDisplay (563, 570);
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint ({ 700, 500 });
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (dialog.getBounds(), RegWindow::centredIn (display->userArea, 563, 570));
}
