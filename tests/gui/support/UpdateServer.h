#pragma once

#include "gui/editor/UpdateCheck.h"
#include "tests/gui/support/MouseDriver.h"
#include "tests/support/HttpsTestServer.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <memory>
#include <string>

namespace kestrum::test
{
/** The shared HTTPS test server, with the step that points the program's checks at it. */
class UpdateServer : public HttpsTestServer
{
public:
    /** The limits keep a hanging request from outliving a test by much. */
    void useForChecks() const
    {
        parv::UpdateCheckTesting::setEndpointBase (getBaseAddress());
        parv::UpdateCheckTesting::setCertificateAuthorityFile (getCertificateFile());
        parv::UpdateCheckTesting::setTimeLimits (5000, 20000);
    }
};

/** For suites whose dialogs start update checks: one server for the suite, each test in a
    fresh state with no marker, and no worker left running after it. */
class WithUpdateServer : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = std::make_unique<UpdateServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE (server->isListening());
        server->useForChecks();
        server->reply ("");
        server->forgetRequests();
        parv::getVersionCheckFile().deleteFile();
    }

    void TearDown() override
    {
        parv::stopUpdateChecks();
        pumpPending(); // the stopped workers' posts find their tasks gone
        parv::UpdateCheckTesting::reset();
        parv::getVersionCheckFile().deleteFile();
    }

    static inline std::unique_ptr<UpdateServer> server;
};
} // namespace kestrum::test
