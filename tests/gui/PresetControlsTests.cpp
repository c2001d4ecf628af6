/*
 * Drives the toolbar's preset box, arrow buttons and undo/redo buttons against real preset files
 * and checks the resulting menu text, parameter value and button states. Each test builds a
 * PresetToolbar, which empties the preset root, writes the requested files through short-lived
 * processors, and then creates the processor and toolbar under test. The order matters because the
 * menu and the starting preset come from what is on disk at that moment. User actions take effect
 * through the message loop, so a test pumps it after a choice or click before reading results. The
 * Punch parameter serves as the fingerprint of a preset: each file holds its own value, so reading
 * Punch tells which file was loaded.
 */
#include "core/Palette.h"
#include "core/factory/KestrumFreeFactory.h"
#include "core/plugin/PluginCore.h"
#include "gui/controls/LumvaleLookAndFeels.h"
#include "gui/editor/Toolbar.h"
#include "tests/gui/EditorTestSupport.h"
#include "tests/gui/support/MenuDriver.h"
#include "tests/gui/support/SilentProcessor.h"

using kestrum::test::choose;
using kestrum::test::pumpPending;
using kestrum::test::pumpUntil;

namespace
{
/** The product with the preset controls switched on. */
struct PresetControlsFactory : public parv::KestrumFreeFactory
{
    parv::PluginConfig createPluginConfig() override
    {
        // Starting from the base configuration keeps the other settings as the product has them;
        // only the one flag differs.
        auto config = KestrumFreeFactory::createPluginConfig();
        config.showPresetControls = true;
        return config;
    }
};

struct PresetControlsProcessor : public kestrum::test::SilentProcessor
{
    const juce::String getName() const override { return "Kestrum-Free"; }

    // Declared before the core because members are constructed in declaration order and the core's
    // constructor is handed this factory.
    PresetControlsFactory factory;
    parv::PluginCore core { *this, factory };
};

// The fixture deletes this folder recursively before and after each test, so the path must stay
// inside the temporary home.
juce::File presetRoot()
{
    return kestrum::test::TempHome::appData().getChildFile ("Parlovane").getChildFile ("Kestrum");
}

/** A preset file of the product holding a Punch position, as the preset manager writes it. */
void writePreset (const juce::String& relativePath, float punch)
{
    // A separate processor per file keeps the writing away from the processor under test, which is
    // created later and starts from the finished files.
    PresetControlsProcessor writer;
    auto* parameter = writer.core.getValueTreeState().getParameter ("KesmPunch");
    // The host-facing setter takes a normalised value from 0 to 1, so the real Punch value is
    // converted first.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (punch));

    auto file = presetRoot().getChildFile (relativePath);
    // The relative path may name nested folders that do not exist yet, such as Presets/Deep/Inner.
    file.getParentDirectory().createDirectory();
    writer.core.getPresetManager().savePreset (file);
}

/** A toolbar on a core whose configuration shows the preset controls, over a preset root that
    holds the given files (each with its own Punch position). */
struct PresetToolbar
{
    explicit PresetToolbar (const std::vector<std::pair<juce::String, float>>& presets, const juce::StringArray& otherFiles = {})
    {
        // Clears whatever an earlier run left behind, since one extra preset would shift the menu
        // ids that the tests expect.
        presetRoot().deleteRecursively();
        kestrum::test::forgetPreferences();

        for (const auto& [path, punch] : presets)
            writePreset (path, punch);

        for (const auto& path : otherFiles)
        {
            presetRoot().getChildFile (path).getParentDirectory().createDirectory();
            // Creates the file if it is absent. The content is no preset, so these entries serve
            // to check what the menu leaves out.
            presetRoot().getChildFile (path).replaceWithText ("not a preset");
        }

        // Created only after the files exist: the tests expect the core to start on the default
        // preset, for example with Punch at 0.35 when that file holds 0.35.
        processor = std::make_unique<PresetControlsProcessor>();
        presets_ = &processor->core.getPresetManager();
        toolbar = std::make_unique<parv::Toolbar> (processor->core, 383, 444);
        toolbar->setSize (383, 75);
        pumpPending();
    }

    // The toolbar was built on the processor's core, so it goes first. Both are reset by hand,
    // rather than left to member destruction, so that they are gone before the folder is deleted.
    ~PresetToolbar()
    {
        toolbar.reset();
        processor.reset();
        presetRoot().deleteRecursively();
    }

    // Reads the normalised value back in real units, so it can be compared with the number given
    // to writePreset or setPunch. The round trip through floats is why the tests compare with a
    // tolerance.
    float punch() const
    {
        auto* parameter = processor->core.getValueTreeState().getParameter ("KesmPunch");
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    // Changes the parameter without touching a preset file, which lets a test tell a reloaded
    // value from one that was left alone.
    void setPunch (float value)
    {
        auto* parameter = processor->core.getValueTreeState().getParameter ("KesmPunch");
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Clicks a button and waits until the click has been handled and the menu rebuilt. */
    void click (juce::Button& button)
    {
        // The click is delivered asynchronously, so a flag set from onClick shows when it has
        // arrived. JUCE calls a button's listeners before onClick, so they have run by then. The
        // button's own onClick is overwritten, so use this only on buttons that are handled in
        // another way.
        auto clicked = false;
        button.onClick = [&] { clicked = true; };
        button.triggerClick();
        EXPECT_TRUE (pumpUntil ([&] { return clicked; }));
        // The lambda refers to a local variable, so it must be removed before this method returns.
        // The check above is an EXPECT, which lets this line run even after a timeout.
        button.onClick = nullptr;
        pumpPending();
    }

    /** The preset box's menu as text: sub-menus in brackets, items as id:text. */
    static juce::String describe (const juce::PopupMenu& menu)
    {
        juce::StringArray parts;

        // Recurses into sub-menus, so a folder Default holding one preset becomes "Default
        // [10000:Default Preset]". A folder's own id is left out.
        for (const auto& item : kestrum::test::topLevelItems (menu))
        {
            if (item.isSeparator)
                parts.add ("-");
            else if (item.subMenu != nullptr)
                parts.add (item.text + " [" + describe (*item.subMenu) + "]");
            else
                parts.add (juce::String (item.itemID) + ":" + item.text);
        }

        return parts.joinIntoString (", ");
    }

    juce::String menu() const { return describe (*toolbar->presetBox.getRootMenu()); }

    // Looks an item up by its text because ids follow the position in the tree and move when files
    // are added or removed. With duplicate names the first in menu order wins, and 0 means that no
    // item has the text.
    int idOf (const juce::String& text) const
    {
        // The second argument makes the iterator descend into sub-menus, where the presets are.
        for (juce::PopupMenu::MenuItemIterator iterator (*toolbar->presetBox.getRootMenu(), true); iterator.next();)
            if (iterator.getItem().text == text)
                return iterator.getItem().itemID;

        return 0;
    }

    std::unique_ptr<PresetControlsProcessor> processor;
    parv::IPresetManager* presets_ = nullptr;
    std::unique_ptr<parv::Toolbar> toolbar;
};

// The part of the menu that does not depend on the files, in the format of describe. Tests pass
// the ids 2 to 5 straight to choose, so a change of numbering here affects them too. The closing
// separator is part of the expected menu.
const juce::String fixedItems = "1:Show Presets Folder..., -, 2:Save - 'NAME', 3:Save Preset As..., 4:Load Preset..., 5:Default Preset, -";

// Puts the tree text before the commands and fills in the current preset, so "Mine" yields "2:Save
// - 'Mine'".
juce::String withFixedItems (const juce::String& tree, const juce::String& current)
{
    return tree + ", " + fixedItems.replace ("NAME", current);
}
} // namespace

TEST (PresetControls, ShownAndLaidOutWhenTheConfigurationAsksForThem)
{
    PresetToolbar fixture ({ { "Presets/Default/Default Preset.pv", 0.5f } });
    auto& toolbar = *fixture.toolbar;

    struct Case
    {
        int width;
        juce::Rectangle<int> box, previous, next, undo, redo, background;
    };

    // The box is centred and the arrows keep their distance from it: at width 500, (500 - 130) / 2
    // = 185, with the previous arrow at 185 - 17 = 168 and the next at 315 + 9 = 324. At 383 the
    // half pixel is dropped, giving 126. The undo group instead keeps its distance from the right
    // edge, so undo sits at 383 - 82 = 301 and 500 - 82 = 418.
    for (const auto& c : { Case { 383, { 126, 50, 130, 25 }, { 109, 58, 8, 8 }, { 265, 58, 8, 8 }, { 301, 55, 20, 15 }, { 327, 55, 20, 15 }, { 295, 55, 58, 15 } },
                           Case { 500, { 185, 50, 130, 25 }, { 168, 58, 8, 8 }, { 324, 58, 8, 8 }, { 418, 55, 20, 15 }, { 444, 55, 20, 15 }, { 412, 55, 58, 15 } } })
    {
        SCOPED_TRACE (c.width);
        // The first width is the one the fixture already set, so that pass checks the initial
        // layout and the second checks a real resize.
        toolbar.setSize (c.width, 75);
        EXPECT_EQ (toolbar.presetBox.getBounds(), c.box);
        EXPECT_EQ (toolbar.previousButton.getBounds(), c.previous);
        EXPECT_EQ (toolbar.nextButton.getBounds(), c.next);
        EXPECT_EQ (toolbar.undoButton.getBounds(), c.undo);
        EXPECT_EQ (toolbar.redoButton.getBounds(), c.redo);
        EXPECT_EQ (toolbar.undoRedoBackground.getBounds(), c.background);
    }

    for (auto* control : std::initializer_list<juce::Component*> { &toolbar.presetBox, &toolbar.previousButton, &toolbar.nextButton,
                                                                   &toolbar.undoButton, &toolbar.redoButton, &toolbar.undoRedoBackground })
    {
        // This reads the control's own visibility flag, so it holds although the toolbar is not
        // placed in a window here.
        EXPECT_TRUE (control->isVisible());
        EXPECT_EQ (control->getParentComponent(), &toolbar);
    }

    EXPECT_NE (dynamic_cast<lumvale::PresetMenuLAF*> (&toolbar.presetBox.getLookAndFeel()), nullptr);
    EXPECT_NE (dynamic_cast<lumvale::NextPresetButtonLAF*> (&toolbar.previousButton.getLookAndFeel()), nullptr);
    EXPECT_NE (dynamic_cast<lumvale::UndoButtonLAF*> (&toolbar.undoButton.getLookAndFeel()), nullptr);
    // Compares addresses: the two buttons must share one look-and-feel object, not merely one
    // type.
    EXPECT_EQ (&toolbar.undoButton.getLookAndFeel(), &toolbar.redoButton.getLookAndFeel());
    EXPECT_EQ (toolbar.undoButton.getButtonText(), "undo");
    EXPECT_EQ (toolbar.redoButton.getButtonText(), "redo");
    EXPECT_EQ (toolbar.undoRedoBackground.findColour (parv::Orvanti_Component::backgroundColourId), parv::Palette::panel);
    EXPECT_EQ (toolbar.undoRedoBackground.getCornerSize(), 4);
}

TEST (PresetControls, MenuListsThePresetTreeThenTheCommands)
{
    PresetToolbar fixture ({ { "Presets/Default/Default Preset.pv", 0.5f }, { "Presets/Factory Reset.pv", 0.2f }, { "User/Mine.pv", 0.8f } });

    // Ids start at 10000 and run on across folders in menu order. Within Presets the sub-folder
    // comes before the loose file, so Default Preset gets 10000, Factory Reset 10001 and Mine
    // 10002.
    EXPECT_EQ (fixture.menu(), withFixedItems ("Presets [Default [10000:Default Preset], 10001:Factory Reset], User [10002:Mine]",
                                               "Default Preset"));
    EXPECT_EQ (fixture.toolbar->presetBox.getText(), "Default Preset");
    EXPECT_EQ (fixture.toolbar->presetBox.getSelectedId(), 10000);
}

TEST (PresetControls, OnlyFoldersWithPresetsAndOnlyPresetFilesAreListed)
{
    // Covers a preset two folders deep, an upper-case extension, which still counts as a preset,
    // and folders that hold only text files.
    PresetToolbar fixture ({ { "Presets/Default/Default Preset.pv", 0.5f },
                             { "Presets/Deep/Inner/Buried.pv", 0.1f },
                             { "User/Loud.PV", 0.9f },
                             { "Stray.pv", 0.3f } },
                           { "Presets/Hollow/Empty/readme.txt", "User/notes.txt" });
    // Added after the toolbar has built its menu, hence the explicit rebuild below. Hollow then
    // has two sub-folders without presets and must vanish together with them.
    presetRoot().getChildFile ("Presets/Hollow/Bare").createDirectory();

    // The preferences file and the preset lying directly in the root are not listed either.
    ASSERT_TRUE (presetRoot().getChildFile ("Stray.pv").existsAsFile());
    fixture.toolbar->rebuildPresetMenu();
    EXPECT_EQ (fixture.menu(), withFixedItems ("Presets [Deep [Inner [10000:Buried]], Default [10001:Default Preset]], User [10002:Loud]",
                                               "Default Preset"));
}

TEST (PresetControls, ChoosingAPresetLoadsItAndSaveOverwritesIt)
{
    PresetToolbar fixture ({ { "Presets/Default/Default Preset.pv", 0.35f }, { "Presets/Factory Reset.pv", 0.2f }, { "User/Mine.pv", 0.8f } });
    auto& box = fixture.toolbar->presetBox;
    // The starting value comes from the default preset's file, not from a choice made here.
    ASSERT_NEAR (fixture.punch(), 0.35f, 1e-6);

    // Ids follow the menu order, so 10002 is Mine, after Default Preset (10000) and Factory Reset
    // (10001).
    ASSERT_TRUE (choose (box, 10002));
    pumpPending();
    EXPECT_NEAR (fixture.punch(), 0.8f, 1e-6);
    EXPECT_EQ (box.getText(), "Mine");
    EXPECT_TRUE (fixture.menu().contains ("2:Save - 'Mine'"));

    // Save writes over the current preset's file.
    fixture.setPunch (0.6f);
    // The saved 0.6 is checked only further down, after the default preset has moved Punch to
    // 0.35. Reading 0.6 after choosing Mine again then shows that it came from the file.
    ASSERT_TRUE (choose (box, 2));
    pumpPending();

    // "Default Preset" applies the default preset again.
    ASSERT_TRUE (choose (box, 5));
    pumpPending();
    EXPECT_NEAR (fixture.punch(), 0.35f, 1e-6);
    EXPECT_EQ (box.getText(), "Default Preset");

    ASSERT_TRUE (choose (box, fixture.idOf ("Mine")));
    pumpPending();
    EXPECT_NEAR (fixture.punch(), 0.6f, 1e-6);

    // Choosing the preset that is ticked already is no change for the box: nothing is reloaded.
    fixture.setPunch (0.1f);
    // A reload would bring back the saved 0.6, so Punch staying at 0.1 shows that none took place.
    box.setSelectedId (fixture.idOf ("Mine"));
    pumpPending();
    EXPECT_NEAR (fixture.punch(), 0.1f, 1e-6);
    // Returns to a known state, Punch 0.35 with the default preset shown, for the failed load that
    // follows.
    ASSERT_TRUE (choose (box, 5));
    pumpPending();

    // A preset deleted since the menu was built changes nothing.
    presetRoot().getChildFile ("Presets/Factory Reset.pv").deleteFile();
    // The menu has not been rebuilt, so the id is still found. A load would have given 0.2;
    // instead both the value and the box's text stay with the default preset.
    ASSERT_TRUE (choose (box, fixture.idOf ("Factory Reset")));
    pumpPending();
    EXPECT_NEAR (fixture.punch(), 0.35f, 1e-6);
    EXPECT_EQ (box.getText(), "Default Preset");
}

TEST (PresetControls, TheFirstPresetOfANameIsTickedWhicheverWasLoaded)
{
    PresetToolbar fixture ({ { "Presets/Default/Default Preset.pv", 0.5f }, { "Presets/Twin.pv", 0.2f }, { "User/Twin.pv", 0.7f } });
    auto& box = fixture.toolbar->presetBox;
    ASSERT_EQ (fixture.menu(), withFixedItems ("Presets [Default [10000:Default Preset], 10001:Twin], User [10002:Twin]", "Default Preset"));

    // Punch becomes 0.7, so User/Twin.pv was loaded, yet the box ends on 10001, the Twin in
    // Presets. With duplicate names the selected id therefore does not tell which file is loaded.
    ASSERT_TRUE (choose (box, 10002));
    pumpPending();
    EXPECT_NEAR (fixture.punch(), 0.7f, 1e-6);
    EXPECT_EQ (box.getText(), "Twin");
    EXPECT_EQ (box.getSelectedId(), 10001);
}

TEST (PresetControls, ArrowsStepThroughTheFolder)
{
    PresetToolbar fixture ({ { "Presets/Default/Default Preset.pv", 0.5f }, { "User/A.pv", 0.1f }, { "User/B.pv", 0.2f }, { "User/C.pv", 0.3f } });
    auto& toolbar = *fixture.toolbar;
    ASSERT_TRUE (choose (toolbar.presetBox, fixture.idOf ("A")));
    pumpPending();

    struct Step
    {
        juce::Button* button;
        const char* name;
        float punch;
    };

    // Walks A, B, C, B, A. The steps build on each other, so their order matters, and none goes
    // past either end of the folder.
    for (const auto& step : { Step { &toolbar.nextButton, "B", 0.2f }, Step { &toolbar.nextButton, "C", 0.3f },
                              Step { &toolbar.previousButton, "B", 0.2f }, Step { &toolbar.previousButton, "A", 0.1f } })
    {
        fixture.click (*step.button);
        EXPECT_EQ (toolbar.presetBox.getText(), step.name);
        EXPECT_NEAR (fixture.punch(), step.punch, 1e-6) << step.name;
    }
}

TEST (PresetControls, ChoosersSaveAndLoadTheChosenFile)
{
    PresetToolbar fixture ({ { "Presets/Default/Default Preset.pv", 0.5f }, { "User/Mine.pv", 0.8f } });
    auto& toolbar = *fixture.toolbar;

    // The framework's own dialog stands in for the system's, so that the test can answer it.
    juce::StringArray made;
    // The final false asks JUCE for its own dialog, whose components can be found and pressed from
    // here. Each request is also recorded as title, initial file and pattern for the checks below.
    toolbar.createFileChooser = [&] (const juce::String& title, const juce::File& initial, const juce::String& pattern)
    {
        made.add (title + "|" + initial.getFullPathName() + "|" + pattern);
        return std::make_unique<juce::FileChooser> (title, initial, pattern, false);
    };

    /** Answers the chooser that the box's choice opens: types a file name and presses the
        dialog's own button with that text. */
    const auto answer = [&] (int itemId, const juce::String& fileName, const juce::String& buttonText)
    {
        // A failed ASSERT leaves only this lambda, not the test, so later checks still run after a
        // failed answer.
        ASSERT_TRUE (choose (toolbar.presetBox, itemId));
        juce::FileChooserDialogBox* dialog = nullptr;
        ASSERT_TRUE (pumpUntil ([&] { return (dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent())) != nullptr; }));

        // A std::function is needed because the lambda calls itself by name. The search is
        // depth-first, tests a child before its descendants, and yields null when nothing matches.
        std::function<juce::Component* (juce::Component&, std::function<bool (juce::Component&)>)> find;
        find = [&find] (juce::Component& parent, std::function<bool (juce::Component&)> matches) -> juce::Component*
        {
            for (auto* child : parent.getChildren())
            {
                if (matches (*child))
                    return child;

                if (auto* found = find (*child, matches))
                    return found;
            }

            return nullptr;
        };

        auto* browser = dynamic_cast<juce::FileBrowserComponent*> (find (*dialog, [] (juce::Component& c)
                                                                          { return dynamic_cast<juce::FileBrowserComponent*> (&c) != nullptr; }));
        ASSERT_NE (browser, nullptr);

        if (fileName.isNotEmpty())
            browser->setFileName (fileName);

        auto* button = dynamic_cast<juce::Button*> (find (*dialog, [&] (juce::Component& c)
                                                           { auto* b = dynamic_cast<juce::TextButton*> (&c);
                                                             return b != nullptr && b->getButtonText() == buttonText; }));
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        // The dialog closing and the result being handled are separate steps, so the queue is
        // pumped once more after the modal state ends.
        ASSERT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
        pumpPending();
    };

    const auto defaultPath = presetRoot().getChildFile ("Presets/Default/Default Preset.pv").getFullPathName();
    const auto saved = presetRoot().getChildFile ("User/Saved As.pv");

    fixture.setPunch (0.65f);
    // A full path is typed so that the result does not depend on the folder in which the dialog
    // opens.
    answer (3, saved.getFullPathName(), "Save");
    // Comparing the whole array also shows that exactly one chooser was made. It starts at the
    // current preset's file.
    EXPECT_EQ (made, juce::StringArray ("Save Preset|" + defaultPath + "|*.pv"));
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_EQ (toolbar.presetBox.getText(), "Saved As");
    EXPECT_TRUE (fixture.menu().contains ("User [10001:Mine, 10002:Saved As]")) << fixture.menu();

    answer (4, presetRoot().getChildFile ("User/Mine.pv").getFullPathName(), "Open");
    // Saving made the new file the current preset, so the load dialog starts from there.
    EXPECT_EQ (made[1], "Load Preset|" + saved.getFullPathName() + "|*.pv");
    EXPECT_NEAR (fixture.punch(), 0.8f, 1e-6);
    EXPECT_EQ (toolbar.presetBox.getText(), "Mine");

    // Cancelled: nothing is saved or loaded.
    fixture.setPunch (0.25f);
    answer (3, presetRoot().getChildFile ("User/Never.pv").getFullPathName(), "Cancel");
    EXPECT_FALSE (presetRoot().getChildFile ("User/Never.pv").exists());
    answer (4, {}, "Cancel");
    EXPECT_NEAR (fixture.punch(), 0.25f, 1e-6);
    EXPECT_EQ (toolbar.presetBox.getText(), "Mine");
}

TEST (PresetControls, UndoAndRedoButtonsFollowTheHistory)
{
    PresetToolbar fixture ({ { "Presets/Default/Default Preset.pv", 0.5f } });
    auto& toolbar = *fixture.toolbar;
    // Drops whatever setting up the fixture put into the history, so that the next change is the
    // only entry.
    fixture.processor->core.getUndoManager().clearUndoHistory();
    ASSERT_TRUE (pumpUntil ([&] { return ! toolbar.undoButton.isEnabled() && ! toolbar.redoButton.isEnabled(); }));

    fixture.setPunch (0.9f);
    // The buttons follow the history with a delay. Waiting also matters for the click below,
    // because a disabled JUCE button ignores a triggered click.
    ASSERT_TRUE (pumpUntil ([&] { return toolbar.undoButton.isEnabled(); }));
    EXPECT_FALSE (toolbar.redoButton.isEnabled());

    fixture.click (toolbar.undoButton);
    EXPECT_NEAR (fixture.punch(), 0.5f, 1e-6);
    // The history held a single change, so one undo empties the undo side and fills the redo side.
    EXPECT_FALSE (toolbar.undoButton.isEnabled());
    EXPECT_TRUE (toolbar.redoButton.isEnabled());

    fixture.click (toolbar.redoButton);
    EXPECT_NEAR (fixture.punch(), 0.9f, 1e-6);
    EXPECT_TRUE (toolbar.undoButton.isEnabled());
    EXPECT_FALSE (toolbar.redoButton.isEnabled());
}
