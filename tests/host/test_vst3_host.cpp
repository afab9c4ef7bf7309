// Loads the built bundles through the framework's VST3 hosting, headless, and checks what a
// host sees.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include "core/PluginProcessor.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

namespace
{
// Resolves a bundle by name under MORVIK_VST3_DIR, adding the bundle suffix; "Morvik Control"
// becomes "Morvik Control.vst3" in that directory.
juce::File bundle (const char* name)
{
    return juce::File (MORVIK_VST3_DIR).getChildFile (juce::String (name) + ".vst3");
}

juce::File factoryImageFile()
{
    return juce::File (MORVIK_FACTORY_IMAGE_FILE);
}

// Reads the expected program name straight from the factory image file, so the tests compare
// against the data rather than hard-coded names. The whole file is loaded on every call. Program
// n's name starts at 13 + n * 4096 + 195 (for n = 1 that is offset 4304), spans 20 bytes, and has
// trailing whitespace trimmed.
juce::String factoryProgramName (int n)
{
    juce::MemoryBlock image;
    factoryImageFile().loadFileAsData (image);
    auto* bytes = static_cast<const char*> (image.getData()) + 13 + n * 4096 + 195;
    return juce::String (bytes, 20).trimEnd();
}

struct Deliverable
{
    const char* bundleName;
    const char* category;
    bool isInstrument;
};

// Finds the raw VST3 component behind a hosted instance through the framework's extensions
// visitor. If the instance is not a VST3 client, visitVST3Client is never called and the result
// stays nullptr.
Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr());
        }

        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    instance.getExtensions (visitor);
    return visitor.component;
}

// Reads four bytes as a big-endian unsigned value; bytes 00 01 04 02 give 0x10402. The caller must
// keep at + 3 inside the vector.
uint32_t bigEndianAt (const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t) b[at] << 24 | (uint32_t) b[at + 1] << 16 | (uint32_t) b[at + 2] << 8 | b[at + 3];
}

// Each test runs once per Deliverable, and each test object owns its own VST3 format.
class HostedBundle : public ::testing::TestWithParam<Deliverable>
{
protected:
    juce::PluginDescription describe()
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle (GetParam().bundleName).getFullPathName());
        // EXPECT rather than ASSERT, so a failed scan still returns a default description;
        // create() then fails, and the caller's ASSERT stops the test.
        EXPECT_EQ (found.size(), 1);
        return found.isEmpty() ? juce::PluginDescription() : *found[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> create (const juce::PluginDescription& d)
    {
        juce::String error;
        // Every instance is created at 48 kHz with a 512-sample block.
        auto instance = format.createInstanceFromDescription (d, 48000.0, 512, error);
        EXPECT_TRUE (instance != nullptr) << error;
        return instance;
    }

    juce::VST3PluginFormat format;
};
}

TEST_P (HostedBundle, ReportsIdentityProgramsAndParameters)
{
    // Checking the bundle directory first turns a missing build into a clear failure before any
    // scanning starts.
    ASSERT_TRUE (bundle (GetParam().bundleName).isDirectory());
    const auto d = describe();

    EXPECT_EQ (d.name, GetParam().bundleName);
    EXPECT_EQ (d.manufacturerName, "Harlune");
    EXPECT_EQ (d.version, "1.4.2");
    EXPECT_EQ (d.category, GetParam().category);
    EXPECT_EQ (d.isInstrument, GetParam().isInstrument);

    auto instance = create (d);
    ASSERT_TRUE (instance != nullptr);

    EXPECT_EQ (instance->getNumPrograms(), 128);

    // Samples the first, second, a middle and the last of the 128 programs.
    for (int i : { 0, 1, 17, 127 })
        EXPECT_EQ (instance->getProgramName (i), factoryProgramName (i)) << i;

    const auto& params = instance->getParameters();
    // Guards the read at index 1119 below.
    ASSERT_GE (params.size(), 1120);
    EXPECT_EQ (params[0]->getName (100), "BANK");
    EXPECT_EQ (params[1119]->getName (100), "CHANNELPRESS");
}

// Every processor parameter is listed under its own name, with its value's text, and under
// its index as the VST3 parameter ID (hosts replacing the VST2 plug-in rely on that).
TEST_P (HostedBundle, ListsEveryParameterByNameTextAndIndex)
{
    auto instance = create (describe());
    ASSERT_TRUE (instance != nullptr);

    // The index-based getParameterName, getParameterText and getParameter calls on the reference
    // processor are deprecated in the framework, so those warnings are silenced here.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    MorvikAudioProcessor reference;
    const auto& params = instance->getParameters();
    ASSERT_GE (params.size(), 1120);

    // A freshly constructed reference processor supplies the expected defaults. ASSERT stops at
    // the first mismatching index, and that index is streamed into the message.
    for (int i = 0; i < 1120; ++i)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]);
        ASSERT_NE (hosted, nullptr) << i;
        // The VST3 parameter ID must be the decimal index: parameter 15 has ID "15".
        ASSERT_EQ (hosted->getParameterID(), juce::String (i)) << i;
        ASSERT_EQ (params[i]->getName (1024), reference.getParameterName (i)) << i;
        ASSERT_EQ (params[i]->getCurrentValueAsText(), reference.getParameterText (i)) << i;
        ASSERT_FLOAT_EQ (params[i]->getValue(), reference.getParameter (i)) << i;
    }
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    EXPECT_EQ (params[15]->getName (100), "CUTOFF");
}

// A host saves the project and reopens it in a fresh instance: same presets, same sound.
TEST_P (HostedBundle, StateSurvivesSaveAndRestoreByTheHost)
{
    const auto d = describe();
    auto first = create (d);
    ASSERT_TRUE (first != nullptr);

    // A non-default program, so the restore can be told apart from a fresh instance's state.
    first->setCurrentProgram (9);

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    // Only a lower bound on the size of the saved blob is checked.
    ASSERT_GT (saved.getSize(), 528409u);

    auto second = create (d);
    ASSERT_TRUE (second != nullptr);
    // The second instance starts fresh, so everything it shows afterwards comes from the saved
    // bytes.
    second->setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (second->getCurrentProgram(), 9);
    EXPECT_EQ (second->getProgramName (9), factoryProgramName (9));

    // The restored instance shows the sound of program 9, as the saved one played it.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    MorvikAudioProcessor reference;
    // The reference loads program 9 directly; its values are what the restored instance must
    // report.
    reference.setCurrentProgram (9);
    const auto& b = second->getParameters();

    for (int i = 0; i < 1120; ++i)
        ASSERT_FLOAT_EQ (b[i]->getValue(), reference.getParameter (i)) << i;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    juce::MemoryBlock again;
    second->getStateInformation (again);
    // Saving the restored instance must reproduce the original bytes exactly, so a second
    // save-and-restore changes nothing.
    EXPECT_EQ (again, saved);
}

// Audio passes through untouched, in the buses the host finds active.
TEST_P (HostedBundle, AudioPassesThroughTheDefaultBuses)
{
    auto instance = create (describe());
    ASSERT_TRUE (instance != nullptr);

    // Both main buses must already be enabled in a new instance, with no bus layout set by the
    // test.
    EXPECT_TRUE (instance->getBus (true, 0)->isEnabled());
    EXPECT_TRUE (instance->getBus (false, 0)->isEnabled());
    ASSERT_EQ (instance->getTotalNumInputChannels(), 2);
    ASSERT_EQ (instance->getTotalNumOutputChannels(), 2);

    instance->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> audio (2, 256);

    // A sine with a per-channel phase offset, so a swap of the two channels would show; channel 1
    // starts at sin(1).
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            audio.setSample (ch, i, std::sin ((float) i * 0.05f + (float) ch));

    const juce::AudioBuffer<float> before (audio);
    juce::MidiBuffer midi;
    instance->processBlock (audio, midi);

    // Exact float equality: the pass-through must be bit for bit.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (audio.getSample (ch, i), before.getSample (ch, i)) << ch << " " << i;

    instance->releaseResources();
}

// Two instances from one description are prepared, process one block each from a shared buffer,
// then are released and destroyed one after the other; the test fails only if something crashes or
// hangs.
TEST_P (HostedBundle, TwoInstancesLiveSideBySide)
{
    const auto d = describe();
    auto first = create (d);
    auto second = create (d);
    ASSERT_TRUE (first != nullptr && second != nullptr);

    first->prepareToPlay (48000.0, 256);
    second->prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    first->processBlock (audio, midi);
    second->processBlock (audio, midi);

    first->releaseResources();
    second->releaseResources();
    first.reset();
    second.reset();
}

// Buses, latency and tail as a host reads them, and the four-character code and version in the
// VST2-style chunk the state travels in.
TEST_P (HostedBundle, BusesLatencyTailAndStateChunkIdentity)
{
    auto instance = create (describe());
    ASSERT_TRUE (instance != nullptr);

    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);

    auto* component = componentOf (*instance);
    ASSERT_NE (component, nullptr);

    using namespace Steinberg::Vst;

    // One main bus of each kind and direction: stereo audio, 16-channel MIDI.
    struct Bus { MediaType type; BusDirection direction; const char* name; int channels; };

    // Exactly one bus for each media type and direction: stereo audio, and 16-channel event buses.
    for (const auto& b : { Bus { kAudio, kInput, "Input", 2 }, Bus { kAudio, kOutput, "Output", 2 },
                           Bus { kEvent, kInput, "MIDI Input", 16 }, Bus { kEvent, kOutput, "MIDI Output", 16 } })
    {
        ASSERT_EQ (component->getBusCount (b.type, b.direction), 1) << b.name;
        BusInfo info {};
        ASSERT_EQ (component->getBusInfo (b.type, b.direction, 0, info), Steinberg::kResultOk);
        // The bus name is a UTF-16 array, so it is converted before it is compared.
        EXPECT_EQ (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.name))), b.name);
        EXPECT_EQ (info.channelCount, b.channels) << b.name;
        EXPECT_EQ (info.busType, kMain) << b.name;
        // A host that honours the default flags plays through both audio buses.
        EXPECT_EQ (info.flags & BusInfo::kDefaultActive, (Steinberg::uint32) BusInfo::kDefaultActive) << b.name;
    }

    Steinberg::MemoryStream stream;
    ASSERT_EQ (component->getState (&stream), Steinberg::kResultOk);
    auto* p = reinterpret_cast<const uint8_t*> (stream.getData());
    const std::vector<uint8_t> state (p, p + stream.getSize());
    // More than 48 bytes, so every field read below (up to offset 39) is in range.
    ASSERT_GT (state.size(), 48u);

    // After the wrapper's 16-byte header: "CcnK", size, "FBCh", format version, fxID, fxVersion.
    const char* code = GetParam().isInstrument ? "T5Id" : "T5cd";
    // Layout after the 16-byte wrapper header: "CcnK" at 16, size at 20, "FBCh" at 24, format
    // version at 28, fxID at 32, fxVersion at 36.
    EXPECT_EQ (std::memcmp (state.data() + 16, "CcnK", 4), 0);
    EXPECT_EQ (std::memcmp (state.data() + 24, "FBCh", 4), 0);
    EXPECT_EQ (std::memcmp (state.data() + 32, code, 4), 0);
    // The fxVersion field is stored big-endian.
    EXPECT_EQ (bigEndianAt (state, 36), 0x10402u);
}

// The third argument gives the two cases readable names, Instrument and Control.
INSTANTIATE_TEST_SUITE_P (Bundles, HostedBundle,
                          ::testing::Values (Deliverable { "Morvik Instrument", "Instrument|Synth", true },
                                             Deliverable { "Morvik Control", "Fx", false }),
                          [] (const auto& p) { return p.param.isInstrument ? "Instrument" : "Control"; });

#include <pluginterfaces/base/ipluginbase.h>
#include <dlfcn.h>

// The control build gives the host no MIDI: what the host hands in is dropped.
TEST (ControlBundle, HostMidiComesBackEmpty)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle ("Morvik Control").getFullPathName());
    ASSERT_EQ (found.size(), 1);

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    ASSERT_TRUE (instance != nullptr) << error;
    instance->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> audio (2, 512);
    audio.clear();

    // Each of the four blocks gets a fresh buffer with three events. processBlock must leave that
    // buffer empty, so nothing passes through to the host.
    for (int block = 0; block < 4; ++block)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 100);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 400);
        instance->processBlock (audio, midi);
        EXPECT_TRUE (midi.isEmpty()) << block;
    }

    instance->releaseResources();
}

// The class IDs derive from the VST2-compatible codes, so a host that knew the VST2 plug-in
// finds this one in its place; flags and sub-category tell an instrument from an effect.
TEST (HostedBundleIds, ClassIdsDeriveFromTheFourCharacterCodes)
{
    struct Case { const char* bundleName; const char* code; };

    for (const auto& c : { Case { "Morvik Instrument", "T5Id" }, Case { "Morvik Control", "T5cd" } })
    {
        // The shared library sits in the bundle's Contents/x86_64-linux folder and is named after
        // the bundle.
        const auto so = bundle (c.bundleName).getChildFile ("Contents/x86_64-linux")
                            .getChildFile (juce::String (c.bundleName) + ".so");
        // RTLD_NOW resolves every symbol at load time, so an unresolved symbol fails here rather
        // than later.
        void* handle = dlopen (so.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();

        using EntryFn = bool (*) (void*);
        using FactoryFn = Steinberg::IPluginFactory* (*)();
        auto moduleEntry = reinterpret_cast<EntryFn> (dlsym (handle, "ModuleEntry"));
        auto moduleExit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit"));
        auto getFactory = reinterpret_cast<FactoryFn> (dlsym (handle, "GetPluginFactory"));
        ASSERT_TRUE (moduleEntry != nullptr && moduleExit != nullptr && getFactory != nullptr);
        // ModuleEntry must succeed before the factory is fetched; ModuleExit is called only after
        // the factory interfaces are released.
        ASSERT_TRUE (moduleEntry (handle));

        auto* factory = getFactory();
        ASSERT_NE (factory, nullptr);

        Steinberg::PFactoryInfo info;
        ASSERT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);
        EXPECT_STREQ (info.vendor, "Harlune");
        EXPECT_TRUE ((info.flags & Steinberg::PFactoryInfo::kUnicode) != 0);

        bool foundComponent = false;

        for (int i = 0; i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo ci;
            ASSERT_EQ (factory->getClassInfo (i, &ci), Steinberg::kResultOk);

            if (juce::String (ci.category) == "Audio Module Class")
            {
                foundComponent = true;
                // A component's class ID is "VST" followed by the four-character code in bytes 3
                // to 6.
                EXPECT_EQ (std::memcmp (ci.cid, "VST", 3), 0);
                EXPECT_EQ (std::memcmp (ci.cid + 3, c.code, 4), 0);
            }
        }

        EXPECT_TRUE (foundComponent);

        // Both classes: the build's flags, sub-category and name; the controller's ID differs
        // from the component's in its prefix only.
        Steinberg::IPluginFactory2* factory2 = nullptr;
        // queryInterface adds a reference, which is released with factory2->release() below.
        ASSERT_EQ (factory->queryInterface (Steinberg::IPluginFactory2::iid, (void**) &factory2), Steinberg::kResultOk);
        ASSERT_EQ (factory2->countClasses(), 2);
        const bool instrument = juce::String (c.code) == "T5Id";
        // The first nine characters of the lower-cased name fill the last nine bytes of the
        // 16-byte ID (3 + 4 + 9). "Morvik Instrument" gives "morvik in".
        const auto lowerName = juce::String (c.bundleName).toLowerCase().substring (0, 9);

        for (int i = 0; i < 2; ++i)
        {
            Steinberg::PClassInfo2 ci;
            ASSERT_EQ (factory2->getClassInfo2 (i, &ci), Steinberg::kResultOk);
            const bool isComponent = juce::String (ci.category) == "Audio Module Class";
            EXPECT_TRUE (isComponent || juce::String (ci.category) == "Component Controller Class");
            EXPECT_EQ (ci.classFlags, instrument ? 2u : 0u) << ci.category;
            EXPECT_STREQ (ci.subCategories, instrument ? "Instrument|Synth" : "Fx");
            EXPECT_STREQ (ci.name, c.bundleName);
            EXPECT_STREQ (ci.version, "1.4.2");
            EXPECT_STREQ (ci.vendor, "Harlune");
            EXPECT_STREQ (ci.sdkVersion, "VST 3.7.2");
            EXPECT_EQ (ci.cardinality, Steinberg::PClassInfo::kManyInstances);
            // The component ID begins with "VST", the controller's with "VSE"; the remaining 13
            // bytes are the same for both.
            EXPECT_EQ (std::memcmp (ci.cid, isComponent ? "VST" : "VSE", 3), 0);
            EXPECT_EQ (std::memcmp (ci.cid + 3, c.code, 4), 0);
            EXPECT_EQ (juce::String (ci.cid + 7, 9), lowerName);
        }

        factory2->release();
        factory->release();
        // Factory references are released first, then ModuleExit runs, then the library is
        // unloaded.
        moduleExit();
        dlclose (handle);
    }
}
