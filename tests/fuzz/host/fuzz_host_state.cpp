// A state stream from a host, handed to a built bundle's VST3 component through the framework's
// own VST3 hosting, as a host loading a project does.
#include "../FuzzTarget.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <vector>

namespace
{
struct Hosted
{
    explicit Hosted (const char* bundleName)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, juce::File (MORVIK_VST3_DIR)
                                               .getChildFile (juce::String (bundleName) + ".vst3")
                                               .getFullPathName());
        fuzz::require (found.size() == 1, "the bundle is built");

        juce::String error;
        instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
        fuzz::require (instance != nullptr, "the bundle loads");

        struct Visitor : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override
            {
                component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr());
            }

            Steinberg::Vst::IComponent* component = nullptr;
        } visitor;

        instance->getExtensions (visitor);
        component = visitor.component;
        fuzz::require (component != nullptr, "the instance has a VST3 component");
    }

    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    Steinberg::Vst::IComponent* component = nullptr;
};

// Loaded once per run: a fuzzing session loads the instrument build.
Hosted*& hosted()
{
    static Hosted* h = nullptr;
    return h;
}

int hostStateEntry (const uint8_t* data, size_t size)
{
    if (hosted() == nullptr)
        hosted() = new Hosted ("Morvik Instrument");

    std::vector<uint8_t> copy (data, data + size);
    copy.push_back (0);
    Steinberg::MemoryStream stream (copy.data(), (Steinberg::TSize) size);
    hosted()->component->setState (&stream);
    return 0;
}
}

#if MORVIK_FUZZ_TARGET_MAIN
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size) { return hostStateEntry (data, size); }
#else
TEST (FuzzCorpus, host_state)
{
    for (auto* bundleName : { "Morvik Instrument", "Morvik Control" })
    {
        SCOPED_TRACE (bundleName);
        hosted() = new Hosted (bundleName);
        fuzz::replayCorpus ("host_state", hostStateEntry);
        delete hosted();
        hosted() = nullptr;
    }
}
#endif
