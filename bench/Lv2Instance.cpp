/*
 * Hosts a stereo LV2 plug-in through lilv, with memory this object owns behind each port except
 * the audio ones. The constructor finds the plug-in by URI, instantiates it, sorts its ports by
 * class and connects control, atom and other ports once to buffers that keep their addresses.
 * Audio ports are connected anew in each process call, just before the run. A null instance is the
 * mark of failure that process and the destructor check, while getName and setControl need just
 * the plug-in description.
 */
#include "bench/Lv2Instance.h"

#include <cstring>

namespace kestrum::bench
{
namespace
{
constexpr size_t atomCapacity = 8192;
} // namespace

// Gives each new URI the next number, starting at 1 because LV2 reserves 0 for no URID. Nothing is
// erased from the map, so size plus one is unused: with two entries the next URI gets 3. The
// constructor maps its own URIs through here too, so host and plug-in agree on the numbers.
LV2_URID Lv2Instance::mapUri (LV2_URID_Map_Handle handle, const char* uri)
{
    auto& urids = *static_cast<std::map<std::string, LV2_URID>*> (handle);
    const auto found = urids.find (uri);

    if (found != urids.end())
        return found->second;

    const auto id = (LV2_URID) urids.size() + 1;
    urids.emplace (uri, id);
    return id;
}

Lv2Instance::Lv2Instance (const std::string& uri, double sampleRate, int maxBlockSize)
    : maxBlock (maxBlockSize)
{
    // The plug-in description belongs to this world, so the world has to outlive both it and the
    // instance.
    world = lilv_world_new();
    lilv_world_load_all (world);

    LilvNode* uriNode = lilv_new_uri (world, uri.c_str());
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
    lilv_node_free (uriNode);

    if (plugin == nullptr)
    {
        error = "no LV2 plug-in " + uri + " is installed";
        return;
    }

    // The plug-in may keep the map pointer after instantiation, so the map and its feature are
    // members; the feature list itself, ended by null, can be local.
    uridMap.handle = &urids;
    uridMap.map = &Lv2Instance::mapUri;
    uridFeature.URI = LV2_URID__map;
    uridFeature.data = &uridMap;
    const LV2_Feature* features[] = { &uridFeature, nullptr };

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    // One slot per port of whatever class, so a port index addresses it directly. The vector must
    // not be resized after this: the plug-in holds pointers to its elements.
    controls.assign (numPorts, 0.0f);
    std::vector<float> defaults (numPorts, 0.0f);
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());

    LilvNode* audioClass = lilv_new_uri (world, LILV_URI_AUDIO_PORT);
    LilvNode* controlClass = lilv_new_uri (world, LILV_URI_CONTROL_PORT);
    LilvNode* atomClass = lilv_new_uri (world, LILV_URI_ATOM_PORT);
    LilvNode* inputClass = lilv_new_uri (world, LILV_URI_INPUT_PORT);

    instance = lilv_plugin_instantiate (plugin, sampleRate, features);

    if (instance == nullptr)
    {
        error = "the plug-in " + uri + " did not instantiate";
    }
    else
    {
        atomBuffers.reserve (numPorts);

        for (uint32_t i = 0; i < numPorts; ++i)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
            const bool input = lilv_port_is_a (plugin, port, inputClass);

            if (lilv_port_is_a (plugin, port, audioClass))
            {
                (input ? audioInputs : audioOutputs).push_back ((int) i);
            }
            else if (lilv_port_is_a (plugin, port, controlClass))
            {
                // lilv reports a missing default as NaN, the one value unequal to itself; such a
                // port starts at 0, as do control outputs.
                controls[i] = input && defaults[i] == defaults[i] ? defaults[i] : 0.0f;
                lilv_instance_connect_port (instance, i, &controls[i]);
            }
            else if (lilv_port_is_a (plugin, port, atomClass))
            {
                // An empty event sequence in, room for one out.
                atomBuffers.emplace_back (atomCapacity, 0);
                auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (atomBuffers.back().data());
                sequence->atom.type = mapUri (&urids, LV2_ATOM__Sequence);
                // An atom's size leaves out its own header, so an empty sequence counts just its
                // body; a size of 0 would not describe a valid sequence.
                sequence->atom.size = sizeof (LV2_Atom_Sequence_Body);

                // These are positions in atomBuffers, not port indices.
                if (! input)
                    atomOutputs.push_back ((int) atomBuffers.size() - 1);

                lilv_instance_connect_port (instance, i, sequence);
            }
            else
            {
                // Any other port gets a buffer of a block's floats to write to.
                scratch.emplace_back ((size_t) maxBlock, 0.0f);
                // When scratch grows, its inner vectors are moved and keep their heap storage, so
                // pointers connected earlier stay valid.
                lilv_instance_connect_port (instance, i, scratch.back().data());
            }
        }

        // process uses elements 0 and 1 of both lists without checking, so other layouts are
        // refused here. The instance is not yet active and is freed without deactivation; the null
        // then stops the destructor from freeing it again.
        if (audioInputs.size() != 2 || audioOutputs.size() != 2)
        {
            error = "the plug-in " + uri + " is not two channels in, two out";
            lilv_instance_free (instance);
            instance = nullptr;
        }
        else
        {
            lilv_instance_activate (instance);
        }
    }

    for (auto* node : { audioClass, controlClass, atomClass, inputClass })
        lilv_node_free (node);
}

Lv2Instance::~Lv2Instance()
{
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }

    lilv_world_free (world);
}

std::string Lv2Instance::getName() const
{
    if (plugin == nullptr)
        return {};

    LilvNode* name = lilv_plugin_get_name (plugin);
    std::string text = lilv_node_as_string (name);
    lilv_node_free (name);
    return text;
}

bool Lv2Instance::setControl (const std::string& symbol, float value)
{
    if (plugin == nullptr)
        return false;

    LilvNode* symbolNode = lilv_new_string (world, symbol.c_str());
    const LilvPort* port = lilv_plugin_get_port_by_symbol (plugin, symbolNode);
    lilv_node_free (symbolNode);

    if (port == nullptr)
        return false;

    // The port is already connected to this float, so the plug-in reads the new value at its next
    // run.
    controls[lilv_port_get_index (plugin, port)] = value;
    return true;
}

void Lv2Instance::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n)
{
    // The scratch buffers hold maxBlock floats, so a longer run could write past them. A refused
    // call leaves the outputs untouched.
    if (instance == nullptr || n <= 0 || n > maxBlock)
        return;

    // A host connects the buffers of each cycle before running it.
    lilv_instance_connect_port (instance, (uint32_t) audioInputs[0], const_cast<float*> (inLeft));
    lilv_instance_connect_port (instance, (uint32_t) audioInputs[1], const_cast<float*> (inRight));
    lilv_instance_connect_port (instance, (uint32_t) audioOutputs[0], outLeft);
    lilv_instance_connect_port (instance, (uint32_t) audioOutputs[1], outRight);

    for (const int index : atomOutputs)
    {
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (atomBuffers[(size_t) index].data());
        sequence->atom.type = 0;
        // Before a run, size tells the plug-in how many bytes it may write after the header, here
        // 8192 - 8 = 8184. The plug-in replaces it with what it wrote, so it is set again for each
        // run.
        sequence->atom.size = (uint32_t) (atomCapacity - sizeof (LV2_Atom));
    }

    lilv_instance_run (instance, (uint32_t) n);
}
} // namespace kestrum::bench
