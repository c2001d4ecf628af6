#pragma once

#include "gui/editor/UpdateCheck.h"
#include "tests/gui/support/MouseDriver.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace kestrum::test
{
/** The update check's test server (tests/core/support/https_server.py) on a free port of
    127.0.0.1 with a certificate of its own, driven through the files in its folder. */
class UpdateServer
{
public:
    UpdateServer()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kestrum-gui-https-", {}, false))
    {
        // The server is local: a proxy of the environment must not stand in between.
        ::setenv ("no_proxy", "127.0.0.1,localhost", 1);
        ::setenv ("NO_PROXY", "127.0.0.1,localhost", 1);

        folder.createDirectory();
        const auto script = juce::File (__FILE__).getParentDirectory().getParentDirectory().getParentDirectory()
                                .getChildFile ("core").getChildFile ("support").getChildFile ("https_server.py");

        if (process.start (juce::StringArray { "python3", script.getFullPathName(), "--dir", folder.getFullPathName() }, 0))
        {
            const auto portFile = folder.getChildFile ("port");

            for (int i = 0; i < 600 && ! portFile.existsAsFile() && process.isRunning(); ++i)
                juce::Thread::sleep (50);

            port = portFile.loadFileAsString().getIntValue();
        }
    }

    ~UpdateServer()
    {
        process.kill();
        process.waitForProcessToFinish (5000);
        folder.deleteRecursively();
    }

    bool isListening() const { return port > 0; }

    /** Points the program's update checks at this server; the limits keep a hanging request
        from outliving a test by much. */
    void useForChecks() const
    {
        parv::UpdateCheckTesting::setEndpointBase ("https://127.0.0.1:" + std::to_string (port) + "/");
        parv::UpdateCheckTesting::setCertificateAuthorityFile (folder.getChildFile ("cert.pem").getFullPathName().toStdString());
        parv::UpdateCheckTesting::setTimeLimits (5000, 20000);
    }

    void reply (const std::string& body)
    {
        folder.getChildFile ("body").replaceWithData (body.data(), body.size());
        folder.getChildFile ("status").replaceWithText ("200");
        folder.getChildFile ("mode").replaceWithText ("reply");
    }

    void hang() { folder.getChildFile ("mode").replaceWithText ("hang"); }

    int getNumRequests() const
    {
        juce::StringArray lines;
        folder.getChildFile ("requests").readLines (lines);
        lines.removeEmptyStrings();
        return lines.size();
    }

    void forgetRequests() { folder.getChildFile ("requests").deleteFile(); }

private:
    juce::File folder;
    juce::ChildProcess process;
    int port = 0;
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
