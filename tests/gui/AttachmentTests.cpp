/*
 * Pins down how a parameter attachment carries values between one host parameter and a control's
 * listener. The fixture joins a parameter processor, a recorder of what the host receives, the
 * attachment under test and a listener that keeps the calls it gets. Changes made on the test's
 * own thread are expected back during the call, while changes from a second thread wait for the
 * message loop, so that test joins the thread first and pumps afterwards. Binding itself reports a
 * value, which is why several tests clear the recorded calls before the change they look at.
 */
#include "gui/controls/Orvanti_ParameterAttachment.h"
#include "tests/gui/support/MouseDriver.h"
#include "tests/gui/support/TestParameterProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using kestrum::test::HostRecorder;
using kestrum::test::TestParameterProcessor;
using Event = HostRecorder::Event;

// Keeps the calls in order of arrival, so a test can check how many came as well as what the last
// one held.
struct RecordingListener : public parv::Orvanti_ParameterListener
{
    struct Call
    {
        juce::String id;
        float value;
        // Taken during the call, because the delivering thread cannot be found out afterwards.
        bool onMessageThread;
    };

    void parameterValueChanged (juce::String parameterID, float newValue) override
    {
        calls.push_back ({ parameterID, newValue, juce::MessageManager::getInstance()->isThisTheMessageThread() });
    }

    std::vector<Call> calls;
};

struct OrvantiParameterAttachment : public ::testing::Test
{
    OrvantiParameterAttachment()
    {
        attachment.addListener (&listener);
    }

    // Members are destroyed in reverse order, the listener before the attachment, so it is taken
    // off here while both still exist.
    ~OrvantiParameterAttachment() override
    {
        attachment.removeListener (&listener);
    }

    TestParameterProcessor processor;
    HostRecorder host { processor };
    parv::Orvanti_ParameterAttachment attachment { processor.state };
    RecordingListener listener;
};

TEST_F (OrvantiParameterAttachment, BindingReportsTheCurrentPlainValueAtOnce)
{
    // Set before binding, so that the reported value cannot be mistaken for the default of 0 dB.
    processor.parameter ("InputGain").setValueNotifyingHost (0.75f); // 7.5 dB
    host.clear();

    attachment.setParameterID ("InputGain");

    ASSERT_EQ (listener.calls.size(), 1u);
    EXPECT_EQ (listener.calls[0].id, "InputGain");
    EXPECT_FLOAT_EQ (listener.calls[0].value, 7.5f);
    EXPECT_EQ (attachment.getParameter(), &processor.parameter ("InputGain"));
    EXPECT_TRUE (host.empty()) << "binding sends nothing to the host";
}

TEST_F (OrvantiParameterAttachment, UnknownIdLeavesItUnboundAndEveryChangeANoOp)
{
    attachment.setParameterID ("NoSuchParameter");

    EXPECT_TRUE (listener.calls.empty());
    EXPECT_EQ (attachment.getParameter(), nullptr);

    attachment.setValue (3.0f);
    attachment.setNormalisedValue (0.2f);
    attachment.resetToDefault();

    EXPECT_TRUE (host.empty());
    EXPECT_TRUE (listener.calls.empty());
}

TEST_F (OrvantiParameterAttachment, RebindingToAnUnknownIdDropsTheFirstBinding)
{
    attachment.setParameterID ("KesmPunch");
    attachment.setParameterID ("NoSuchParameter");
    // The first binding reported a value, which must not count below.
    listener.calls.clear();

    // Changed on this thread and then pumped, so a leftover registration would show whether it
    // reports directly or later.
    processor.parameter ("KesmPunch").setValueNotifyingHost (0.9f);
    kestrum::test::pumpPending();

    EXPECT_TRUE (listener.calls.empty());
}

TEST_F (OrvantiParameterAttachment, ChangesFromAnotherThreadArriveOnceOnTheMessageThreadWithTheNewestValue)
{
    attachment.setParameterID ("GlobalOutputVolume");
    listener.calls.clear();

    auto& parameter = processor.parameter ("GlobalOutputVolume");

    std::thread audioThread ([&parameter]
    {
        for (auto v : { 0.1f, 0.4f, 0.6f, 0.8f })
            parameter.setValueNotifyingHost (v);
    });
    // After the join the four changes are complete and this thread has handled no message yet, so
    // the empty list below does not depend on timing.
    audioThread.join();

    EXPECT_TRUE (listener.calls.empty()) << "nothing reaches the control on the changing thread";

    ASSERT_TRUE (kestrum::test::pumpUntil ([this] { return ! listener.calls.empty(); }));
    // Gives a surplus second call the chance to arrive before the calls are counted.
    kestrum::test::pumpPending();

    ASSERT_EQ (listener.calls.size(), 1u);
    EXPECT_TRUE (listener.calls[0].onMessageThread);
    EXPECT_NEAR (listener.calls[0].value, 9.0f, 1.0e-5f); // 0.8 of -15..15 dB
}

TEST_F (OrvantiParameterAttachment, OwnChangesComeBackDuringTheCallAndReachTheHostWithoutAGesture)
{
    attachment.setParameterID ("InputGain");
    listener.calls.clear();
    const auto index = processor.indexOf ("InputGain");

    // On a range of -15 to 15 dB, -6 lies 9 / 30 of the way up: the 0.3 that the host must record.
    attachment.setValue (-6.0f);

    ASSERT_EQ (listener.calls.size(), 1u);
    EXPECT_FLOAT_EQ (listener.calls[0].value, -6.0f);
    EXPECT_EQ (host.values (index), (std::vector<float> { 0.3f }));
    EXPECT_EQ (host.count (Event::gestureBegin, index), 0);

    // 0.25 * 30 - 15 gives -7.5. The host's record was not cleared in between, so it now holds two
    // values.
    attachment.setNormalisedValue (0.25f);
    EXPECT_FLOAT_EQ (listener.calls.back().value, -7.5f);
    EXPECT_EQ (host.values (index).size(), 2u);
    EXPECT_EQ (host.count (Event::gestureEnd, index), 0);
}

TEST_F (OrvantiParameterAttachment, SetValueLimitsToTheRangeAndSnapsChoices)
{
    struct Case
    {
        const char* id;
        float plain;
        float stored;
    };

    // 40 and -40 stop at the ends of -15..15, and 5 at the lower end of 20. The stereo mode has
    // whole steps, so 2.4 becomes 2 and 0.6 becomes 1.
    for (auto c : { Case { "InputGain", 40.0f, 15.0f }, Case { "InputGain", -40.0f, -15.0f },
                    Case { "KesmStereoMode", 2.4f, 2.0f }, Case { "KesmStereoMode", 0.6f, 1.0f },
                    Case { "KesmLowFrequency", 5.0f, 20.0f } })
    {
        attachment.setParameterID (c.id);
        attachment.setValue (c.plain);

        auto& parameter = processor.parameter (c.id);
        EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getValue()), c.stored, 1.0e-4f) << c.id << " " << c.plain;
    }
}

TEST_F (OrvantiParameterAttachment, ResetToDefaultIsOneCompleteGesture)
{
    struct Case
    {
        const char* id;
        float away;
        float defaultPlain;
    };

    for (auto c : { Case { "InputGain", 5.0f, 0.0f }, Case { "KesmSmoother", 0.9f, 0.2f },
                    Case { "KesmLowFrequency", 1000.0f, 40.0f }, Case { "KesmHighFrequency", 300.0f, 20000.0f },
                    Case { "KesmMode", 1.0f, 0.0f } })
    {
        attachment.setParameterID (c.id);
        // Without a move away from the default the reset would have nothing to send. The move
        // reaches the host too, hence the clearing after it.
        attachment.setValue (c.away);
        host.clear();
        const auto index = processor.indexOf (c.id);

        attachment.resetToDefault();

        EXPECT_EQ (host.count (Event::gestureBegin, index), 1) << c.id;
        EXPECT_EQ (host.count (Event::gestureEnd, index), 1) << c.id;
        EXPECT_EQ (host.values (index).size(), 1u) << c.id;
        // The tolerance scales with the default: 0.2 for 20000, but 0 for a default of 0, which
        // must come back exactly.
        EXPECT_NEAR (listener.calls.back().value, c.defaultPlain, c.defaultPlain * 1.0e-5f) << c.id;

        host.clear();
        attachment.resetToDefault();
        EXPECT_TRUE (host.empty()) << c.id << ": a parameter at its default sends nothing";
    }
}

TEST_F (OrvantiParameterAttachment, DestroyedAttachmentStopsListeningAndDropsAPendingUpdate)
{
    // Outlives the attachment, so it could still record a call that came too late.
    RecordingListener other;

    {
        parv::Orvanti_ParameterAttachment shortLived (processor.state);
        shortLived.addListener (&other);
        shortLived.addListener (nullptr);
        shortLived.setParameterID ("KesmAttack");

        // Leaves an update waiting, since the block ends without the message loop having run.
        std::thread audioThread ([this] { processor.parameter ("KesmAttack").setValueNotifyingHost (0.1f); });
        audioThread.join();
    }

    // A change on this thread would call straight into the destroyed attachment if it were still
    // registered; the pump then gives the waiting update its chance to show.
    processor.parameter ("KesmAttack").setValueNotifyingHost (0.9f);
    kestrum::test::pumpPending();

    EXPECT_EQ (other.calls.size(), 1u) << "only the initial value";
}
} // namespace
