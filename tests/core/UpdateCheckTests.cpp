/*
 * Tests the update check against a local HTTPS server, then its version parser, reply buffer and
 * notice splitter on their own. A check sends a request, splits the reply into a version and two
 * notices, and stores them in a marker file that answers later checks until half a day has passed.
 * A failed request leaves an empty marker, which holds off the next request in the same way. The
 * fixture redirects the home, endpoint, certificates, time limits and clock, while one server
 * serves the whole suite and is put back to a known state before each test. Tests of the
 * background worker also have to deliver messages on their own thread, since the result arrives
 * through the message loop.
 */
#include "gui/editor/UpdateCheck.h"
#include "gui/editor/UpdateNotice.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/TempHome.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>

namespace
{
using parv::UpdateCheckResult;

// What a check returns after a failed request, and again while the empty marker is still fresh.
const UpdateCheckResult nothingKnown { 0, "", "" };

// Reads the raw bytes, so line endings can be checked exactly. A file that does not exist gives an
// empty string, just as an empty file does.
std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return { static_cast<const char*> (data.getData()), data.getSize() };
}

std::string markerBytes() { return bytesOf (parv::getVersionCheckFile()); }

using kestrum::test::pumpUntil;
using kestrum::test::waitUntil;

// ASSERT_TRUE needs a function returning void, and a failure here leaves this helper but not the
// test that called it.
void deliverPendingMessages()
{
    ASSERT_TRUE (kestrum::test::deliverPendingMessages());
}

using HttpsServer = kestrum::test::HttpsTestServer;

/** Each test starts in an empty home with the check pointed at the test's own server. */
class UpdateCheck : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The server is local: a proxy of the environment must not stand in between.
        ::setenv ("no_proxy", "127.0.0.1,localhost", 1);
        ::setenv ("NO_PROXY", "127.0.0.1,localhost", 1);
        server = std::make_unique<HttpsServer>();
    }

    // Ends the server with the suite instead of leaving it to the destruction of static objects at
    // exit.
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // server.
        ASSERT_TRUE (server->isListening());
        useServer();
        // The second value limits the whole request, with 0 for no limit; tests that make the
        // server hang choose their own.
        parv::UpdateCheckTesting::setTimeLimits (10000, 20000);
        // The server outlives each test, so a hang or dropped connections arranged by the previous
        // one must be replaced by a normal reply.
        server->reply ("");
        server->forgetRequests();
    }

    void TearDown() override
    {
        // Stopped before the reset, so a worker still busy does not have the endpoint and limits
        // changed under it. TearDown also runs before the temporary home is destroyed.
        parv::stopUpdateChecks();
        parv::UpdateCheckTesting::reset();
    }

    /** A fresh home, as on a machine that has never checked. */
    void startAfresh()
    {
        home.clear();
        server->forgetRequests();
        // Tests that loop over cases may have changed the certificates or moved the clock in the
        // previous round, so both are put back here.
        useServer();
        atHoursFromNow (0.0);
    }

    // Both settings belong together: the server's certificate is not among the system's, so the
    // address alone would make each request fail.
    static void useServer()
    {
        parv::UpdateCheckTesting::setEndpointBase (server->getBaseAddress());
        parv::UpdateCheckTesting::setCertificateAuthorityFile (server->getCertificateFile());
    }

    // Moves the check's idea of the present and leaves the marker's file time alone. A negative
    // value therefore puts the marker in the future.
    static void atHoursFromNow (double hours) { parv::UpdateCheckTesting::setClockOffset (juce::RelativeTime::hours (hours)); }

    kestrum::test::TempHome home;
    static inline std::unique_ptr<HttpsServer> server;
};

TEST_F (UpdateCheck, FirstCheckAsksOnceAndCachesTheReplyInTheMarker)
{
    server->reply ("2.0.0\r\nGet <VER> now [https://www.parlovane.com/kestrum] from us\nA\r\nB");
    // Carriage returns are dropped, and the lines after the first notice are joined with nothing
    // between them: A and B become AB.
    const UpdateCheckResult expected { 2000000, "Get <VER> now [https://www.parlovane.com/kestrum] from us", "AB" };

    ASSERT_FALSE (parv::getVersionCheckFile().exists());
    EXPECT_EQ (parv::checkForUpdates(), expected);
    EXPECT_EQ (server->getRequests(), juce::StringArray ("/Kestrum-Free/support-new-version/\tlibcurl-agent/1.0"));
    // The marker holds the split result and not the raw reply: three fields separated by CR LF,
    // whatever line ends the server used.
    EXPECT_EQ (markerBytes(), "2.0.0\r\nGet <VER> now [https://www.parlovane.com/kestrum] from us\r\nAB");

    // A different reply waits at the server, so the unchanged result below can only come from the
    // marker.
    server->reply ("9.9.9");
    EXPECT_EQ (parv::checkForUpdates(), expected);
    EXPECT_EQ (server->getNumRequests(), 1);
}

TEST_F (UpdateCheck, MarkerAgeSpacesTheRequestsByHalfADay)
{
    struct Case
    {
        double hoursAfterTheMarker;
        bool asks;
    };

    // -13: the marker's creation time lies in the future, as after the clock was set back.
    for (const auto c : { Case { 11.0, false }, Case { 13.0, true }, Case { -13.0, false } })
    {
        startAfresh();
        server->reply ("3.0.0\nfirst\nsecond");
        parv::checkForUpdates();

        server->reply ("4.0.0\nnewer\n");
        // The marker was written a moment ago, so the offset is practically its age. 11 hours is
        // under half a day and 13 is over it; at -13 the age is negative and no request is made
        // either.
        atHoursFromNow (c.hoursAfterTheMarker);
        const auto result = parv::checkForUpdates();

        EXPECT_EQ (server->getNumRequests(), c.asks ? 2 : 1) << c.hoursAfterTheMarker;
        const auto expected = c.asks ? UpdateCheckResult { 4000000, "newer", "" } : UpdateCheckResult { 3000000, "first", "second" };
        EXPECT_EQ (result, expected) << c.hoursAfterTheMarker;
    }
}

TEST_F (UpdateCheck, FailedRequestWaitsHalfADayWithNothingKnown)
{
    struct Failure
    {
        const char* name;
        std::function<void()> arrange;
        // Counted by the server: a dropped connection had already delivered its request, while a
        // refused certificate ends the handshake before any request is sent.
        int requestsReceived;
    };

    const Failure failures[] {
        { "connection dropped", [] { server->dropConnections(); }, 1 },
        // Only the system's certificates: the server's own is not trusted, so no request gets through.
        { "certificate not trusted", [] { parv::UpdateCheckTesting::setCertificateAuthorityFile ({}); }, 0 },
    };

    for (const auto& failure : failures)
    {
        startAfresh();
        failure.arrange();

        EXPECT_EQ (parv::checkForUpdates(), nothingKnown) << failure.name;
        EXPECT_EQ (server->getNumRequests(), failure.requestsReceived) << failure.name;
        // Checked separately because a missing file would also read as empty, and it is the
        // marker's presence that starts the wait.
        EXPECT_TRUE (parv::getVersionCheckFile().existsAsFile()) << failure.name;
        EXPECT_EQ (markerBytes(), "") << failure.name;

        // The server answers properly again, so the results that still know nothing come from the
        // empty marker and not from a second failure.
        useServer();
        server->reply ("2.0.0");

        for (const auto hours : { 0.0, 11.0 })
        {
            atHoursFromNow (hours);
            EXPECT_EQ (parv::checkForUpdates(), nothingKnown) << failure.name << " " << hours;
            EXPECT_EQ (server->getNumRequests(), failure.requestsReceived) << failure.name << " " << hours;
        }

        atHoursFromNow (13.0);
        // The extra parentheses keep the preprocessor from splitting the braced value at its
        // commas.
        EXPECT_EQ (parv::checkForUpdates(), (UpdateCheckResult { 2000000, "", "" })) << failure.name;
        EXPECT_EQ (server->getNumRequests(), failure.requestsReceived + 1) << failure.name;
    }
}

TEST_F (UpdateCheck, RepliesSplitAtLineFeedsUpToTheSizeLimit)
{
    struct Case
    {
        const char* name;
        std::string body;
        int status;
        UpdateCheckResult expected;
        bool accepted;
    };

    // The version line with its line feed takes 6 bytes, and 6 + 8186 = 8192, the largest reply
    // accepted.
    const std::string filler (8186, 'x');

    // In the error page, the first line has no digits and gives version 0, the second is the first
    // notice, and the remaining three are joined into the second. The UTF-8 literals are split
    // before "ber" because a hex escape would also swallow the b and e.
    const Case cases[] {
        { "8192 bytes", "2.0.0\n" + filler, 200, { 2000000, filler, "" }, true },
        { "8193 bytes", "2.0.0\n" + filler + "x", 200, nothingKnown, false },
        { "a megabyte", std::string (1 << 20, 'y'), 200, nothingKnown, false },
        { "no line break", "3.1.4", 200, { 3001004, "", "" }, true },
        { "UTF-8 notices", "2.1.0\n\xc3\x9c" "ber <VER> [https://a.example/\xc3\xa4]\n\xe2\x86\x92 mehr\n", 200,
          { 2001000, "\xc3\x9c" "ber <VER> [https://a.example/\xc3\xa4]", "\xe2\x86\x92 mehr" }, true },
        // Whatever the status, a body that arrives is the reply.
        { "error page", "<html>\r\n<title>Not Found</title>\r\n<body>\r\nNo such page\r\n</body>", 404,
          { 0, "<title>Not Found</title>", "<body>No such page</body>" }, true },
    };

    for (const auto& c : cases)
    {
        startAfresh();
        server->reply (c.body, c.status);

        EXPECT_EQ (parv::checkForUpdates(), c.expected) << c.name;

        if (c.accepted)
            EXPECT_EQ (parv::checkForUpdates(), c.expected) << c.name << ": read back from the marker";
        else
            EXPECT_EQ (markerBytes(), "") << c.name;

        // For an accepted reply, a count of 1 shows that the second check was answered by the
        // marker.
        EXPECT_EQ (server->getNumRequests(), 1) << c.name;
    }
}

TEST_F (UpdateCheck, TimeLimitEndsARequestThatIsNeverAnswered)
{
    server->hang();
    // The limit on the whole request is the shorter one, so it ends the wait; the request itself
    // has already reached the server.
    parv::UpdateCheckTesting::setTimeLimits (5000, 1500);

    EXPECT_EQ (parv::checkForUpdates(), nothingKnown);
    EXPECT_EQ (server->getNumRequests(), 1);
    EXPECT_EQ (markerBytes(), "");
}

TEST_F (UpdateCheck, WorkerHandsTheResultToTheMessageThread)
{
    server->reply ("2.0.0\nfirst\nsecond");

    std::optional<UpdateCheckResult> received;
    bool onMessageThread = false;
    // The task has to be kept while waiting, since dropping it cancels the callback.
    const auto task = parv::startUpdateCheck ([&] (int version, const std::string& first, const std::string& second)
                                              {
                                                  received = UpdateCheckResult { version, first, second };
                                                  onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
                                              });

    // The callback runs on this thread, so the message loop must be pumped while waiting. A
    // timeout has to end the test here, because received is dereferenced next.
    ASSERT_TRUE (pumpUntil ([&] { return received.has_value(); }));
    EXPECT_EQ (*received, (UpdateCheckResult { 2000000, "first", "second" }));
    EXPECT_TRUE (onMessageThread);
}

TEST_F (UpdateCheck, DroppedTaskNeverHearsItsResult)
{
    server->reply ("2.0.0\nfirst\nsecond");

    bool called = false;
    auto task = parv::startUpdateCheck ([&called] (int, const std::string&, const std::string&) { called = true; });
    task.reset();

    // The worker still finishes its request and caches the reply for the next dialog.
    EXPECT_TRUE (waitUntil ([] { return markerBytes() == "2.0.0\r\nfirst\r\nsecond"; }));
    // Stopping comes first, so that anything the worker posted is already queued when the messages
    // are delivered and a late call would show up in the flag.
    parv::stopUpdateChecks();
    deliverPendingMessages();

    EXPECT_FALSE (called);
}

TEST_F (UpdateCheck, StoppingAbortsARequestThatIsNeverAnswered)
{
    server->hang();
    // No limit on the whole request: only stopping can end it.
    parv::UpdateCheckTesting::setTimeLimits (10000, 0);

    std::optional<UpdateCheckResult> received;
    const auto task = parv::startUpdateCheck ([&received] (int version, const std::string& first, const std::string& second)
                                              { received = UpdateCheckResult { version, first, second }; });

    // Waits until the request has arrived; stopping earlier might end the check before there was a
    // request to abort.
    ASSERT_TRUE (waitUntil ([] { return server->getNumRequests() == 1; }));
    parv::stopUpdateChecks();
    deliverPendingMessages();

    // An empty optional is not equal to a value, so this also proves that the stopped check still
    // called back.
    EXPECT_EQ (received, nothingKnown);
    EXPECT_EQ (markerBytes(), "");

    // Stopping does not outlast itself: a later check asks again.
    server->reply ("2.0.0");
    // The aborted request left an empty marker, which would hold off a new request for half a day.
    atHoursFromNow (13.0);
    EXPECT_EQ (parv::checkForUpdates(), (UpdateCheckResult { 2000000, "", "" }));
}

//==============================================================================
TEST (UpdateCheckParsing, VersionNumbers)
{
    struct Case
    {
        std::string text;
        int expected;
    };

    std::string manyParts = "1";
    std::string manyZerosThenSeven;

    // Builds 1.0.0 and so on, where the leading 1 gets far too large a weight and the result is 0,
    // and 0.0 up to a final 7, where the zeros add nothing at any weight and the result is 7.
    for (int i = 0; i < 5000; ++i)
    {
        manyParts += ".0";
        manyZerosThenSeven += "0.";
    }

    manyZerosThenSeven += "7";

    const Case cases[] {
        { "1.0.1", 1000001 },
        { "r2.3.10", 2003010 },
        { "10", 10 },
        { "3.1 beta", 3001 },
        { "", 0 },
        { " \t\r\n", 0 },
        { "no digits", 0 },
        { " 1.2.3 ", 1002003 },
        { "1.2", 1002 },
        { "1..3", 1000003 },
        { "1.2.", 1002 },
        { "v 1.0.1", 1000001 },
        { "\xff\xfe" "1.0", 1000 },
        // Text from outside that the plain sum cannot take: a defined value, never a throw.
        { "1.x.3", 1000003 },
        { "2.-", 2000 },
        { "2.147.483.647", INT_MAX },
        { "2.147.483.648", 0 },
        { "3.0.0.0", 0 },
        { "99999999999", 0 },
        { "1.2.3.4.5.6.7.8.9", 0 },
        { "0.0.0.0.1", 1 },
        { manyParts, 0 },
        { manyZerosThenSeven, 7 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parv::parseVersionNumber (c.text), c.expected) << c.text.substr (0, 40);
}

TEST (UpdateCheckParsing, VersionNumberToString)
{
    // 1002 has no millions, yet its leading 0 is written out.
    for (const auto& [number, text] : { std::pair { 1000001, "1.0.1" }, std::pair { 2003010, "2.3.10" }, std::pair { 1002, "0.1.2" } })
        EXPECT_EQ (parv::versionNumberToString (number), text);
}

TEST (UpdateCheckParsing, TrimRemovesWhiteSpaceAtItsEnd)
{
    std::string text = " \t\n\v\f\ra b \t\n\v\f\r";
    parv::trimLeft (text);
    EXPECT_EQ (text, "a b \t\n\v\f\r");
    parv::trimRight (text);
    EXPECT_EQ (text, "a b");

    // With nothing but white space there is no character to stop at, and the whole string has to
    // go.
    std::string blank = " \r\n ";
    parv::trimRight (blank);
    EXPECT_EQ (blank, "");
}

TEST (UpdateCheckParsing, ReplyBufferRefusesTheChunkThatPassesTheLimit)
{
    // The memory must come from malloc, as it is released with free below. It starts as an empty,
    // terminated string.
    parv::ReplyBuffer buffer { static_cast<char*> (std::malloc (1)), 0 };
    buffer.memory[0] = 0;
    std::string chunk (4096, 'a');

    // Size and count are multiplied as in a libcurl write callback, so 1 * 4096 and 4096 * 1 both
    // add 4096 bytes and together reach the limit of 8192.
    EXPECT_EQ (parv::appendReplyChunk (chunk.data(), 1, chunk.size(), &buffer), chunk.size());
    EXPECT_EQ (parv::appendReplyChunk (chunk.data(), chunk.size(), 1, &buffer), chunk.size());
    EXPECT_EQ (buffer.size, parv::maxReplyBytes);
    // The terminator lies behind the counted bytes and is not part of size.
    EXPECT_EQ (buffer.memory[buffer.size], 0);

    char one = 'b';
    // Returning fewer bytes than were offered makes libcurl end the transfer with an error.
    EXPECT_EQ (parv::appendReplyChunk (&one, 1, 1, &buffer), 0u);
    EXPECT_EQ (buffer.size, parv::maxReplyBytes);

    std::free (buffer.memory);
}

//==============================================================================
TEST (UpdateCheckNotice, SplitsAroundTheBracketedLink)
{
    struct Case
    {
        int version;
        const char* text;
        const char* before;
        const char* link;
        const char* after;
    };

    // The first <VER> becomes the version. After that, whichever of < and [ comes first opens the
    // link and the nearest > or ] closes it, so a second <VER> yields the link VER, and a <b [c]
    // d> e yields b [c. An unclosed link runs to the end of the text.
    const Case cases[] {
        { 2000000, "Version <VER> is out: [https://www.parlovane.com/kestrum] Get it", "Version 2.0.0 is out: ", "https://www.parlovane.com/kestrum", " Get it" },
        { 2003010, "<VER> and <VER> again", "2.3.10 and ", "VER", " again" },
        { 1000001, "No brackets here", "No brackets here", "", "" },
        { 1000001, "[https://x.example]", "", "https://x.example", "" },
        { 1000001, "a <b [c] d> e", "a ", "b [c", " d> e" },
        { 1000001, "unclosed [https://x.example", "unclosed ", "https://x.example", "" },
        { 1000001, "", "", "", "" },
    };

    for (const auto& c : cases)
    {
        // Filled beforehand, so a part that splitNotice left unset would show up as old.
        parv::NoticeParts parts { "old", "old", "old" };
        parv::splitNotice (parts, c.version, c.text);
        EXPECT_EQ (parts.before, c.before) << c.text;
        EXPECT_EQ (parts.link, c.link) << c.text;
        EXPECT_EQ (parts.after, c.after) << c.text;
    }
}

TEST (UpdateCheckNotice, OnlyHttpAndHttpsAddressesAreOpened)
{
    for (const auto* address : { "https://www.parlovane.com", "http://a", "HTTPS://A.example/x?y=1" })
        EXPECT_TRUE (parv::isWebAddress (address)) << address;

    // The scheme has to start at the first character and be followed by a non-empty rest. VER is
    // the link that splitNotice yields for a repeated <VER>, and it must not be opened.
    for (const auto* address : { "", "https://", "ftp://a.example", "file:///etc/passwd", "javascript:alert(1)",
                                 " https://a.example", "httpsx://a.example", "www.parlovane.com", "VER" })
        EXPECT_FALSE (parv::isWebAddress (address)) << address;
}
} // namespace
