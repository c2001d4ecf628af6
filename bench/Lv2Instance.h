#pragma once

#include <lilv/lilv.h>

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestrum::bench
{
/** One LV2 plug-in with two audio inputs and two audio outputs, loaded through lilv and run
    as a black box: every control input at its default unless set, the outputs and the atom
    ports connected to buffers of their own. */
class Lv2Instance
{
public:
    /** Loads the plug-in with this URI from the installed bundles; isValid tells whether it
        loaded, error why not. */
    Lv2Instance (const std::string& uri, double sampleRate, int maxBlockSize);
    ~Lv2Instance();

    Lv2Instance (const Lv2Instance&) = delete;
    Lv2Instance& operator= (const Lv2Instance&) = delete;

    bool isValid() const { return instance != nullptr; }
    const std::string& getError() const { return error; }
    std::string getName() const;

    /** Sets the control input with this symbol; false when there is none. */
    bool setControl (const std::string& symbol, float value);

    /** Runs n samples (at most the block size given to the constructor) from the two inputs
        into the two outputs; the outputs may be the inputs. */
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n);

private:
    static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri);

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::string error;

    std::map<std::string, LV2_URID> urids;
    LV2_URID_Map uridMap {};
    LV2_Feature uridFeature {};

    std::vector<float> controls;
    std::vector<int> audioInputs, audioOutputs;
    std::vector<int> atomOutputs;
    std::vector<std::vector<float>> scratch;
    std::vector<std::vector<char>> atomBuffers;
    int maxBlock = 0;
};
} // namespace kestrum::bench
