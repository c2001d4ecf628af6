#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

namespace parv
{
/** The latest version number, the notice shown for a newer version, and the notice shown
    whenever it is not empty. (0, empty, empty) when nothing is known. */
using UpdateCheckResult = std::tuple<int, std::string, std::string>;

/** Collects a reply in memory; memory always holds a zero byte after the size bytes received. */
struct ReplyBuffer
{
    char* memory = nullptr;
    size_t size = 0;
};

/** The longest reply accepted, in bytes. */
inline constexpr size_t maxReplyBytes = 8192;

/** Answers from the marker file, or asks the update endpoint when the marker is missing or more
    than half a day old. Blocks on file and network input and output: call it on a worker. */
UpdateCheckResult checkForUpdates();

/** True when the marker is missing or more than half a day old; the marker is then re-created
    empty, so that a failed request also waits half a day. */
bool isVersionCheckDue();

/** The marker file ".vercheck" beside the settings file. */
juce::File getVersionCheckFile();

/** a.b.c gives a * 1000000 + b * 1000 + c; text without a leading digit is skipped over first.
    A part without digits counts as 0, and a text whose value does not fit an int gives 0. */
int parseVersionNumber (std::string text);

/** 1000001 gives "1.0.1". */
std::string versionNumberToString (int v);

void trimLeft (std::string& text);
void trimRight (std::string& text);

/** The transfer's write callback; buffer is the ReplyBuffer. Returns 0, which ends the transfer
    with an error, for a chunk that would take the reply past maxReplyBytes or when memory runs out. */
size_t appendReplyChunk (char* data, size_t itemSize, size_t itemCount, void* buffer);

//==============================================================================
struct UpdateCheckJob;

/** An update check running on a worker thread, held by whoever started it.

    Create and destroy it on the message thread. Destroying it drops the result: its callback is
    never called afterwards. The worker itself is owned by the module and finishes on its own.
*/
class UpdateCheckTask
{
public:
    explicit UpdateCheckTask (std::shared_ptr<UpdateCheckJob> job);
    ~UpdateCheckTask();

    UpdateCheckTask (const UpdateCheckTask&) = delete;
    UpdateCheckTask& operator= (const UpdateCheckTask&) = delete;

private:
    std::shared_ptr<UpdateCheckJob> job;
};

/** Called on the message thread with the latest version number and the two notices. */
using UpdateCheckCallback = std::function<void (int latestVersion, const std::string& firstNotice, const std::string& secondNotice)>;

/** Runs checkForUpdates on a new worker thread and passes its result to onResult on the message
    thread, unless the returned task has been destroyed by then. Call on the message thread. */
std::unique_ptr<UpdateCheckTask> startUpdateCheck (UpdateCheckCallback onResult);

/** Aborts every request still running and waits for every worker to end. The framework's
    shutdown calls it, so that no worker runs the plug-in's code once the module is unloaded. */
void stopUpdateChecks();

#ifdef KESTRUM_TESTLIB
/** Where and how the test program's checks make their request. */
namespace UpdateCheckTesting
{
    /** Replaces the update endpoint's base address (ending in a slash). */
    void setEndpointBase (const std::string& address);
    /** A file of trusted certificates in place of the system's. */
    void setCertificateAuthorityFile (const std::string& path);
    /** Limits of the connection phase and of the whole request; 0 is no limit. */
    void setTimeLimits (long connectMilliseconds, long totalMilliseconds);
    /** Moves the check's clock against the real one, to age the marker. */
    void setClockOffset (juce::RelativeTime offset);
    /** Back to the product's own values. */
    void reset();
} // namespace UpdateCheckTesting
#endif
} // namespace parv
