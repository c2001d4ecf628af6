# Framework settings shared by every target that compiles the framework's modules.
set(KESTRUM_JUCE_DEFINITIONS
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# A static library that compiles interface sources (the framework's modules, our own code)
# re-exports their include folders and definitions, so that its users compile against the
# same configuration without compiling those sources a second time.
function(kestrum_export_usage target)
    target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    # The framework's headers count as system headers for the users too.
    target_include_directories(${target} SYSTEM INTERFACE "${JUCE_MODULES_DIR}")
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

function(_kestrum_all_directories dir out_var)
    set(result "${dir}")
    get_property(children DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        _kestrum_all_directories("${child}" grandchildren)
        list(APPEND result ${grandchildren})
    endforeach()
    set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# Called once every directory has been added: the framework's module sources compile without
# warnings in every target that builds them.
function(kestrum_quiet_framework)
    _kestrum_all_directories("${CMAKE_SOURCE_DIR}" directories)
    foreach(module IN LISTS ARGN)
        get_target_property(sources ${module} INTERFACE_SOURCES)
        if(sources)
            set_source_files_properties(${sources} DIRECTORY ${directories} PROPERTIES COMPILE_OPTIONS "-w")
        endif()
    endforeach()

    # The format wrappers, which the plug-in targets compile directly.
    file(GLOB wrappers "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_*.cpp")
    set_source_files_properties(${wrappers} DIRECTORY ${directories} PROPERTIES COMPILE_OPTIONS "-w")
endfunction()
