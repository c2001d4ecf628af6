#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

namespace parv
{
/** Equally sized scratch buffers cut out of one allocation. A view's content is undefined
    until written; views never overlap. */
class BufferPool
{
public:
    BufferPool (int count, int numChannels, int length);

    juce::AudioBuffer<float>& getView (int index) { return *views[(size_t) index]; }
    int getNumViews() const { return count; }
    int getViewLength() const { return length; }

private:
    int count;
    int length;
    juce::HeapBlock<float*> pointers;
    juce::AudioBuffer<float> storage;
    std::vector<std::unique_ptr<juce::AudioBuffer<float>>> views;

    JUCE_DECLARE_NON_COPYABLE (BufferPool)
};
} // namespace parv
