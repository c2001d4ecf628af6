/*
 * Cuts one allocation into equal views: view v starts v * length samples into every channel of the
 * storage.
 */
#include "core/dsp/BufferPool.h"

namespace parv
{
BufferPool::BufferPool (int countIn, int numChannels, int lengthIn)
    : count (countIn),
      length (lengthIn),
      pointers ((size_t) juce::jmax (1, numChannels)),
      storage (numChannels, countIn * lengthIn)
{
    views.reserve ((size_t) count);

    for (int v = 0; v < count; ++v)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            pointers[ch] = storage.getWritePointer (ch, v * length);

        // AudioBuffer copies the channel pointers, so the next pass can refill the same array.
        views.push_back (std::make_unique<juce::AudioBuffer<float>> (pointers.get(), numChannels, length));
    }
}
} // namespace parv
