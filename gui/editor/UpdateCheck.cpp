/*
 * Asks the maker's server for the newest version number and two notices, at most about every
 * twelve hours, without blocking the interface. startUpdateCheck() hands a job to a worker thread,
 * which runs checkForUpdates() and posts the result back to the message thread. A marker file
 * decides whether a request is due and keeps the last reply for the checks in between. The job is
 * shared by the worker, the posted message and the caller's task; destroying the task cancels
 * delivery, not the transfer. At shutdown the running transfers are aborted and their threads
 * joined.
 */
#include "gui/editor/UpdateCheck.h"

#include "core/prefs/SettingsStore.h"
#include "gui/editor/UpdateNotice.h"

#include <juce_events/juce_events.h>

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace parv
{
namespace
{
    /** The maker's update endpoint; the product name and the page follow it. */
    constexpr const char* updateEndpointBase = "https://www.parlovane.com/";
    constexpr const char* updateProductName = "Kestrum-Free";
    constexpr const char* updatePage = "/support-new-version/";
    constexpr const char* userAgent = "libcurl-agent/1.0";

    // Handed out by value, so a check works on its own copy throughout a transfer.
    struct RequestSettings
    {
        std::string endpointBase = updateEndpointBase;
        std::string certificateAuthorityFile;
        // The request has to end by itself: a worker must not outlive the module.
        long connectTimeoutMilliseconds = 10000;
        long totalTimeoutMilliseconds = 30000;
        // Added to the current time when the marker's age is worked out; zero leaves the clock as
        // it is.
        juce::RelativeTime clockOffset;
    };

   #ifdef KESTRUM_TESTLIB
    // Guards testSettings, which a test may change while a worker is reading it.
    std::mutex testSettingsMutex;
    RequestSettings testSettings;

    RequestSettings getRequestSettings()
    {
        const std::lock_guard<std::mutex> lock (testSettingsMutex);
        return testSettings;
    }
   #else
    RequestSettings getRequestSettings()
    {
        return RequestSettings();
    }
   #endif

    // The cast matters: the character functions of the C library are undefined for negative
    // values, which bytes above 127 have where char is signed.
    bool isDigit (char c) { return std::isdigit (static_cast<unsigned char> (c)) != 0; }
    bool isSpace (char c) { return std::isspace (static_cast<unsigned char> (c)) != 0; }

    /** The part's leading decimal number as std::stoi reads it (white space, sign, digits), 0
        when it has no digits; nothing when the number does not fit an int. */
    std::optional<long long> readLeadingNumber (const std::string& part)
    {
        size_t i = 0;

        while (i < part.size() && isSpace (part[i]))
            ++i;

        bool negative = false;

        if (i < part.size() && (part[i] == '+' || part[i] == '-'))
            negative = part[i++] == '-';

        long long magnitude = 0;

        for (; i < part.size() && isDigit (part[i]); ++i)
        {
            magnitude = magnitude * 10 + (part[i] - '0');

            // Stops long before a long run of digits could overflow the sum. One more than INT_MAX
            // is let through because INT_MIN has that magnitude; without a minus sign the range
            // test below refuses it. "12beta" gives 12 and "beta" gives 0.
            if (magnitude > (long long) INT_MAX + 1)
                return std::nullopt;
        }

        const auto number = negative ? -magnitude : magnitude;

        if (number < INT_MIN || number > INT_MAX)
            return std::nullopt;

        return number;
    }

    struct ReplyLines
    {
        std::string version, firstNotice, secondNotice;
    };

    /** LF ends a line and CR is dropped; lines after the second are joined without separators. */
    ReplyLines splitReply (const char* text)
    {
        // "1.2.3", "Hello", "A" and "B" on four lines give the version "1.2.3", the first notice
        // "Hello" and the second notice "AB". An empty line still counts, so the notice after it
        // keeps its place.
        ReplyLines lines;
        int lineIndex = 0;

        for (auto* c = text; *c != 0; ++c)
        {
            if (*c == '\r')
                continue;

            if (*c == '\n')
            {
                lineIndex = juce::jmin (lineIndex + 1, 2);
                continue;
            }

            (lineIndex == 0 ? lines.version : lineIndex == 1 ? lines.firstNotice : lines.secondNotice) += *c;
        }

        return lines;
    }

    juce::String fromUTF8 (const std::string& text)
    {
        // The framework's strings read past a sequence cut short; the reply may hold any bytes.
        const auto valid = withValidUtf8 (text);
        return juce::String::fromUTF8 (valid.data(), (int) valid.size());
    }

    //==============================================================================
    /** Set while the module stops its workers: every transfer still running aborts. */
    std::atomic<bool> abortTransfers { false };

    // libcurl calls this regularly during a transfer and aborts the transfer when it returns
    // anything but 0.
    int abortWhenStopping (void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return abortTransfers.load() ? 1 : 0;
    }

    /** libcurl's global set-up is not safe to run beside other transfers, so the module's checks
        share one, made by the first and undone by the last. */
    class CurlGlobalUse
    {
    public:
        CurlGlobalUse()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            // Only the first user runs the set-up. A failed one is not counted, so the destructor
            // leaves the count alone and the next check tries again.
            ok = users > 0 || curl_global_init (CURL_GLOBAL_ALL) == CURLE_OK;

            if (ok)
                ++users;
        }

        ~CurlGlobalUse()
        {
            const std::lock_guard<std::mutex> lock (mutex);

            if (ok && --users == 0)
                curl_global_cleanup();
        }

        // A copy would be subtracted from the count without ever having been added.
        CurlGlobalUse (const CurlGlobalUse&) = delete;
        CurlGlobalUse& operator= (const CurlGlobalUse&) = delete;

        bool ok = false;

    private:
        static inline std::mutex mutex;
        static inline int users = 0;
    };

    /** The reply's bytes, or nothing when the transfer failed or the reply was too long. */
    std::optional<std::string> fetchReply (const RequestSettings& settings)
    {
        // Declared first so that it is destroyed last, after the handle has been cleaned up.
        const CurlGlobalUse curl;

        if (! curl.ok)
            return std::nullopt;

        ReplyBuffer buffer;
        // One byte holding the terminator makes the buffer a valid empty string, even if the
        // server sends no body and appendReplyChunk() is never called.
        buffer.memory = static_cast<char*> (std::malloc (1));

        if (buffer.memory == nullptr)
            return std::nullopt;

        buffer.memory[0] = 0;

        auto* handle = curl_easy_init();

        if (handle == nullptr)
        {
            std::free (buffer.memory);
            return std::nullopt;
        }

        const auto address = settings.endpointBase + updateProductName + updatePage;

        curl_easy_setopt (handle, CURLOPT_URL, address.c_str());
        curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, appendReplyChunk);
        curl_easy_setopt (handle, CURLOPT_WRITEDATA, &buffer);
        curl_easy_setopt (handle, CURLOPT_USERAGENT, userAgent);
        // Timeouts through signals are unsafe on a worker thread of someone else's process.
        curl_easy_setopt (handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt (handle, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMilliseconds);
        curl_easy_setopt (handle, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMilliseconds);
        curl_easy_setopt (handle, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);
        // The progress callback is off by default; without this, abortWhenStopping() would never
        // be asked.
        curl_easy_setopt (handle, CURLOPT_NOPROGRESS, 0L);

        if (! settings.certificateAuthorityFile.empty())
            curl_easy_setopt (handle, CURLOPT_CAINFO, settings.certificateAuthorityFile.c_str());

        const auto code = curl_easy_perform (handle);

        std::optional<std::string> reply;

        // A chunk refused by appendReplyChunk() makes libcurl report a write error, so a reply
        // that is too long ends as nothing. The copy reaches up to the first zero byte.
        if (code == CURLE_OK && buffer.size <= maxReplyBytes)
            reply = std::string (buffer.memory);

        curl_easy_cleanup (handle);
        // The pointer is read from the buffer because realloc() may have moved the block since it
        // was allocated.
        std::free (buffer.memory);
        return reply;
    }
} // namespace

//==============================================================================
juce::File getVersionCheckFile()
{
    // The file has two uses: its creation time gives the age of the last check, and its text holds
    // the last reply as version, first notice and second notice.
    return SettingsStore::getFolder (SettingsStore::productFolderName).getChildFile (".vercheck");
}

// Asking has a side effect: whenever the answer is true, the marker has also been made anew,
// before any request is sent. If that request then fails, the marker stays empty.
bool isVersionCheckDue()
{
    const auto marker = getVersionCheckFile();

    if (! marker.exists())
    {
        marker.create();
        return true;
    }

    const auto now = juce::Time::getCurrentTime() + getRequestSettings().clockOffset;
    // Twelve hours are 43,200,000 ms, or 43,200 s, or exactly 0.5 days, which is not yet due. A
    // creation time in the future gives a negative age and is not due either.
    const auto ageInDays = (double) (now - marker.getCreationTime()).inMilliseconds() * 0.001 / 86400.0;

    if (ageInDays > 0.5)
    {
        // create() leaves an existing file as it is, so the old marker has to go first.
        marker.deleteFile();
        marker.create();
        return true;
    }

    return false;
}

UpdateCheckResult checkForUpdates()
{
    UpdateCheckResult result { 0, {}, {} };
    const auto marker = getVersionCheckFile();

    if (isVersionCheckDue())
    {
        // Without a reply the result stays at version 0 with empty notices.
        if (const auto reply = fetchReply (getRequestSettings()))
        {
            const auto lines = splitReply (reply->c_str());
            result = { parseVersionNumber (lines.version), lines.firstNotice, lines.secondNotice };

            // splitReply() has taken out all line breaks, so exactly three lines are written and
            // the branch below can read them back by position.
            if (marker.existsAsFile())
                marker.replaceWithText (fromUTF8 (lines.version) + "\n" + fromUTF8 (lines.firstNotice) + "\n" + fromUTF8 (lines.secondNotice),
                                        false, false, "\r\n");
        }
    }
    else
    {
        juce::StringArray lines;
        marker.readLines (lines);
        // A StringArray returns an empty string for an index past its end, so an empty or short
        // marker gives version 0 and empty notices.
        result = { parseVersionNumber (lines[0].toStdString()), lines[1].toStdString(), lines[2].toStdString() };
    }

    return result;
}

// Packs a dotted version into one comparable number, three decimal digits to a part: "v1.4.2"
// loses its "v" and becomes 1, then 1004, then 1004002. The number of parts sets the scale, so
// "2.5" gives 2005. Text without digits and values beyond an int give 0.
int parseVersionNumber (std::string text)
{
    trimLeft (text);
    trimRight (text);

    if (text.empty())
        return 0;

    size_t firstDigit = 0;

    while (firstDigit < text.size() && ! isDigit (text[firstDigit]))
        ++firstDigit;

    text.erase (0, firstDigit);
    trimLeft (text);
    trimRight (text);

    std::vector<std::string> parts;
    std::string part;

    for (auto c : text)
    {
        if (c == '.')
        {
            // An empty part between dots counts as 0, so "1..3" gives 1000003. A dot at the very
            // end adds no part: "1.2." reads like "1.2".
            parts.push_back (part.empty() ? "0" : part);
            part.clear();
        }
        else
        {
            part += c;
        }
    }

    if (! part.empty())
        parts.push_back (part);

    // The sum of part i times 1000 to the power (n - 1 - i), accumulated from the left. Once the
    // running value lies beyond 2^33 no later part (at most 2^31) can bring it back into range.
    constexpr long long hopeless = 1LL << 33;
    long long value = 0;

    for (const auto& p : parts)
    {
        const auto number = readLeadingNumber (p);

        if (! number.has_value())
            return 0;

        value = value * 1000 + *number;

        if (value > hopeless || value < -hopeless)
            return 0;
    }

    // "2147.483.647" just fits, while "2147.483.648" is one too many and gives 0.
    if (value < INT_MIN || value > INT_MAX)
        return 0;

    return (int) value;
}

// Undoes the packing for three parts below 1000: 1004002 gives 1, then 1004 % 1000 = 4, then 2,
// hence "1.4.2".
std::string versionNumberToString (int v)
{
    return std::to_string (v / 1000000) + "." + std::to_string (v / 1000 % 1000) + "." + std::to_string (v % 1000);
}

void trimLeft (std::string& text)
{
    size_t start = 0;

    while (start < text.size() && isSpace (text[start]))
        ++start;

    text.erase (0, start);
}

void trimRight (std::string& text)
{
    auto end = text.size();

    while (end > 0 && isSpace (text[end - 1]))
        --end;

    text.erase (end);
}

// libcurl's write callback: any return value other than the number of bytes offered makes the
// transfer fail. The limit is tested by subtraction, after the size itself has been checked, so
// neither side can wrap around.
size_t appendReplyChunk (char* data, size_t itemSize, size_t itemCount, void* userData)
{
    auto& buffer = *static_cast<ReplyBuffer*> (userData);
    const auto n = itemSize * itemCount;

    // A reply past the limit is refused as soon as it gets there, not held whole first.
    if (buffer.size > maxReplyBytes || n > maxReplyBytes - buffer.size)
        return 0;

    // The result goes into a pointer of its own because a failed realloc() leaves the old block
    // valid, and fetchReply() still has to free it. The extra byte is for the terminator.
    auto* grown = static_cast<char*> (std::realloc (buffer.memory, buffer.size + n + 1));

    if (grown == nullptr)
    {
        std::fputs ("not enough memory (realloc returned NULL)\n", stdout);
        return 0;
    }

    buffer.memory = grown;
    std::memcpy (buffer.memory + buffer.size, data, n);
    buffer.size += n;
    buffer.memory[buffer.size] = 0;
    return n;
}

//==============================================================================
struct UpdateCheckJob
{
    /** Touched on the message thread only; cleared when the task is dropped. */
    UpdateCheckCallback onResult;
    // Set by the worker as its last step and read by joinFinished(), so joining such a thread
    // hardly waits.
    std::atomic<bool> finished { false };
};

namespace
{
    // Takes the job by value, which keeps it alive even when the task that started it is already
    // destroyed.
    void runWorker (std::shared_ptr<UpdateCheckJob> job)
    {
        UpdateCheckResult result { 0, {}, {} };

        try
        {
            result = checkForUpdates();
        }
        catch (...)
        {
            // A worker's exception would end the host's process.
        }

        juce::MessageManager::callAsync ([job, result]
                                         {
                                             // The callback is taken out of the job before it
                                             // runs, so it may destroy its own task without
                                             // destroying the function being executed. If the task
                                             // went first, the callback is empty and the result is
                                             // dropped.
                                             if (auto callback = std::exchange (job->onResult, nullptr))
                                                 std::apply (callback, result);
                                         });

        job->finished = true;
    }

    /** The module's workers: joined when the framework shuts down, and at the latest when the
        module's statics are destroyed. */
    class Workers
    {
    public:
        ~Workers() { stopAll(); }

        bool start (const std::shared_ptr<UpdateCheckJob>& job)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            // Clears away finished threads at each start, so the list does not grow with every
            // check.
            joinFinished();

            try
            {
                running.push_back ({ job, std::thread (runWorker, job) });
                return true;
            }
            catch (const std::system_error&)
            {
                return false;
            }
        }

        void stopAll()
        {
            std::vector<Worker> stopping;

            {
                const std::lock_guard<std::mutex> lock (mutex);
                // Raised before the joins, so that running transfers end early instead of using up
                // their time limits. The list is swapped out and joined without the lock, which
                // leaves the mutex free during the wait.
                abortTransfers = true;
                stopping.swap (running);
            }

            for (auto& worker : stopping)
                worker.thread.join();

            // Lowered only after the last join; checks started later can then run normally.
            abortTransfers = false;
        }

    private:
        struct Worker
        {
            std::shared_ptr<UpdateCheckJob> job;
            std::thread thread;
        };

        // The caller must hold the mutex. A thread has to be joined before it is erased, since
        // destroying a joinable std::thread terminates the process.
        void joinFinished()
        {
            for (auto it = running.begin(); it != running.end();)
            {
                if (it->job->finished)
                {
                    it->thread.join();
                    it = running.erase (it);
                }
                else
                {
                    ++it;
                }
            }
        }

        std::mutex mutex;
        std::vector<Worker> running;
    };

    Workers& getWorkers()
    {
        static Workers workers;
        return workers;
    }

    /** Stops the workers while the framework shuts down, before its message manager goes and
        outside any loader lock that the module's static destruction may run under. */
    class StopWorkersAtShutdown : public juce::DeletedAtShutdown
    {
    public:
        ~StopWorkersAtShutdown() override
        {
            stopUpdateChecks();
            // Lets getInstance() create a new object if the framework is started again within the
            // same module.
            clearSingletonInstance();
        }

        JUCE_DECLARE_SINGLETON (StopWorkersAtShutdown, false)
    };

    JUCE_IMPLEMENT_SINGLETON (StopWorkersAtShutdown)
} // namespace

UpdateCheckTask::UpdateCheckTask (std::shared_ptr<UpdateCheckJob> jobIn) : job (std::move (jobIn)) {}

UpdateCheckTask::~UpdateCheckTask()
{
    // Stops only the delivery: the worker carries on and may still store its reply in the marker.
    // Like every access to onResult, this belongs on the message thread.
    job->onResult = nullptr;
}

std::unique_ptr<UpdateCheckTask> startUpdateCheck (UpdateCheckCallback onResult)
{
    JUCE_ASSERT_MESSAGE_THREAD

    StopWorkersAtShutdown::getInstance();

    auto job = std::make_shared<UpdateCheckJob>();
    job->onResult = std::move (onResult);

    // When no thread could be started the caller still gets a task, but its callback is never
    // called.
    if (! getWorkers().start (job))
        job->onResult = nullptr;

    return std::make_unique<UpdateCheckTask> (job);
}

void stopUpdateChecks()
{
    getWorkers().stopAll();
}

//==============================================================================
#ifdef KESTRUM_TESTLIB
namespace UpdateCheckTesting
{
    void setEndpointBase (const std::string& address)
    {
        const std::lock_guard<std::mutex> lock (testSettingsMutex);
        testSettings.endpointBase = address;
    }

    void setCertificateAuthorityFile (const std::string& path)
    {
        const std::lock_guard<std::mutex> lock (testSettingsMutex);
        testSettings.certificateAuthorityFile = path;
    }

    void setTimeLimits (long connectMilliseconds, long totalMilliseconds)
    {
        const std::lock_guard<std::mutex> lock (testSettingsMutex);
        testSettings.connectTimeoutMilliseconds = connectMilliseconds;
        testSettings.totalTimeoutMilliseconds = totalMilliseconds;
    }

    // An offset of 13 hours makes a fresh marker about 0.54 days old and therefore due, with no
    // need to wait.
    void setClockOffset (juce::RelativeTime offset)
    {
        const std::lock_guard<std::mutex> lock (testSettingsMutex);
        testSettings.clockOffset = offset;
    }

    void reset()
    {
        const std::lock_guard<std::mutex> lock (testSettingsMutex);
        testSettings = RequestSettings();
    }
} // namespace UpdateCheckTesting
#endif
} // namespace parv
