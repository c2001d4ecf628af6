/*
 * Drives the settings menu of an open editor's toolbar and checks what a choice does to the menu,
 * the stored preferences, the processor's parameters and the window. Most tests choose an item by
 * its id through the shared helpers; the last one moves and clicks a real pointer. The toolbar
 * refreshes its items on a timer, so a test pumps messages until a condition holds instead of
 * reading it straight after a change. Commands and GUI sizes share one combo box: after a command
 * the selection goes back to the current size, 1001 (100%) unless a test changed it.
 */
#include "gui/editor/GUIAboutPage.h"
#include "gui/editor/ProductLinks.h"
#include "tests/gui/EditorTestSupport.h"
#include "tests/gui/support/MenuDriver.h"
#include "tests/gui/support/UpdateServer.h"

#include <thread>

using kestrum::test::choose;
using kestrum::test::getPlain;
using kestrum::test::ModalWatcher;
using kestrum::test::OpenedEditor;
using kestrum::test::Pointer;
using kestrum::test::pumpUntil;
using kestrum::test::setPlain;
using kestrum::test::topLevelItems;

namespace
{
// Holds the parts of a menu item that the tests compare, since juce::PopupMenu::Item has no
// equality of its own. The expected lists fill it by position, so reordering the three flags would
// silently change their meaning.
struct ItemView
{
    int id;
    juce::String text;
    bool separator, subMenu, enabled;

    bool operator== (const ItemView& other) const
    {
        return id == other.id && text == other.text && separator == other.separator && subMenu == other.subMenu
               && enabled == other.enabled;
    }
};

// GoogleTest prints mismatching items through this. Only the unusual flags are written: { 1,
// "Undo", false, false, false } reads as "1 'Undo' disabled".
std::ostream& operator<< (std::ostream& os, const ItemView& item)
{
    return os << item.id << " '" << item.text << "'" << (item.separator ? " separator" : "") << (item.subMenu ? " sub-menu" : "")
              << (item.enabled ? "" : " disabled");
}

std::vector<ItemView> view (const juce::PopupMenu& menu)
{
    std::vector<ItemView> result;

    for (const auto& item : topLevelItems (menu))
        result.push_back ({ item.itemID, item.text, item.isSeparator, item.subMenu != nullptr, item.isEnabled });

    return result;
}

// The iterator is told not to enter sub-menus, so the size ids 1000 to 1003 give nullptr here. The
// pointer refers to an item inside the box's own menu; look it up again after anything that may
// rebuild that menu.
const juce::PopupMenu::Item* findItem (juce::ComboBox& box, int id)
{
    for (juce::PopupMenu::MenuItemIterator iterator (*box.getRootMenu(), false); iterator.next();)
        if (iterator.getItem().itemID == id)
            return &iterator.getItem();

    return nullptr;
}

// A missing item counts as disabled, so waiting for "not enabled" does not by itself prove that
// the item exists.
bool isEnabled (juce::ComboBox& box, int id)
{
    const auto* item = findItem (box, id);
    return item != nullptr && item->isEnabled;
}

double storedPreference (OpenedEditor& opened, const juce::String& key)
{
    // The fallback of -1.0 differs from the values the tests expect (0, 1 and 125), so an unstored
    // key can't pass for a stored one.
    return opened.processor->pluginCore.getPreferenceManager().getDouble (key, -1.0);
}

/** A history of one edit of the sound (Punch from 0.5 to 0.8), taken into the state as the
    framework's timer would take it. */
void recordOneEditOfTheSound (KestrumAudioProcessor& processor)
{
    // The order matters: clearing first leaves the Punch edit as the only step, copyState()
    // flushes the parameter into the value tree without waiting for the timer, and
    // beginNewTransaction() closes the step so that later changes can't merge into it.
    auto& undo = processor.pluginCore.getUndoManager();
    undo.clearUndoHistory();
    setPlain (processor, "KesmPunch", 0.8f);
    processor.pluginCore.getValueTreeState().copyState();
    undo.beginNewTransaction();
}

/** Each test's about dialogs ask the local test server. */
using SettingsMenu = kestrum::test::WithUpdateServer;
} // namespace

TEST_F (SettingsMenu, ItemsInOrder)
{
    OpenedEditor opened;
    auto& box = opened.toolbar().settingsBox;
    opened.processor->pluginCore.getUndoManager().clearUndoHistory();
    ASSERT_TRUE (pumpUntil ([&] { return ! isEnabled (box, 1); }));

    // The separators and the "GUI Scale" header carry id 0, which JUCE reserves for items that
    // can't be chosen. Undo and Redo are disabled because the history was cleared and the refresh
    // awaited.
    const std::vector<ItemView> expected {
        { 1, "Undo", false, false, false },     { 2, "Redo", false, false, false },
        { 0, "", true, false, true },           { 0, "GUI Scale", false, true, true },
        { 3, "Show Tooltips", false, false, true }, { 0, "", true, false, true },
        { 10, "About Kestrum", false, false, true }, { 11, "Support", false, false, true },
    };
    EXPECT_EQ (view (*box.getRootMenu()), expected);

    // Kept in a named variable because scale refers into it. Index 3 is "GUI Scale": Undo, Redo
    // and a separator come before it.
    const auto items = topLevelItems (*box.getRootMenu());
    const auto& scale = items[3];
    ASSERT_NE (scale.subMenu, nullptr);
    const std::vector<ItemView> sizes { { 1000, "80%", false, false, true }, { 1001, "100%", false, false, true },
                                        { 1002, "125%", false, false, true }, { 1003, "150%", false, false, true } };
    EXPECT_EQ (view (*scale.subMenu), sizes);

    for (const auto& item : topLevelItems (*scale.subMenu))
        EXPECT_FALSE (item.isTicked);

    // The box's selection is the current size, which the popup ticks.
    EXPECT_EQ (box.getSelectedId(), 1001);
    EXPECT_EQ (opened.toolbar().getTimerInterval(), 100);
}

TEST_F (SettingsMenu, TooltipsItemFollowsThePreference)
{
    OpenedEditor opened;
    auto& toolbar = opened.toolbar();
    auto& panel = opened.panel();

    // No preference: the menu offers to show them while the panel, whose default is 1, shows them.
    EXPECT_EQ (findItem (toolbar.settingsBox, 3)->text, "Show Tooltips");
    EXPECT_TRUE (panel.punchKnob.getTooltip().isNotEmpty());

    struct Step
    {
        double stored;
        const char* itemText;
        bool panelShows;
    };

    // The label names what the next choice will do. With nothing stored it already says "Show", so
    // the first choice stores 1 and changes the label but not the panel; the second stores 0 and
    // empties the knob's tooltip; the third brings it back.
    for (const auto step : { Step { 1.0, "Hide Tooltips", true }, Step { 0.0, "Show Tooltips", false }, Step { 1.0, "Hide Tooltips", true } })
    {
        ASSERT_TRUE (choose (toolbar.settingsBox, 3));
        EXPECT_EQ (storedPreference (opened, "Tooltips"), step.stored);
        EXPECT_EQ (findItem (toolbar.settingsBox, 3)->text, step.itemText);
        EXPECT_EQ (panel.punchKnob.getTooltip().isNotEmpty(), step.panelShows);
        // A juce::ComboBox reports a choice only when its selected id changes, so the selection
        // has to be back on the size before item 3 can be chosen again.
        EXPECT_TRUE (pumpUntil ([&] { return toolbar.settingsBox.getSelectedId() == 1001; }));
    }
}

TEST_F (SettingsMenu, ChoosingAGuiSizeSetsRecordPreferenceAndParameter)
{
    OpenedEditor opened;
    auto& toolbar = opened.toolbar();
    auto& box = toolbar.settingsBox;

    ASSERT_TRUE (choose (box, 1002));
    // One choice is kept in three forms: the preference holds the percentage (125), while the
    // parameter and scaleIndex hold the position in the size list, which is the id less 1000 (1002
    // gives 2).
    EXPECT_EQ (storedPreference (opened, "GlobalUISize"), 125.0);
    EXPECT_EQ (getPlain (*opened.processor, "GlobalUISize"), 2.0f);
    EXPECT_EQ (toolbar.editorInfo.scaleIndex, 2);
    EXPECT_EQ (box.getSelectedId(), 1002);
    // The editor measures 383 by 444 at 100%. Times 1.25 that is 478.75 by 555, and the width
    // comes out as 478.
    EXPECT_TRUE (pumpUntil ([&] { return opened.editor->getWidth() == 478 && opened.editor->getHeight() == 555; }));

    // The host moving the size does not move the tick until the next choice or preference change.
    setPlain (*opened.processor, "GlobalUISize", 0.0f);
    kestrum::test::pumpPending();
    EXPECT_EQ (box.getSelectedId(), 1002);
    ASSERT_TRUE (choose (box, 3));
    // The tooltips command serves only to make the toolbar select the size anew. The parameter is
    // now 0, so the selection becomes 1000 + 0, the 80% item.
    EXPECT_TRUE (pumpUntil ([&] { return box.getSelectedId() == 1000; }));
}

TEST_F (SettingsMenu, UndoAndRedoFollowTheHistory)
{
    OpenedEditor opened;
    auto& toolbar = opened.toolbar();
    auto& box = toolbar.settingsBox;
    auto& processor = *opened.processor;
    processor.pluginCore.getUndoManager().clearUndoHistory();
    ASSERT_TRUE (pumpUntil ([&] { return ! isEnabled (box, 1) && ! isEnabled (box, 2); }));

    // The refresh alone enables it: nothing else tells the toolbar.
    setPlain (processor, "KesmPunch", 0.8f);
    EXPECT_TRUE (pumpUntil ([&] { return isEnabled (box, 1); }));
    EXPECT_FALSE (isEnabled (box, 2));

    ASSERT_TRUE (choose (box, 1));
    EXPECT_NEAR (getPlain (processor, "KesmPunch"), 0.5f, 1e-6);
    EXPECT_FALSE (isEnabled (box, 1));
    EXPECT_TRUE (isEnabled (box, 2));
    EXPECT_EQ (box.getSelectedId(), 1001);

    ASSERT_TRUE (choose (box, 2));
    EXPECT_NEAR (getPlain (processor, "KesmPunch"), 0.8f, 1e-6);
    EXPECT_TRUE (isEnabled (box, 1));
    EXPECT_FALSE (isEnabled (box, 2));

    // A restore starts the history afresh.
    toolbar.abToggle.triggerClick();
    // triggerClick() only posts the click, so the switch has to be awaited before the history is
    // looked at.
    EXPECT_TRUE (pumpUntil ([&] { return toolbar.abToggle.getToggleState(); }));
    EXPECT_TRUE (pumpUntil ([&] { return ! isEnabled (box, 1) && ! isEnabled (box, 2); }));
}

TEST_F (SettingsMenu, UndoAfterAGuiSizeLeavesWindowPreferenceAndParameterAtThatSize)
{
    OpenedEditor opened;
    auto& toolbar = opened.toolbar();
    auto& box = toolbar.settingsBox;
    auto& processor = *opened.processor;
    auto& state = processor.pluginCore.getValueTreeState();
    auto& undo = processor.pluginCore.getUndoManager();
    recordOneEditOfTheSound (processor);

    ASSERT_TRUE (choose (box, 1002));
    ASSERT_TRUE (pumpUntil ([&] { return opened.editor->getWidth() == 478 && opened.editor->getHeight() == 555; }));
    // Flushes the new size into the value tree as the timer would. Had the size become an undo
    // step, it would now lie on top of the Punch edit and the next undo would take it back
    // instead.
    state.copyState();

    // Undo takes back the edit of the sound; the size is not an edit.
    ASSERT_TRUE (choose (box, 1));
    EXPECT_NEAR (getPlain (processor, "KesmPunch"), 0.5f, 1e-6);
    EXPECT_EQ (getPlain (processor, "GlobalUISize"), 2.0f);
    EXPECT_EQ (storedPreference (opened, "GlobalUISize"), 125.0);
    EXPECT_EQ (toolbar.editorInfo.scaleIndex, 2);
    EXPECT_FALSE (undo.canUndo());

    // The next editor opens at the size the window had.
    opened.open();
    EXPECT_EQ (opened.editor->getWidth(), 478);

    // The earlier toolbar and box references belong to the previous editor, so the menu is fetched
    // again. Redo still works because the history lives with the processor and outlasts the
    // editor.
    ASSERT_TRUE (choose (opened.toolbar().settingsBox, 2));
    EXPECT_NEAR (getPlain (processor, "KesmPunch"), 0.8f, 1e-6);
    EXPECT_EQ (getPlain (processor, "GlobalUISize"), 2.0f);
}

TEST_F (SettingsMenu, UndoStepsOverASizeThatAHostAutomatedWhilePlaying)
{
    OpenedEditor opened;
    auto& box = opened.toolbar().settingsBox;
    auto& processor = *opened.processor;
    auto& state = processor.pluginCore.getValueTreeState();
    auto& undo = processor.pluginCore.getUndoManager();
    recordOneEditOfTheSound (processor);

    // From the host's audio thread the framework may record the size before the core sees it.
    std::thread ([&] { setPlain (processor, "GlobalUISize", 3.0f); }).join();
    // The thread was joined, so the write came from outside the message thread but is finished
    // here. Flushing it and closing the transaction gives a recorded size its own place after the
    // Punch edit; a single Undo must then pass over it, restore Punch to 0.5 and leave nothing to
    // undo.
    state.copyState();
    undo.beginNewTransaction();

    ASSERT_TRUE (choose (box, 1));
    EXPECT_NEAR (getPlain (processor, "KesmPunch"), 0.5f, 1e-6);
    EXPECT_EQ (getPlain (processor, "GlobalUISize"), 3.0f);
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (SettingsMenu, SupportOpensTheSupportPage)
{
    OpenedEditor opened;
    auto& toolbar = opened.toolbar();
    juce::StringArray pages;
    // Collects the address instead of opening a browser. Comparing the whole list below also fails
    // if the page is opened twice.
    toolbar.openWebPage = [&] (const juce::URL& url) { pages.add (url.toString (true)); };

    ASSERT_TRUE (choose (toolbar.settingsBox, 11));
    EXPECT_EQ (pages, juce::StringArray (parv::ProductLinks::supportPageUrl));
    EXPECT_EQ (toolbar.settingsBox.getSelectedId(), 1001);
}

TEST_F (SettingsMenu, AboutRunsTheDialogModallyWhileTheToolbarKeepsRefreshing)
{
    OpenedEditor opened;
    auto& toolbar = opened.toolbar();
    auto& box = toolbar.settingsBox;
    auto& processor = *opened.processor;
    processor.pluginCore.getUndoManager().clearUndoHistory();
    ASSERT_TRUE (pumpUntil ([&] { return ! isEnabled (box, 1); }));

    // A weak pointer observes the dialog's look-and-feel without keeping it alive, so expired()
    // below shows that closing the dialog released it.
    std::weak_ptr<CustomLookAndFeel> dialogLook;
    auto undoEnabledMeanwhile = false;

    // Must exist before the item is chosen, because this action is what closes the modal dialog.
    ModalWatcher<GUIAboutPage> watcher ([&] (GUIAboutPage& dialog)
                                        {
                                            EXPECT_EQ (dialog.getName(), "About Kestrum-Free");
                                            EXPECT_NE (dialog.sharedLookAndFeel.get(), &juce::LookAndFeel::getDefaultLookAndFeel());
                                            EXPECT_TRUE (dialog.checkStarted);
                                            dialogLook = dialog.sharedLookAndFeel;

                                            // Undo was disabled before the dialog opened, so its
                                            // becoming enabled here shows that the toolbar's
                                            // refresh runs on during the modal loop.
                                            setPlain (processor, "KesmPunch", 0.9f);
                                            undoEnabledMeanwhile = pumpUntil ([&] { return isEnabled (box, 1); });
                                            dialog.userTriedToCloseWindow();
                                        });

    ASSERT_TRUE (choose (box, 10));
    EXPECT_TRUE (watcher.actionRan());
    EXPECT_TRUE (undoEnabledMeanwhile);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_TRUE (dialogLook.expired());
    EXPECT_EQ (box.getSelectedId(), 1001);
}

TEST_F (SettingsMenu, EditorClosedWhileTheAboutDialogRuns)
{
    OpenedEditor opened;
    auto* box = &opened.toolbar().settingsBox;

    ModalWatcher<GUIAboutPage> watcher ([&] (GUIAboutPage& dialog)
                                        {
                                            opened.editor.reset();
                                            dialog.userTriedToCloseWindow();
                                        });

    // setSelectedId() notifies asynchronously by default, so the dialog opens from inside the
    // pumping below. The watcher's action destroys the editor, after which box dangles and must
    // not be used.
    box->setSelectedId (10);
    EXPECT_TRUE (pumpUntil ([&] { return watcher.actionRan() && juce::Component::getCurrentlyModalComponent() == nullptr; }, 20000));
    // Delivers whatever is still queued, so that a late callback into the destroyed toolbar would
    // show up within this test.
    kestrum::test::pumpPending();
    EXPECT_EQ (opened.editor, nullptr);
}

//==============================================================================
/** The editor as a top-level window of its own on the X display. */
struct EditorInWindow
{
    EditorInWindow()
    {
        opened.editor->setTopLeftPosition (200, 150);
        opened.editor->addToDesktop (0);
        opened.editor->setVisible (true);
    }

    // The body runs before the opened member is destroyed, so the editor is still there to take
    // off the desktop. A test must not reset the editor while it holds this object.
    ~EditorInWindow() { opened.editor->removeFromDesktop(); }

    /** The size of the editor's window as the X server has it. */
    juce::Point<int> shownSize()
    {
        auto* peer = opened.editor->getPeer();

        if (peer == nullptr)
            return {};

        // On X11 the native handle is the window's id, which xdotool takes as a decimal number. It
        // answers in lines such as WIDTH=383, split below at the equals sign.
        const auto id = juce::String ((juce::uint64) (juce::pointer_sized_uint) peer->getNativeHandle());
        juce::StringPairArray values;

        for (const auto& line : juce::StringArray::fromLines (kestrum::test::runCommand ({ "xdotool", "getwindowgeometry", "--shell", id })))
            values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));

        // A missing key reads as an empty string and so as 0. A failed query therefore gives 0 by
        // 0, and the callers' waiting loops just try again.
        return { values["WIDTH"].getIntValue(), values["HEIGHT"].getIntValue() };
    }

    OpenedEditor opened;
};

/** The centre of a shown component on the screen. */
static juce::Point<int> pointAt (juce::Component& item)
{
    return item.getScreenBounds().getCentre();
}

TEST_F (SettingsMenu, RealClicksChoose125PercentAndTheWindowGrows)
{
    ASSERT_TRUE (Pointer::isAvailable());
    EditorInWindow shown;
    auto& toolbar = shown.opened.toolbar();
    auto& editor = *shown.opened.editor;
    // Clicks are made in screen coordinates, so the X server must agree with JUCE on the window's
    // place and size before the first one.
    ASSERT_TRUE (pumpUntil ([&] { return kestrum::test::windowOrigin (editor) == editor.getScreenPosition() && shown.shownSize() == juce::Point<int> (383, 444); }, 30000));

    ASSERT_TRUE (kestrum::test::clickOn (toolbar.settingsBox, toolbar.settingsBox.getLocalBounds().getCentre()));
    juce::Component* scaleItem = nullptr;
    ASSERT_TRUE (pumpUntil ([&] { return (scaleItem = kestrum::test::findShownMenuItem ("GUI Scale")) != nullptr; }, 30000));
    EXPECT_NE (kestrum::test::findShownMenuItem ("About Kestrum"), nullptr);

    // Resting on "GUI Scale" opens its sub-menu.
    ASSERT_TRUE (Pointer::moveTo (pointAt (*scaleItem) + juce::Point<int> (-10, 0)));
    ASSERT_TRUE (Pointer::moveTo (pointAt (*scaleItem)));
    juce::Component* item125 = nullptr;
    ASSERT_TRUE (pumpUntil ([&] { return (item125 = kestrum::test::findShownMenuItem ("125%")) != nullptr; }, 30000));
    const auto subMenuSeen = juce::Time::getMillisecondCounter();

    // Into the sub-menu along its row, then a click. The framework takes no release in the first
    // quarter of a second after a menu has opened (counted from before it was seen here).
    ASSERT_TRUE (Pointer::moveTo ({ pointAt (*item125).x, pointAt (*scaleItem).y }));
    // Counting 300 ms from when the sub-menu was seen, later than it opened, leaves a margin over
    // the quarter second in which a release is ignored.
    ASSERT_TRUE (pumpUntil ([&] { return juce::Time::getMillisecondCounter() > subMenuSeen + 300; }));
    ASSERT_TRUE (kestrum::test::clickOn (*item125, item125->getLocalBounds().getCentre()));
    EXPECT_TRUE (pumpUntil ([&] { return shown.shownSize() == juce::Point<int> (478, 555); }, 30000)) << shown.shownSize().toString();
    EXPECT_EQ (shown.opened.editor->getWidth(), 478);
    EXPECT_EQ (shown.opened.editor->getHeight(), 555);
    EXPECT_EQ (storedPreference (shown.opened, "GlobalUISize"), 125.0);
    EXPECT_EQ (getPlain (*shown.opened.processor, "GlobalUISize"), 2.0f);

    // Opened again, the menu ticks 125%.
    EXPECT_TRUE (pumpUntil ([] { return kestrum::test::findShownMenuItem ("GUI Scale") == nullptr; }, 30000));
    ASSERT_TRUE (kestrum::test::clickOn (toolbar.settingsBox, toolbar.settingsBox.getLocalBounds().getCentre()));
    ASSERT_TRUE (pumpUntil ([&] { return (scaleItem = kestrum::test::findShownMenuItem ("GUI Scale")) != nullptr; }, 30000));
    ASSERT_TRUE (Pointer::moveTo (pointAt (*scaleItem)));
    ASSERT_TRUE (pumpUntil ([&] { return (item125 = kestrum::test::findShownMenuItem ("125%")) != nullptr; }, 30000));
    EXPECT_TRUE (item125->getAccessibilityHandler()->getCurrentState().isChecked());
    EXPECT_FALSE (kestrum::test::findShownMenuItem ("100%")->getAccessibilityHandler()->getCurrentState().isChecked());

    // On the screen the current size carries a tick at its item's left end, in the menu's black
    // text colour, and the other sizes none.
    auto tickPixels = [] (const juce::String& text)
    {
        // Gives the number of dark pixels, or -1 if the item can't be found or doesn't appear in
        // time. Both checks below reject -1, so an unseen item can't pass as one without a tick.
        auto* item = kestrum::test::findShownMenuItem (text);

        if (item == nullptr)
            return -1;

        // The square at the item's left end, once the menu's window shows on the screen: the
        // item's background is white, or the accent where the pointer highlights it.
        const auto square = item->getScreenBounds().withWidth (item->getHeight());
        juce::Image picture;

        const auto onScreen = pumpUntil ([&]
                                         {
                                             picture = kestrum::test::grabScreen (square);
                                             // The corner pixel shows the background, clear of the
                                             // tick. Brightness is the largest colour channel:
                                             // white gives 1.0, and an accent of 0xFFBFA575 gives
                                             // 191/255, about 0.75, just above the limit.
                                             return picture.isValid() && picture.getPixelAt (1, 1).getBrightness() > 0.7f;
                                         },
                                         10000);

        if (! onScreen)
            return -1;

        int dark = 0;

        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                dark += picture.getPixelAt (x, y).getBrightness() < 0.3f ? 1 : 0;

        return dark;
    };

    EXPECT_GT (tickPixels ("125%"), 10);

    for (const auto* other : { "80%", "100%", "150%" })
        EXPECT_EQ (tickPixels (other), 0) << other;

    // Closes the reopened menu and moves the pointer aside, so that neither is left over for the
    // next test.
    juce::PopupMenu::dismissAllActiveMenus();
    Pointer::moveTo ({ 1590, 1190 });
    kestrum::test::pumpPending();
}
