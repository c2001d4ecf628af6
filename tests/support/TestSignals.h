#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kestrum::test
{
/** A deterministic drum loop (kick, snare, closed hats) at the given rate, stereo. */
juce::AudioBuffer<float> makeDrumLoop (double sampleRate, double seconds, int numChannels = 2);
juce::AudioBuffer<float> makeSine (double sampleRate, double frequency, float amplitude, int numSamples, int numChannels = 2);
juce::AudioBuffer<float> makeNoise (int numSamples, float amplitude, int numChannels = 2, juce::int64 seed = 1);

float peakOf (const juce::AudioBuffer<float>& buffer, int startSample = 0);
float rmsOf (const juce::AudioBuffer<float>& buffer, int startSample = 0);
/** Peak over RMS in dB. */
float crestFactorDb (const juce::AudioBuffer<float>& buffer, int startSample = 0);
bool allFinite (const juce::AudioBuffer<float>& buffer);
} // namespace kestrum::test
