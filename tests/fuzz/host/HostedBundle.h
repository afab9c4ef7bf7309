#pragma once

// A built bundle loaded through the framework's own VST3 hosting, with its audio component at
// hand, for the host-state entry points.
#include "../FuzzTarget.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <vector>

namespace fuzz
{
struct HostedBundle
{
    explicit HostedBundle (const char* bundleName)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, juce::File (MORVIK_VST3_DIR)
                                               .getChildFile (juce::String (bundleName) + ".vst3")
                                               .getFullPathName());
        require (found.size() == 1, "the bundle is built");

        juce::String error;
        instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
        require (instance != nullptr, "the bundle loads");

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
        require (component != nullptr, "the instance has a VST3 component");
    }

    // Hands the bytes to the component as a host loading a project does.
    void setState (const uint8_t* data, size_t size)
    {
        std::vector<uint8_t> copy (data, data + size);
        copy.push_back (0);
        Steinberg::MemoryStream stream (copy.data(), (Steinberg::TSize) size);
        component->setState (&stream);

        // Whatever it was handed, the instance can still save its state.
        Steinberg::MemoryStream out;
        require (component->getState (&out) == Steinberg::kResultOk, "the state can be saved after a load");
    }

    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    Steinberg::Vst::IComponent* component = nullptr;
};
}
