// The update endpoint's reply, as the update check receives it: taken chunk by chunk up to its
// size limit, split into the version line and the two notices, parsed, cached in the marker
// file and read back from it half a day later as it was first shown.

#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/VersionModel.h"

#include "gui/editor/UpdateCheck.h"

#include <curl/curl.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>

namespace
{
using namespace kestrum::fuzz;

struct Fixture
{
    Fixture()
    {
        // The transfer's global set-up made once for the whole run rather than once per check.
        curl_global_init (CURL_GLOBAL_ALL);

        // The check's request goes to the reply file: what follows its '#' is not part of a path.
        replyFile = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("update-reply");
        parv::UpdateCheckTesting::setEndpointBase ("file://" + replyFile.getFullPathName().toStdString() + "#");
    }

    juce::File replyFile;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

struct Lines
{
    std::string version, firstNotice, secondNotice;
};

/** The reply's text up to its first zero byte: LF ends a line, CR is dropped, the third and
    later lines are joined. */
Lines splitByTheRules (const std::string& reply)
{
    Lines lines;
    int line = 0;

    for (const auto c : reply)
    {
        if (c == 0)
            break;

        if (c == '\r')
            continue;

        if (c == '\n')
        {
            line = std::min (line + 1, 2);
            continue;
        }

        (line == 0 ? lines.version : line == 1 ? lines.firstNotice : lines.secondNotice) += c;
    }

    return lines;
}

/** The write callback fed the reply in chunks whose sizes the input's first byte chooses. */
void checkChunkedReception (const std::string& reply, std::uint8_t pattern)
{
    parv::ReplyBuffer buffer;
    buffer.memory = static_cast<char*> (std::malloc (1));
    check (buffer.memory != nullptr, "the buffer starts allocated");
    buffer.memory[0] = 0;

    std::vector<char> chunk;
    size_t offset = 0;
    size_t step = 0;
    bool refused = false;

    while (offset < reply.size() && ! refused)
    {
        const auto n = std::min<size_t> (reply.size() - offset, 1 + (pattern * 7u + step * 13u) % (pattern % 4 == 0 ? 9000u : 700u));
        chunk.assign (reply.begin() + static_cast<std::ptrdiff_t> (offset), reply.begin() + static_cast<std::ptrdiff_t> (offset + n));

        const auto taken = parv::appendReplyChunk (chunk.data(), 1, n, &buffer);
        refused = taken == 0;

        check (taken == (offset + n <= parv::maxReplyBytes ? n : 0u), "a chunk is taken exactly while the reply stays within its limit");

        if (! refused)
            offset += n;

        ++step;
    }

    check (buffer.size == offset, "the buffer holds what was taken");
    check (std::memcmp (buffer.memory, reply.data(), offset) == 0, "the buffer holds the bytes in order");
    check (buffer.memory[buffer.size] == 0, "a zero byte follows what was received");
    std::free (buffer.memory);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    startEnvironment();
    auto& f = fixture();
    const std::string reply (reinterpret_cast<const char*> (data), size);

    checkChunkedReception (reply, size > 0 ? data[0] : 0);

    // A check with no marker asks the endpoint and caches what it got.
    const auto marker = parv::getVersionCheckFile();
    marker.deleteFile();
    check (writeFile (f.replyFile, data, size), "the reply file is written");

    const auto first = parv::checkForUpdates();
    check (marker.existsAsFile(), "the check leaves a marker");

    if (size > parv::maxReplyBytes)
    {
        check (first == parv::UpdateCheckResult { 0, {}, {} }, "a reply over the limit gives nothing");
        check (marker.getSize() == 0, "a reply over the limit leaves the marker empty");
        return 0;
    }

    const auto lines = splitByTheRules (reply);
    check (std::get<1> (first) == lines.firstNotice, "the second line is the first notice");
    check (std::get<2> (first) == lines.secondNotice, "the later lines, joined, are the second notice");
    check (std::get<0> (first) == parv::parseVersionNumber (lines.version), "the first line gives the version");

    if (const auto expected = modelVersionNumber (lines.version))
        check (std::get<0> (first) == *expected, "the version number follows its rules");

    // Within half a day the marker answers; for text it can hold, as the reply did.
    const auto cached = parv::checkForUpdates();

    if (isStrictUtf8 (lines.version) && isStrictUtf8 (lines.firstNotice) && isStrictUtf8 (lines.secondNotice))
        check (cached == first, "the marker gives back what the reply gave");

    return 0;
}
