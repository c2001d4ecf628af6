#pragma once

namespace parv
{
/** What a stage is prepared for: its sample rate, channel count and largest block. */
struct AudioSpec
{
    AudioSpec (double sampleRateIn, int numChannelsIn, int maxBlockSizeIn)
        : sampleRate (sampleRateIn), numChannels (numChannelsIn), maxBlockSize (maxBlockSizeIn)
    {
    }

    double sampleRate;
    int numChannels;
    int maxBlockSize;
};
} // namespace parv
