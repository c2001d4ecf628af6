/*
 * Drives an update box without a dialog, a network or a browser, and checks the texts, link
 * addresses, fonts and positions it ends up with. Each test builds a fixture that holds the box
 * and replaces its link opener with one that records addresses. A result passed to the box appears
 * on a later timer tick, so the fixture pumps the message loop until the timer has stopped before
 * anything is read. Notices are split into a label, an address and a link text, and the helpers
 * compare these three parts row by row.
 */
#include "gui/controls/CustomLookAndFeel.h"
#include "gui/editor/GUIAboutPageUpdateBox.h"
#include "tests/gui/support/MouseDriver.h"

#include <gtest/gtest.h>

#include <vector>

using kestrum::test::pumpUntil;

namespace
{
/** The box as the about dialog holds it: 495 by 167, in the dialog's look. */
struct UpdateBox
{
    UpdateBox()
    {
        box.setLookAndFeel (&lookAndFeel);
        box.setSize (495, 167);
        // Addresses land in opened instead of reaching a browser. The lambda keeps a pointer to
        // this fixture, so the fixture must not be copied or moved.
        box.openLink = [this] (const juce::URL& url) { opened.push_back (url.toString (true)); };
    }

    ~UpdateBox() { box.setLookAndFeel (nullptr); }

    /** Hands over a result and waits for the tick that shows it. */
    void deliver (int version, const std::string& first, const std::string& second)
    {
        box.setUpdateInfo (version, first, second);
        // Checked before the wait: if the timer had never started, the next condition would hold
        // at once and the test would read a box that had not been updated.
        EXPECT_TRUE (box.isTimerRunning());
        EXPECT_TRUE (pumpUntil ([this] { return ! box.isTimerRunning(); }));
    }

    // triggerClick posts the click as a message, so the loop is pumped until it arrives. JUCE
    // calls onClick last, after the button's own handler and its listeners, so once the flag is
    // set the box's reaction to them is complete. The callback refers to a local variable and is
    // therefore removed before returning.
    void click (juce::Button& link)
    {
        auto clicked = false;
        link.onClick = [&] { clicked = true; };
        link.triggerClick();
        EXPECT_TRUE (pumpUntil ([&] { return clicked; }));
        link.onClick = nullptr;
    }

    // Declared before box, so it is destroyed after it and outlives the component that points to
    // it.
    CustomLookAndFeel lookAndFeel;
    GUIAboutPageUpdateBox box;
    std::vector<juce::String> opened;
};

struct Row
{
    juce::String label, link;
    std::string url;
};

Row firstRow (const GUIAboutPageUpdateBox& b) { return { b.firstLabel.getText(), b.firstLink.getButtonText(), b.firstLinkUrl }; }
Row secondRow (const GUIAboutPageUpdateBox& b) { return { b.secondLabel.getText(), b.secondLink.getButtonText(), b.secondLinkUrl }; }

void expectRow (const Row& actual, const Row& expected)
{
    EXPECT_EQ (actual.label, expected.label);
    EXPECT_EQ (actual.link, expected.link);
    EXPECT_EQ (actual.url, expected.url);
}

// What the first row holds until a newer version with a usable notice arrives.
const Row invitation { "Check for updates:", "www.parlovane.com", "https://www.parlovane.com" };
} // namespace

TEST (UpdateBox, StartsWithTheInvitationAndOpensTheMakersSite)
{
    UpdateBox fixture;
    expectRow (firstRow (fixture.box), invitation);
    expectRow (secondRow (fixture.box), {});

    fixture.click (fixture.box.firstLink);
    EXPECT_EQ (fixture.opened, std::vector<juce::String> { "https://www.parlovane.com" });
}

TEST (UpdateBox, FirstNoticeOnlyForANewerVersionWithItsPlaceholderAndLink)
{
    struct Case
    {
        const char* name;
        int version;
        std::string notice;
        Row expected;
    };

    // A notice is cut at its first pair of brackets: text before them is the label, text inside is
    // the address, text after is the link text. The version replaces the placeholder before that
    // cut, with 2000000 shown as 2.0.0. So "Now <VER>, was <VER> before" first becomes "Now 2.0.0,
    // was <VER> before", and the remaining <VER> is then taken as the address. A notice with
    // neither label nor link text leaves the invitation in place.
    const Case cases[] {
        { "the product's own version", 1000001, "Get <VER> [https://x.example/dl] right now", invitation },
        { "an older version", 999999, "Get <VER> [https://x.example/dl] right now", invitation },
        { "nothing known", 0, "", invitation },
        { "placeholder and square brackets", 2000000, "Version <VER> is out: [https://x.example/dl]get it now",
          { "Version 2.0.0 is out: ", "get it now", "https://x.example/dl" } },
        { "angle brackets", 1002003, "New: <https://x.example/a> download", { "New: ", " download", "https://x.example/a" } },
        // Only the first placeholder is replaced; the second one starts the link part.
        { "two placeholders", 2000000, "Now <VER>, was <VER> before", { "Now 2.0.0, was ", " before", "VER" } },
        { "later brackets stay in the link text", 2000000, "See [https://x.example] and [more]",
          { "See ", " and [more]", "https://x.example" } },
        { "no brackets", 2000000, "Version <VER> is out", { "Version 2.0.0 is out", "", "" } },
        { "only a link part", 2000000, "[https://x.example/dl]", invitation },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new box for each case, so a row left over from the previous notice cannot satisfy the
        // next one.
        UpdateBox fixture;
        fixture.deliver (c.version, c.notice, "");
        expectRow (firstRow (fixture.box), c.expected);
        expectRow (secondRow (fixture.box), {});
    }
}

TEST (UpdateBox, LinksFromANoticeOpenOnlyWebAddresses)
{
    struct Case
    {
        std::string link;
        bool opens;
    };

    for (const auto& c : { Case { "https://x.example/dl", true }, Case { "http://x.example/dl", true },
                           Case { "file:///etc/passwd", false }, Case { "javascript:alert(1)", false },
                           Case { "x.example/dl", false }, Case { "", false } })
    {
        SCOPED_TRACE (c.link);
        UpdateBox fixture;
        fixture.deliver (2000000, "First [" + c.link + "] one", "Second [" + c.link + "] two");

        fixture.click (fixture.box.firstLink);
        // click returns after the click has been handled, so an empty list below means the address
        // was refused, not that the click was still queued.
        fixture.click (fixture.box.secondLink);

        // Both rows carry the same address, so an accepted one is recorded twice.
        const auto expected = c.opens ? std::vector<juce::String> { c.link, c.link } : std::vector<juce::String>();
        EXPECT_EQ (fixture.opened, expected);
    }
}

TEST (UpdateBox, SecondNoticeAddsARowAndShrinksBothFonts)
{
    struct Case
    {
        const char* name;
        int version;
        std::string first, second;
        int rows;
        juce::String secondLabel;
    };

    // The second notice does not depend on the version: with 1000001 the first notice is ignored,
    // yet the second still gets its row. Its placeholder is filled in the same way.
    for (const auto& c : { Case { "one row", 2000000, "New [https://a.example]here", "", 1, "" },
                           Case { "second notice alone", 1000001, "Ignored [https://a.example]here", "Sale [https://b.example]today", 2, "Sale " },
                           Case { "both notices", 2000000, "New [https://a.example]here", "Sale <VER> [https://b.example]today", 2, "Sale 2.0.0 " } })
    {
        SCOPED_TRACE (c.name);
        UpdateBox fixture;
        fixture.deliver (c.version, c.first, c.second);
        auto& box = fixture.box;

        // Two rows use nine tenths of the single-row font height: 22 * 0.9 = 19.8.
        const auto fontHeight = c.rows == 2 ? 19.8f : 22.0f;
        EXPECT_FLOAT_EQ (box.firstLabel.getFont().getHeight(), fontHeight);
        EXPECT_EQ (box.firstLabel.getFont().getTypefaceName(), fixture.lookAndFeel.textFont.getTypefaceName());

        // Rows of 32 centred in the box's 167: y = 67 for one row, 51 and 83 for two.
        const std::vector<int> rowTops = c.rows == 2 ? std::vector<int> { 51, 83 } : std::vector<int> { 67 };
        // One row: (167 - 32) / 2 = 67.5, cut to 67. Two rows: (167 - 64) / 2 = 51.5, cut to 51,
        // with the second 32 lower at 83.
        EXPECT_EQ (box.firstLabel.getY(), rowTops[0]);
        EXPECT_EQ (box.firstLink.getY(), rowTops[0]);

        if (c.rows == 2)
        {
            EXPECT_FLOAT_EQ (box.secondLabel.getFont().getHeight(), 19.8f);
            EXPECT_EQ (box.secondLabel.getY(), rowTops[1]);
            expectRow (secondRow (box), { c.secondLabel, "today", "https://b.example" });
        }
    }
}

TEST (UpdateBox, ShortRowsShareALineAndLongOnesStack)
{
    UpdateBox fixture;
    auto& box = fixture.box;

    // Short texts fit on one line: label and link side by side, centred together.
    fixture.deliver (2000000, "New: [https://x.example]Get", "");
    ASSERT_EQ (box.firstLabel.getY(), 67);
    EXPECT_EQ (box.firstLabel.getHeight(), 32);
    EXPECT_EQ (box.firstLabel.getRight(), box.firstLink.getX());
    EXPECT_EQ (box.firstLink.getY(), 67);
    // The box is 495 wide, so its centre is at 247.5, while components sit on whole pixels; hence
    // the tolerance of one.
    EXPECT_NEAR ((box.firstLabel.getX() + box.firstLink.getRight()) / 2.0, 495 / 2.0, 1.0);
    EXPECT_EQ (box.firstLabel.getJustificationType(), juce::Justification (juce::Justification::left));

    // Too wide for four fifths of the row: the label is centred above the link.
    fixture.deliver (2000000, "A much longer notice about version <VER> that will not fit [https://x.example]beside its link text",
                     "");
    // The same box has just shown a short notice, so this also checks that the change to stacked
    // layout replaces the earlier justification and bounds.
    const auto& label = box.firstLabel;
    const auto& link = box.firstLink;
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centredBottom));
    EXPECT_EQ (label.getX(), link.getX());
    EXPECT_EQ (label.getWidth(), link.getWidth());
    EXPECT_LE (label.getBottom(), link.getY());
    EXPECT_GE (label.getY(), 67);
    // Label and link together stay within the one row of 32, from 67 to 99; stacking does not make
    // the row taller.
    EXPECT_LE (link.getBottom(), 67 + 32);
}
