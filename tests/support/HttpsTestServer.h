#pragma once

#include "tests/support/TempHome.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace kestrum::test
{
/** tests/support/https_server.py on a free port of 127.0.0.1, with a certificate of its own,
    driven through the files in its folder: what to reply, whether to hang or drop the
    connection, and a log of the requests it received. */
class HttpsTestServer
{
public:
    HttpsTestServer()
        // Two servers sharing a folder would count each other's requests.
        : folder (uniqueTempFile ("kestrum-https"))
    {
        // The server is local: a proxy of the environment must not stand in between.
        ::setenv ("no_proxy", "127.0.0.1,localhost", 1);
        ::setenv ("NO_PROXY", "127.0.0.1,localhost", 1);

        folder.createDirectory();
        const auto script = juce::File (__FILE__).getSiblingFile ("https_server.py");

        if (process.start (juce::StringArray { "python3", script.getFullPathName(), "--dir", folder.getFullPathName() }, 0))
        {
            const auto portFile = folder.getChildFile ("port");

            for (int i = 0; i < 600 && ! portFile.existsAsFile() && process.isRunning(); ++i)
                juce::Thread::sleep (50);

            port = portFile.loadFileAsString().getIntValue();
        }
    }

    ~HttpsTestServer()
    {
        process.kill();
        process.waitForProcessToFinish (5000);
        folder.deleteRecursively();
    }

    bool isListening() const { return port > 0; }
    std::string getBaseAddress() const { return "https://127.0.0.1:" + std::to_string (port) + "/"; }
    std::string getCertificateFile() const { return folder.getChildFile ("cert.pem").getFullPathName().toStdString(); }

    void reply (const std::string& body, int status = 200)
    {
        folder.getChildFile ("body").replaceWithData (body.data(), body.size());
        folder.getChildFile ("status").replaceWithText (juce::String (status));
        setMode ("reply");
    }

    void hang() { setMode ("hang"); }
    void dropConnections() { setMode ("close"); }

    /** One line per request: the path, a tab and the user agent. */
    juce::StringArray getRequests() const
    {
        juce::StringArray lines;
        folder.getChildFile ("requests").readLines (lines);
        lines.removeEmptyStrings();
        return lines;
    }

    int getNumRequests() const { return getRequests().size(); }
    void forgetRequests() { folder.getChildFile ("requests").deleteFile(); }

private:
    void setMode (const char* mode) { folder.getChildFile ("mode").replaceWithText (mode); }

    juce::File folder;
    juce::ChildProcess process;
    int port = 0;
};
} // namespace kestrum::test
