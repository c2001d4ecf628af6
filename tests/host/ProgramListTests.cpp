// The one program as hosts list it: by name, through VST3's unit information and through VST2.

#include "tests/host/HostTestSupport.h"

namespace
{
using namespace kestrum::hosttest;

TEST (ProgramList, Vst3ControllerListsOneProgramNamedDefault)
{
    auto session = loadPlugin();
    ASSERT_NE (session, nullptr);

    kestrum::host::UnitPrograms programs;
    juce::String error;
    ASSERT_TRUE (session->readProgramLists (programs, error)) << error;

    // One list of one program, the root unit's, every entry named: validators refuse a program
    // without a name.
    ASSERT_EQ (programs.lists.size(), 1u);
    const auto& list = programs.lists.front();
    EXPECT_EQ (programs.rootUnitProgramList, list.id);
    EXPECT_TRUE (list.name.isNotEmpty());
    EXPECT_EQ (list.programNames, juce::StringArray { "Default" });
}

TEST (ProgramList, Vst2HostReadsTheNameDefault)
{
    const auto run = runProgram (vst2HostProgram(), { "check", "--plugin", vst2Module().getFullPathName() });
    EXPECT_TRUE (run.output.contains ("ok: one program (1)")) << run.output;
    EXPECT_TRUE (run.output.contains ("ok: program 0 is named \"Default\"")) << run.output;
}
} // namespace
