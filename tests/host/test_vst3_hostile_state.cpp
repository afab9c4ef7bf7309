// A host hands each bundle damaged or hostile state streams through the VST3 component, as a
// truncated or corrupted project would: every one is refused and changes nothing, while the
// forms a host really stores still restore.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

struct Deliverable
{
    const char* bundleName;
    uint32_t code;
};

void PrintTo (const Deliverable& d, std::ostream* os) { *os << d.bundleName; }

Bytes bytesOf (const char* text) { return Bytes (text, text + std::strlen (text)); }

void putLittleEndian (Bytes& b, size_t at, uint64_t v, int count)
{
    for (int i = 0; i < count; ++i)
        b[at + (size_t) i] = (uint8_t) (v >> (8 * i));
}

void append (Bytes& b, const Bytes& more) { b.insert (b.end(), more.begin(), more.end()); }

class HostedBundleState : public ::testing::TestWithParam<Deliverable>
{
protected:
    // A fresh instance of the bundle, as a host makes it, and its audio component.
    struct Hosted
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;
        Steinberg::Vst::IComponent* component = nullptr;
    };

    Hosted create()
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, juce::File (MORVIK_VST3_DIR)
                                               .getChildFile (juce::String (GetParam().bundleName) + ".vst3")
                                               .getFullPathName());
        Hosted h;

        if (found.size() != 1)
            return h;

        juce::String error;
        h.instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);

        struct Visitor : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override
            {
                component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr());
            }

            Steinberg::Vst::IComponent* component = nullptr;
        } visitor;

        if (h.instance != nullptr)
            h.instance->getExtensions (visitor);

        h.component = visitor.component;
        return h;
    }

    static Bytes getState (Steinberg::Vst::IComponent* c)
    {
        Steinberg::MemoryStream stream;
        EXPECT_EQ (c->getState (&stream), Steinberg::kResultOk);
        auto* p = reinterpret_cast<const uint8_t*> (stream.getData());
        return Bytes (p, p + stream.getSize());
    }

    static Steinberg::tresult setState (Steinberg::Vst::IComponent* c, const Bytes& bytes)
    {
        Bytes copy (bytes); // the stream may not be handed a null pointer
        copy.push_back (0);
        Steinberg::MemoryStream stream (copy.data(), (Steinberg::TSize) bytes.size());
        return c->setState (&stream);
    }

    // What this bundle writes: program 9 current, the bank state inside the wrapper's chunk.
    Bytes savedState()
    {
        auto h = create();
        EXPECT_NE (h.component, nullptr);

        if (h.component == nullptr)
            return {};

        h.instance->setCurrentProgram (9);
        return getState (h.component);
    }

    juce::VST3PluginFormat format;
};

// The 16-byte "VstW" header and the 160-byte chunk bank before the processor's bytes.
constexpr size_t vstwHeaderSize = 16;
constexpr size_t chunkBankHeaderSize = 160;
constexpr size_t bankStateSize = 528409;
}

// Each of these made the framework's reader run outside the stream (found by fuzzing); the
// rest would make it loop on or reserve memory by a count taken from the stream.
TEST_P (HostedBundleState, RefusesMalformedStreamsAndChangesNothing)
{
    auto h = create();
    ASSERT_NE (h.component, nullptr);
    const auto before = getState (h.component);

    const auto saved = savedState();
    ASSERT_GT (saved.size(), vstwHeaderSize + chunkBankHeaderSize + bankStateSize);

    Bytes vst3Preset (48, 0);
    std::memcpy (vst3Preset.data(), "VST3", 4);
    putLittleEndian (vst3Preset, 40, 0x7FFFFFF0, 4);

    Bytes hugePrivate (24, 0);
    putLittleEndian (hugePrivate, 1, 0xFFFFFFFFFFFF0000ull, 8);
    std::memcpy (hugePrivate.data() + 9, "JUCEPrivateData", 15);

    // The saved payload with its private tree replaced by one that claims a huge count.
    auto withPrivateTree = [&] (const Bytes& tree)
    {
        Bytes b (saved.begin(), saved.begin() + (long) (vstwHeaderSize + chunkBankHeaderSize + bankStateSize));
        append (b, Bytes (8, 0));
        append (b, tree);
        Bytes size (8, 0);
        putLittleEndian (size, 0, tree.size(), 8);
        append (b, size);
        append (b, bytesOf ("JUCEPrivateData"));
        const auto chunk = b.size() - vstwHeaderSize - chunkBankHeaderSize;

        for (int i = 0; i < 4; ++i)
            b[vstwHeaderSize + 156 + (size_t) i] = (uint8_t) (chunk >> (24 - 8 * i));

        return b;
    };

    auto treeHead = bytesOf ("JUCEPrivateData");
    treeHead.push_back (0);
    auto manyProperties = treeHead;
    append (manyProperties, { 0x04, 0xFF, 0xFF, 0xFF, 0x7F });
    auto manyChildren = treeHead;
    append (manyChildren, { 0x00, 0x04, 0x00, 0x00, 0x00, 0x40 });
    auto arrayValue = treeHead;
    append (arrayValue, { 0x01, 'B', 0x00, 0x02, 0x07, 0x04, 0xFF, 0xFF, 0xFF, 0x7F, 0x00 });

    // A preset whose component entry points before the file: offset + size still fits, so the
    // wrapper's own check lets it through.
    Bytes backwards (48, 0);
    std::memcpy (backwards.data(), "VST3", 4);
    putLittleEndian (backwards, 40, 48, 4);
    append (backwards, bytesOf ("List"));
    append (backwards, { 1, 0, 0, 0 });
    append (backwards, bytesOf ("Comp"));
    Bytes entry (16, 0);
    putLittleEndian (entry, 0, (uint64_t) -4096, 8);
    putLittleEndian (entry, 8, 4096 + 48, 8);
    append (backwards, entry);

    auto foreign = saved;
    foreign[vstwHeaderSize + 16] ^= 0x20; // another plug-in's code in the chunk bank

    auto badHeaderLength = saved;
    badHeaderLength[4] = 0x80;

    const struct { const char* what; Bytes stream; } cases[] = {
        { "\"CcnK\" alone", bytesOf ("CcnK") },
        { "\"VstW\" with an unchecked header length", { 0x56, 0x73, 0x74, 0x57, 0x7F, 0xFF, 0xFF, 0xF0, 0x00, 0x00, 0x00, 0x01 } },
        { "\"VST3\" with its chunk list far outside", vst3Preset },
        { "private block with a huge size field", hugePrivate },
        { "preset entry before the file", backwards },
        { "private tree claiming 2^31 properties", withPrivateTree (manyProperties) },
        { "private tree reserving 2^30 children", withPrivateTree (manyChildren) },
        { "private tree holding an array", withPrivateTree (arrayValue) },
        { "another plug-in's chunk", foreign },
        { "negative header length", badHeaderLength },
        { "empty", {} },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (setState (h.component, c.stream), Steinberg::kResultFalse) << c.what;
        ASSERT_EQ (getState (h.component), before) << c.what;
    }
}

// A project file cut short anywhere: refused, nothing changed; the whole stream restores.
TEST_P (HostedBundleState, RefusesEveryTruncationOfASavedState)
{
    const auto saved = savedState();
    ASSERT_GT (saved.size(), vstwHeaderSize + chunkBankHeaderSize + bankStateSize + 31);

    auto h = create();
    ASSERT_NE (h.component, nullptr);
    const auto before = getState (h.component);
    ASSERT_NE (before, saved);

    const auto payloadEnd = vstwHeaderSize + chunkBankHeaderSize + bankStateSize;
    const size_t lengths[] = { 1, 3, 4, 11, 12, 15, 16, 20, 100, 175, 176, 177, 4096,
                               payloadEnd - 1, payloadEnd, payloadEnd + 8, payloadEnd + 20,
                               saved.size() - 23, saved.size() - 16, saved.size() - 15, saved.size() - 1 };

    for (auto n : lengths)
    {
        const Bytes cut (saved.begin(), saved.begin() + (long) n);
        EXPECT_EQ (setState (h.component, cut), Steinberg::kResultFalse) << n;
        ASSERT_EQ (getState (h.component), before) << n;
    }

    EXPECT_EQ (setState (h.component, saved), Steinberg::kResultOk);
    EXPECT_EQ (getState (h.component), saved);
}

// The forms a host stores or hands over: the wrapper's "VstW" stream, its bare chunk bank and
// a ".vstpreset" file around it.
TEST_P (HostedBundleState, RestoresEveryWellFormedForm)
{
    const auto saved = savedState();
    ASSERT_GT (saved.size(), vstwHeaderSize);

    const Bytes chunkBank (saved.begin() + (long) vstwHeaderSize, saved.end());

    Bytes preset (48, 0);
    std::memcpy (preset.data(), "VST3", 4);
    const auto listOffset = preset.size() + saved.size();
    putLittleEndian (preset, 40, listOffset, 4);
    append (preset, saved);
    append (preset, bytesOf ("List"));
    append (preset, { 1, 0, 0, 0 });
    append (preset, bytesOf ("Comp"));
    Bytes entry (16, 0);
    putLittleEndian (entry, 0, 48, 8);
    putLittleEndian (entry, 8, saved.size(), 8);
    append (preset, entry);

    const struct { const char* what; Bytes stream; } forms[] = {
        { "VstW stream", saved },
        { "chunk bank", chunkBank },
        { "preset file", preset },
    };

    for (const auto& f : forms)
    {
        auto h = create();
        ASSERT_NE (h.component, nullptr);
        EXPECT_EQ (setState (h.component, f.stream), Steinberg::kResultOk) << f.what;
        EXPECT_EQ (getState (h.component), saved) << f.what;
    }
}

INSTANTIATE_TEST_SUITE_P (Bundles, HostedBundleState,
                          ::testing::Values (Deliverable { "Morvik Instrument", 0x54354964 },
                                             Deliverable { "Morvik Control", 0x54356364 }),
                          [] (const auto& p) { return p.param.code == 0x54354964 ? "Instrument" : "Control"; });
