// Checks the static libcurl that the Windows modules link for the update check: it starts,
// speaks HTTPS through Windows' own TLS (Schannel) and needs no DLL of its own. No request is
// made.
#include "SmokeSupport.h"

#include <curl/curl.h>

using namespace kestrum::smoke;

int main()
{
    Report report;
    report.check (curl_global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK, "libcurl initialises");

    const auto* info = curl_version_info (CURLVERSION_NOW);
    const std::string version = info->version != nullptr ? info->version : "";
    const std::string tls = info->ssl_version != nullptr ? info->ssl_version : "";
    report.info ("libcurl " + version + ", TLS " + tls);
    report.check (tls.find ("Schannel") != std::string::npos, "TLS is Windows' Schannel");

    bool https = false;
    for (auto* p = info->protocols; p != nullptr && *p != nullptr; ++p)
        https = https || std::strcmp (*p, "https") == 0;
    report.check (https, "HTTPS is supported");

    CURL* easy = curl_easy_init();
    report.check (easy != nullptr, "an easy handle is created");
    if (easy != nullptr)
    {
        report.check (curl_easy_setopt (easy, CURLOPT_URL, "https://localhost/") == CURLE_OK
                          && curl_easy_setopt (easy, CURLOPT_USERAGENT, "libcurl-agent/1.0") == CURLE_OK,
                      "the options the update check sets are accepted");
        curl_easy_cleanup (easy);
    }

    curl_global_cleanup();
    return report.exitCode();
}
