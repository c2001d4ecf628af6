/*
 * Opens a real editor for each test and checks its main panel: where the children lie and which
 * lies in front, the link's images and legibility, the bypass overlay, the veil over the inactive
 * controls, tooltips and real pointer input. A change starts at a click, a parameter or a
 * preference and reaches the components through the message thread. The tests therefore wait with
 * pumpUntil before they look at the result. Hit tests and pointer gestures use the same unscaled
 * panel coordinates as the bounds in the first test, so moving a control there means moving the
 * points that aim at it.
 */
#include "tests/gui/EditorTestSupport.h"

#include "KestrumBinaryData.h"
#include "gui/editor/ProductLinks.h"

#include <thread>

using kestrum::test::getPlain;
using kestrum::test::OpenedEditor;
using kestrum::test::pumpUntil;
using kestrum::test::setPlain;

namespace
{
using Bounds = juce::Rectangle<int>;

/** The parameters of the controls under the veil, and the operable ones. */
const juce::StringArray allParameterIds { "KesmPunch",  "KesmStereoLink",   "KesmSoftClip",      "KesmSolo",
                                          "KesmStereoMode", "KesmMode",     "KesmAttack",        "KesmLowFrequency",
                                          "KesmHighFrequency", "KesmSmoother", "InputGain",      "GlobalOutputVolume" };

// Holds the normalised values by ID, so two snapshots are equal only if every listed parameter
// kept exactly the same float. GlobalBypass is not in the list, which lets a test flip the bypass
// between two snapshots without upsetting the comparison.
std::map<juce::String, float> snapshot (KestrumAudioProcessor& processor)
{
    std::map<juce::String, float> values;

    for (const auto& id : allParameterIds)
        values[id] = kestrum::test::parameter (processor, id).getValue();

    return values;
}
} // namespace

TEST (MainPanel, EveryChildHasItsBoundsAtFullSize)
{
    OpenedEditor opened;
    auto& p = opened.panel();

    // Each entry is x, y, width and height relative to the component's own parent. The last two
    // are therefore in footer coordinates: the description label at y 0 lies at y 416 of the
    // panel, and panel point (200, 430) falls on it.
    const std::vector<std::pair<juce::Component*, Bounds>> expected {
        { &p.freeLabel, { 150, 22, 47, 14 } },         { &p.punchKnob, { 106, 72, 173, 173 } },
        { &p.punchValue, { 170, 147, 45, 25 } },       { &p.punchLabel, { 105, 251, 175, 20 } },
        { &p.stereoLinkButton, { 46, 290, 65, 14 } },  { &p.softClipButton, { 119, 290, 65, 14 } },
        { &p.attackKnob, { 46, 310, 65, 65 } },        { &p.attackLabel, { 46, 378, 65, 14 } },
        { &p.attackValue, { 46, 390, 64, 12 } },       { &p.smootherKnob, { 119, 310, 65, 65 } },
        { &p.smootherLabel, { 119, 378, 65, 14 } },    { &p.smootherValue, { 119, 390, 64, 12 } },
        { &p.soloButton, { 230, 290, 51, 14 } },       { &p.stereoModeBox, { 285, 290, 51, 14 } },
        { &p.modeButtons, { 230, 312, 110, 32 } },     { &p.filterRange, { 232, 357, 104, 15 } },
        { &p.filterLabel, { 232, 378, 106, 14 } },     { &p.lowFrequencyValue, { 230, 378, 40, 12 } },
        { &p.highFrequencyValue, { 300, 378, 40, 12 } }, { &p.inputFader, { 28, 72, 47, 182 } },
        { &p.inputLabel, { 23, 255, 47, 14 } },        { &p.inputValue, { 20, 50, 47, 22 } },
        { &p.outputFader, { 310, 72, 47, 182 } },      { &p.outputLabel, { 310, 255, 47, 14 } },
        { &p.outputValue, { 317, 50, 47, 22 } },       { &p.toolbar, { 0, 0, 383, 75 } },
        { &p.footer, { 0, 416, 383, 28 } },            { &p.bypassOverlay, { 15, 50, 353, 366 } },
        { &p.proOverlay, { 15, 280, 353, 136 } },      { &p.proLinkButton, { 142, 306, 97, 12 } },
        { &p.footer.makerLabel, { 26, 0, 100, 28 } },  { &p.footer.descriptionLabel, { 158, 0, 200, 28 } },
    };

    for (const auto& [component, bounds] : expected)
    {
        // Puts the expected bounds into the failure message, which is how a failing entry is told
        // from the others. The check below does not stop the loop, so one run reports every
        // misplaced child.
        SCOPED_TRACE (bounds.toString());
        EXPECT_EQ (component->getBounds(), bounds);
    }

    EXPECT_FALSE (p.bypassOverlay.isVisible());
    EXPECT_TRUE (p.proOverlay.isVisible());
    EXPECT_EQ (p.footer.makerLabel.getText(), "Parlovane");
    EXPECT_EQ (p.footer.descriptionLabel.getText(), parv::ProductLinks::footerSubtitle);
    EXPECT_EQ (p.freeLabel.getText(), "FREE");
    EXPECT_EQ (p.punchLabel.getText(), "PUNCHINESS");
    EXPECT_EQ (p.softClipButton.getButtonText(), "soft clip");
    EXPECT_EQ (p.stereoModeBox.getNumItems(), 3);
    EXPECT_EQ (p.punchValue.getText(), "0 %");

    // Header and footer lie above everything the body holds; the link lies above its veil.
    const auto& children = p.getChildren();
    // A higher child index means further to the front, for painting and for hit tests alike. The
    // required order from back to front is the body's controls, the veil, its link, then toolbar
    // and footer.
    EXPECT_GT (children.indexOf (&p.toolbar), children.indexOf (&p.proLinkButton));
    EXPECT_GT (children.indexOf (&p.footer), children.indexOf (&p.proLinkButton));
    EXPECT_GT (children.indexOf (&p.proLinkButton), children.indexOf (&p.proOverlay));
    EXPECT_GT (children.indexOf (&p.proOverlay), children.indexOf (&p.outputValue));
}

TEST (MainPanel, LinkButtonShowsOurThreeImages)
{
    OpenedEditor opened;
    auto& button = opened.panel().proLinkButton;

    // Compares addresses, because a component without a look-and-feel of its own falls back to its
    // parent's or the default one.
    EXPECT_EQ (&button.getLookAndFeel(), &button.getKitLookAndFeel());
    EXPECT_TRUE (button.getKitLookAndFeel().isUsingImages());

    for (const auto& [data, size] : { std::pair (KestrumBinaryData::pro_link_normal_png, KestrumBinaryData::pro_link_normal_pngSize),
                                      std::pair (KestrumBinaryData::pro_link_pressed_png, KestrumBinaryData::pro_link_pressed_pngSize),
                                      std::pair (KestrumBinaryData::pro_link_over_png, KestrumBinaryData::pro_link_over_pngSize) })
    {
        // Data that cannot be decoded gives an image of width 0, so the size check catches that
        // too. At 334 by 41 the pictures are about 3.4 times the button's 97 by 12.
        const auto image = juce::ImageCache::getFromMemory (data, size);
        EXPECT_EQ (image.getWidth(), 334);
        EXPECT_EQ (image.getHeight(), 41);
    }
}

TEST (MainPanel, LinkToTheFullEditionIsLegibleAtTheSmallestSize)
{
    OpenedEditor opened (0);
    auto& editor = *opened.editor;
    // Scale 1.0 gives one image pixel per editor unit, so component coordinates can index the
    // picture directly.
    const auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    // The panel is shown at 80 % here, so its bounds must be scaled before they match the picture.
    // 142, 306, 97, 12 becomes 113.6, 244.8, 77.6, 9.6; rounded outwards, that covers x 113 to 191
    // and y 244 to 254, a box of 79 by 11 pixels.
    const auto link = (opened.panel().proLinkButton.getBounds().toFloat() * 0.8f).getSmallestIntegerContainer();

    // Rows of the link in which its letters show clearly above the veil's dark: the right two
    // thirds of it, clear of the padlock at its left.
    int rows = 0;

    for (int y = link.getY(); y < link.getBottom(); ++y)
    {
        // Starts afresh for every row, so a row counts once however many bright pixels it has.
        auto shows = false;

        // With the box above, the scan starts at 113 + 79 / 3 = 139.
        for (int x = link.getX() + link.getWidth() / 3; x < link.getRight(); ++x)
            shows = shows || picture.getPixelAt (x, y).getRed() > 96;

        rows += shows ? 1 : 0;
    }

    // At 80 % the link is under 10 pixels high: its letters must fill most of it to be read.
    EXPECT_GE (rows, 7) << "of " << link.getHeight();
}

TEST (MainPanel, BypassFromTheToolbarShowsTheOverlayAndLeavesTheSwitchReachable)
{
    OpenedEditor opened;
    auto& p = opened.panel();
    auto& processor = *opened.processor;

    // triggerClick only posts a message, so nothing has changed until pumpUntil lets the message
    // thread run. The wait is an ASSERT because the hit tests below mean nothing without the
    // overlay.
    p.toolbar.bypassToggle.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return p.bypassOverlay.isVisible(); }));
    EXPECT_EQ (getPlain (processor, "GlobalBypass"), 1.0f);

    // The overlay covers the body, link and veil included; the toolbar's switch stays on top.
    for (const auto point : { juce::Point<int> (192, 120), juce::Point<int> (50, 100), juce::Point<int> (190, 312),
                              juce::Point<int> (300, 400), juce::Point<int> (16, 51) })
        EXPECT_EQ (p.getComponentAt (point), &p.bypassOverlay) << point.toString();

    // Toolbar and overlay overlap between y 50 and 75, with the toolbar in front. The last point
    // above, (16, 51), lies in that strip, so the toolbar must let the pointer through where it
    // has no control. The two points here lie outside the overlay, which spans y 50 to 416.
    EXPECT_EQ (p.getComponentAt (267, 26), &p.toolbar.bypassToggle);
    EXPECT_EQ (p.getComponentAt (200, 430), &p.footer.descriptionLabel);

    p.toolbar.bypassToggle.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! p.bypassOverlay.isVisible(); }));
    EXPECT_EQ (getPlain (processor, "GlobalBypass"), 0.0f);
}

TEST (MainPanel, BypassAutomationFromAnotherThreadReachesTheOverlayOnTheMessageThread)
{
    OpenedEditor opened;
    auto& p = opened.panel();
    auto& bypass = kestrum::test::parameter (*opened.processor, "GlobalBypass");

    // The parameter's listeners are called on this thread, not on the message thread. Joining
    // without pumping guarantees that the change has been made while no message has been handled,
    // so an overlay already visible at the next check would have been touched from the wrong
    // thread.
    std::thread automation ([&] { bypass.setValueNotifyingHost (1.0f); });
    automation.join();

    // Nothing has run on the message thread yet, so nothing may have changed.
    EXPECT_FALSE (p.bypassOverlay.isVisible());
    ASSERT_TRUE (pumpUntil ([&] { return p.bypassOverlay.isVisible(); }));

    // A burst of changes ends in the latest value.
    std::thread burst ([&]
                       {
                           for (auto value : { 0.0f, 1.0f, 0.0f, 1.0f, 0.0f })
                               bypass.setValueNotifyingHost (value);
                       });
    // The overlay is visible when the burst starts, so the wait below cannot succeed on the old
    // state. Values in between may or may not be shown; only the final 0 counts.
    burst.join();
    ASSERT_TRUE (pumpUntil ([&] { return ! p.bypassOverlay.isVisible(); }));
    // Waited for separately, since overlay and switch need not be updated by the same message.
    EXPECT_TRUE (pumpUntil ([&] { return ! p.toolbar.bypassToggle.getToggleState(); }));
}

TEST (MainPanel, VeilTakesEveryPointerOverTheInactiveControlsButItsLink)
{
    OpenedEditor opened;
    auto& p = opened.panel();

    // The limits are the veil's bounds: 15 + 353 = 368 and 280 + 136 = 416. A step of 4 gives 34
    // rows of 89 points, and the 12-pixel-high link is still met by the rows at 308, 312 and 316.
    for (int y = 280; y < 416; y += 4)
        for (int x = 15; x < 368; x += 4)
        {
            const auto* hit = p.getComponentAt (x, y);
            const auto onLink = p.proLinkButton.getBounds().contains (x, y);
            // The cast gives both branches of the conditional one common pointer type. ASSERT
            // stops at the first wrong point instead of reporting thousands.
            ASSERT_EQ (hit, onLink ? static_cast<juce::Component*> (&p.proLinkButton) : &p.proOverlay) << x << ", " << y;
        }
}

TEST (MainPanel, TooltipsFollowThePreference)
{
    OpenedEditor opened;
    auto& p = opened.panel();
    auto& prefs = opened.processor->pluginCore.getPreferenceManager();

    // Each fader is listed together with its inner slider, because the framework asks only the
    // component directly under the pointer for a tip and does not go on to its parents.
    const std::vector<std::pair<juce::SettableTooltipClient*, juce::String>> tips {
        { &p.punchKnob, "Sets the punchiness of the punch effect" },
        { &p.punchValue, "Sets the punchiness of the punch effect" },
        { &p.attackKnob, "Controls the attack of the punch effect" },
        { &p.attackValue, "Controls the attack of the punch effect" },
        { &p.smootherKnob, "Controls the amount of saturation smoothing" },
        { &p.smootherValue, "Controls the amount of saturation smoothing" },
        { &p.modeButtons, "Sets the punch mode" },
        { &p.filterRange, "Sets the high and low range of the band processing filter" },
        { &p.lowFrequencyValue, "Sets the low frequency of the band processing filter" },
        { &p.highFrequencyValue, "Sets the high frequency of the band processing filter" },
        { &p.inputValue, "Input volume gain" },
        { &p.inputFader, "Input volume gain" },
        { &p.inputFader.getSlider(), "Input volume gain" },
        { &p.outputValue, "Output volume gain" },
        { &p.outputFader, "Output volume gain" },
        { &p.outputFader.getSlider(), "Output volume gain" },
    };
    const std::vector<juce::SettableTooltipClient*> neverTipped { &p.softClipButton, &p.stereoLinkButton, &p.soloButton,
                                                                  &p.stereoModeBox, &p.proLinkButton };

    // True only if all the clients agree. While some have switched and others have not, both shown
    // (true) and shown (false) are false, so waiting on either means waiting for the whole panel.
    auto shown = [&] (bool expectShown)
    {
        for (const auto& [client, text] : tips)
            if (client->getTooltip() != (expectShown ? text : juce::String()))
                return false;

        return true;
    };

    // No stored preference means tooltips shown.
    EXPECT_TRUE (shown (true));

    for (auto* client : neverTipped)
        EXPECT_TRUE (client->getTooltip().isEmpty());

    prefs.setDouble ("Tooltips", 0.0);
    EXPECT_TRUE (pumpUntil ([&] { return shown (false); }));

    prefs.setDouble ("Tooltips", 1.0);
    EXPECT_TRUE (pumpUntil ([&] { return shown (true); }));

    // Every option of the mode row carries the row's tip.
    for (auto* child : p.modeButtons.getChildren())
    {
        // Children of the row that are not buttons are passed over. Tips are on again at this
        // point, which the expected text depends on.
        if (auto* option = dynamic_cast<juce::Button*> (child))
        {
            EXPECT_EQ (option->getTooltip(), "Sets the punch mode");
        }
    }

    // The first check of this test relies on no "Tooltips" value being stored, so the one set
    // above must not stay behind.
    kestrum::test::forgetPreferences();
}

TEST (MainPanelOnScreen, RealPointerOnTheVeilChangesNothingWhileTheLinkResponds)
{
    ASSERT_TRUE (kestrum::test::Pointer::isAvailable()) << "xdotool is needed for real pointer input";
    using kestrum::test::Pointer;

    OpenedEditor opened;
    auto& p = opened.panel();
    auto& processor = *opened.processor;
    kestrum::test::OnScreen screen (*opened.editor);
    auto at = [&] (int x, int y) { return screen.toScreen ({ x, y }); };

    // A click on the bypass switch marks the end of every pointer event sent before it.
    auto toggleBypassAndWait = [&]
    {
        // Waits for a difference rather than a fixed value, so the same lambda serves for
        // switching on and off. It must return void, as ASSERT_TRUE requires.
        const auto before = getPlain (processor, "GlobalBypass");
        ASSERT_TRUE (Pointer::click (at (267, 26)));
        ASSERT_TRUE (pumpUntil ([&] { return getPlain (processor, "GlobalBypass") != before; }, 30000))
            << "the window did not receive the pointer";
    };

    // Two toggles leave the bypass as it was and prove that the window receives the pointer.
    // Without that proof, "nothing changed" below would also hold for a window that gets no input
    // at all.
    toggleBypassAndWait();
    toggleBypassAndWait();
    // The overlay must be gone first, or it would take the gestures in place of the veil.
    ASSERT_TRUE (pumpUntil ([&] { return ! p.bypassOverlay.isVisible(); }));

    const auto before = snapshot (processor);

    // Every gesture starts inside the bounds of the control it names and off the link, so only the
    // veil keeps it from acting. Keep these points in step with the layout.
    EXPECT_TRUE (Pointer::click (at (151, 297)));              // soft clip
    EXPECT_TRUE (Pointer::click (at (310, 328)));              // mode "Hard"
    EXPECT_TRUE (Pointer::click (at (310, 297)));              // stereo mode box
    EXPECT_TRUE (Pointer::drag (at (78, 350), at (78, 300)));  // attack knob
    EXPECT_TRUE (Pointer::wheel (at (151, 342), 3));           // smoother knob
    EXPECT_TRUE (Pointer::drag (at (250, 364), at (300, 364))); // band filter
    EXPECT_TRUE (Pointer::click (at (78, 396), 2));            // attack value, double-click
    EXPECT_TRUE (Pointer::drag (at (255, 384), at (255, 330))); // low frequency value

    // Needed before comparing: once this later click has taken effect, the gestures before it have
    // been handled as well.
    toggleBypassAndWait();
    EXPECT_EQ (snapshot (processor), before);
    // An open popup menu counts as a modal component, so this notices the stereo mode box opening
    // even though no parameter would have changed yet.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "a menu opened under the veil";
    // Switches the bypass off again, since its overlay also covers the link clicked next.
    toggleBypassAndWait();
    ASSERT_TRUE (pumpUntil ([&] { return ! p.bypassOverlay.isVisible(); }));

    // The link on the veil takes the click and opens the product page (the browser itself is
    // left out of the test).
    juce::StringArray pages;
    // toString (false) leaves out any query parameters, so the comparison is with the bare page
    // address.
    p.openWebPage = [&] (const juce::URL& url) { pages.add (url.toString (false)); };
    EXPECT_TRUE (Pointer::click (at (190, 312)));
    EXPECT_TRUE (pumpUntil ([&] { return pages.size() == 1; }));
    EXPECT_EQ (pages[0], parv::ProductLinks::productPageUrl);

    // The same gestures outside the veil do reach the operable controls.
    EXPECT_TRUE (Pointer::drag (at (192, 100), at (192, 60)));
    // A fresh editor shows the punch at "0 %", so a value above 0.5 can only come from the drag.
    // This is the counterpart to the unchanged snapshot: such a drag does work where no veil lies.
    EXPECT_TRUE (pumpUntil ([&] { return getPlain (processor, "KesmPunch") > 0.5f; }));

    Pointer::moveTo ({ 1590, 1190 });
}
