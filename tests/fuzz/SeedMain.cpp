// The plain build's stand-in for libFuzzer's driver: runs the target once over every input file
// named on the command line (a folder stands for the files in it), so that the seed corpora are
// a regression test of every build, compiler and sanitizer alike. Arguments starting with '-'
// are libFuzzer options and are ignored here.

#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>

int main (int argc, char** argv)
{
    juce::Array<juce::File> inputs;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);

        if (argument.startsWithChar ('-'))
            continue;

        const auto path = juce::File::getCurrentWorkingDirectory().getChildFile (argument);

        if (path.isDirectory())
        {
            auto files = path.findChildFiles (juce::File::findFiles, true);
            files.sort();
            inputs.addArray (files);
        }
        else if (path.existsAsFile())
        {
            inputs.add (path);
        }
        else
        {
            std::fprintf (stderr, "no such input: %s\n", argv[i]);
            return 1;
        }
    }

    if (inputs.isEmpty())
    {
        std::fprintf (stderr, "no inputs given\n");
        return 1;
    }

    for (const auto& input : inputs)
    {
        juce::MemoryBlock data;

        if (! input.loadFileAsData (data))
        {
            std::fprintf (stderr, "cannot read %s\n", input.getFullPathName().toRawUTF8());
            return 1;
        }

        std::fprintf (stderr, "running %s\n", input.getFileName().toRawUTF8());
        LLVMFuzzerTestOneInput (static_cast<const std::uint8_t*> (data.getData()), data.getSize());
    }

    std::printf ("ran %d inputs\n", inputs.size());
    return 0;
}
