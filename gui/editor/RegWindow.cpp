/*
 * Provides a modal dialog base whose own cross and drag strip do the work of a title bar. The
 * cross and both close callbacks end in exitModalState (0). The dragger records an offset at the
 * press and reapplies it to the current pointer on drag events and timer ticks.
 */
#include "gui/editor/RegWindow.h"

#include "KestrumBinaryData.h"

namespace
{
// Takes the look as an argument because the base class is constructed before sharedLookAndFeel
// exists, and before the pointer is moved into it. A null asserts in debug builds and otherwise
// falls back to a default look's colour.
juce::Colour backgroundOf (const std::shared_ptr<CustomLookAndFeel>& lookAndFeel)
{
    jassert (lookAndFeel != nullptr);
    return lookAndFeel != nullptr ? lookAndFeel->backgroundColour : CustomLookAndFeel().backgroundColour;
}
} // namespace

//==============================================================================
CloseButton::CloseButton (RegWindow* windowToClose)
    : juce::Button ("CloseButton"),
      closeImage (juce::ImageCache::getFromMemory (KestrumBinaryData::close_cross_png, KestrumBinaryData::close_cross_pngSize)),
      window (windowToClose)
{
    setSize (closeImage.getWidth(), closeImage.getHeight());
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setAlwaysOnTop (true);
}

CloseButton::~CloseButton() = default;

void CloseButton::mouseDown (const juce::MouseEvent&)
{
    // Closes on the press; the button's own click handling never runs.
    if (window != nullptr)
        window->exitModalState (0);
}

void CloseButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Highlighting is tested first, so a button both highlighted and down is drawn at 0.7.
    g.setOpacity (shouldDrawButtonAsHighlighted ? 0.7f : (shouldDrawButtonAsDown ? 0.3f : 0.4f));

    if (closeImage.isValid())
        g.drawImageTransformed (closeImage, juce::AffineTransform(), false);
}

//==============================================================================
BlankButton::BlankButton() : juce::Button ("BlankButton")
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void BlankButton::paintButton (juce::Graphics&, bool, bool)
{
}

//==============================================================================
WindowDragger::WindowDragger (RegWindow* windowToMove) : window (windowToMove)
{
    setAlwaysOnTop (true);
}

WindowDragger::~WindowDragger()
{
    stopTimer();
}

void WindowDragger::mouseDown (const juce::MouseEvent&)
{
    if (window == nullptr)
        return;

    const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    // With the window at (100, 100) and the pointer at (130, 110) the offset is (-30, -10); a
    // pointer at (200, 150) then puts the window at (170, 140).
    grabOffset = window->getPosition().toFloat() - pointer;
    startTimer (100);
}

void WindowDragger::mouseDrag (const juce::MouseEvent&)
{
    followMouse();
}

void WindowDragger::mouseUp (const juce::MouseEvent&)
{
    stopTimer();
}

void WindowDragger::timerCallback()
{
    followMouse();
}

void WindowDragger::followMouse()
{
    if (window == nullptr)
        return;

    // Uses the pointer's screen position, since coordinates relative to the strip would shift as
    // the window moves.
    const auto p = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition() + grabOffset;
    window->setTopLeftPosition ((int) p.x, (int) p.y);
}

//==============================================================================
RegWindow::RegWindow (std::shared_ptr<CustomLookAndFeel> dialogLookAndFeel, const juce::String& title)
    : juce::DialogWindow (title, backgroundOf (dialogLookAndFeel), true, true, 1.0f),
      sharedLookAndFeel (std::move (dialogLookAndFeel)),
      closeButton (this),
      dragger (this)
{
    if (&getLookAndFeel() != sharedLookAndFeel.get())
        setLookAndFeel (sharedLookAndFeel.get());

    setAlwaysOnTop (true);
    contentArea.addComponentListener (this);
    setTitleBarHeight (0);

    // The content has a size before it is installed, because the true below makes the window fit
    // itself to it. The resized call this can cause finds closeButton and dragger already
    // constructed.
    contentArea.setSize (1, 1);
    setContentNonOwned (&contentArea, true);

    // Both stay in front of whatever the subclasses add later.
    contentArea.addAndMakeVisible (closeButton);
    contentArea.addAndMakeVisible (dragger);
}

RegWindow::~RegWindow()
{
    contentArea.removeComponentListener (this);
    // contentArea is a member and is destroyed before the base window, so it is detached here;
    // being non-owned, it is not deleted.
    clearContentComponent();

    // The share may be the last one: the window lets go of the look before it is released.
    setLookAndFeel (nullptr);
}

void RegWindow::userTriedToCloseWindow()
{
    closeButtonPressed();
}

void RegWindow::resized()
{
    juce::DocumentWindow::resized();

    closeButton.setTopLeftPosition (0, 0);
    const auto x = closeButton.getX() + closeButton.getWidth();
    // The strip takes the rest of the top row: a cross 20 wide in a window of 400 leaves 380 from
    // x 20.
    dragger.setBounds (x, 0, getWidth() - x, closeButton.getHeight());
}

void RegWindow::closeButtonPressed()
{
    exitModalState (0);
}

void RegWindow::componentVisibilityChanged (juce::Component&)
{
    // Called for contentArea, the component listened to; true also asks for keyboard focus.
    toFront (true);
}

void RegWindow::centreOnMouseDisplay (int width, int height)
{
    const auto mouse = juce::Desktop::getMousePosition();

    // Without a display to use, the window keeps its bounds.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (mouse))
        setBounds (centredIn (display->userArea, width, height));
}

juce::Rectangle<int> RegWindow::centredIn (juce::Rectangle<int> userArea, int width, int height)
{
    // A 400 by 300 window in a 1920 by 1040 area at the origin goes to (760, 370).
    return { userArea.getX() + (userArea.getWidth() - width) / 2,
             userArea.getY() + (userArea.getHeight() - height) / 2,
             width,
             height };
}
