#pragma once

#include "gui/controls/CustomLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class RegWindow;

/** The dialog's close button: a cross that ends the dialog's modal run as soon as the mouse is
    pressed on it, without waiting for the release. */
class CloseButton : public juce::Button
{
public:
    explicit CloseButton (RegWindow* windowToClose);
    ~CloseButton() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Image closeImage;
    RegWindow* window;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloseButton)
};

//==============================================================================
/** An invisible button with a pointing-hand cursor, laid over text that a dialog paints itself
    to make that text clickable. */
class BlankButton : public juce::Button
{
public:
    BlankButton();

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlankButton)
};

//==============================================================================
/** An invisible strip that moves its window while the mouse is held on it. Besides following
    the drag events it follows the mouse every 100 ms, so the window keeps up with a pointer that
    moves faster than the events arrive. */
class WindowDragger : public juce::Component,
                      public juce::Timer
{
public:
    explicit WindowDragger (RegWindow* windowToMove);
    ~WindowDragger() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void timerCallback() override;

    RegWindow* window;
    /** The window's top-left corner relative to the pointer, taken at the press. */
    juce::Point<float> grabOffset;

private:
    void followMouse();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowDragger)
};

//==============================================================================
/** The base of the product's modal dialogs: a dialog window without a title bar, with its own
    close button in the top-left corner of its content area and a drag strip beside it. It holds
    a share of a CustomLookAndFeel, installs it on itself and takes its background colour.

    Subclasses add their children to contentArea; the opener runs the dialog with runModalLoop,
    which ends with 0 on the close button, the system's close request or the escape key.
*/
class RegWindow : public juce::DialogWindow,
                  public juce::ComponentListener
{
public:
    /** dialogLookAndFeel must not be null. */
    RegWindow (std::shared_ptr<CustomLookAndFeel> dialogLookAndFeel, const juce::String& title);
    ~RegWindow() override;

    void userTriedToCloseWindow() override;
    void resized() override;
    void closeButtonPressed() override;
    void componentVisibilityChanged (juce::Component& component) override;

    /** Gives the window the size and centres it in the user area of the display under the mouse. */
    void centreOnMouseDisplay (int width, int height);

    /** Where a window of the size lies when centred in the area (integer halves, toward zero). */
    static juce::Rectangle<int> centredIn (juce::Rectangle<int> userArea, int width, int height);

    /** The window's content component; it is not owned or deleted by the framework window. */
    juce::Component contentArea;
    std::shared_ptr<CustomLookAndFeel> sharedLookAndFeel;
    CloseButton closeButton;
    WindowDragger dragger;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RegWindow)
};
