/*
 * Replaces each pair of stereo samples, in place, by its stronger member.
 */
#include "core/dsp/StereoLink.h"

#include <cmath>

namespace parv
{
void linkChannels (juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (buffer.getNumChannels() != 2)
        return;

    jassert (numSamples <= buffer.getNumSamples());

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        // Left 0.3 and right -0.5 give -0.5 in both; the choice is made before either is
        // overwritten.
        const float linked = std::abs (left[i]) > std::abs (right[i]) ? left[i] : right[i];
        left[i] = linked;
        right[i] = linked;
    }
}
} // namespace parv
