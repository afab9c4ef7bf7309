// Entry point of one plug-in bundle; the build switch picks the deliverable.
//
// The bundle's factory wraps the framework's: every audio component it makes sits behind a
// proxy whose IComponent::setState checks the host's stream (platform/HostStateCheck) before
// the framework's VST3 wrapper parses it, because that parser trusts the sizes inside the
// stream. The framework's factory is compiled under another name (see CMakeLists.txt).
#include "core/PluginProcessor.h"
#include "core/PluginState.h"
#include "platform/HostStateCheck.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <atomic>
#include <cstring>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
   #if MORVIK_CONTROL_BUILD
    return new MorvikAudioProcessor (BuildVariant::control);
   #else
    return new MorvikAudioProcessor (BuildVariant::instrument);
   #endif
}

extern "C" Steinberg::IPluginFactory* PLUGIN_API morvikFrameworkPluginFactory();

namespace
{
using namespace Steinberg;

bool sameIid (const TUID a, const TUID b) noexcept { return std::memcmp (a, b, sizeof (TUID)) == 0; }

// Reads the host's stream whole, from the start; empty when it fails or is over the cap.
std::vector<uint8_t> readWholeStream (IBStream* stream)
{
    std::vector<uint8_t> bytes;

    if (stream->seek (0, IBStream::kIBSeekSet, nullptr) != kResultTrue)
        return bytes;

    uint8_t block[65536];

    for (;;)
    {
        int32 got = 0;
        const auto status = stream->read (block, (int32) sizeof (block), &got);

        // Some hosts report an error with the last bytes of the stream: they still count.
        if (got > 0)
        {
            if (bytes.size() + (size_t) juce::jmin (got, (int32) sizeof (block)) > HostStateCheck::maxStreamSize)
                return {};

            bytes.insert (bytes.end(), block, block + juce::jmin (got, (int32) sizeof (block)));
        }

        if (status != kResultOk || got <= 0)
            break;
    }

    return bytes;
}

// The reference count of the objects this file hands out; each starts with its maker's reference.
class RefCount
{
public:
    uint32 add() { return (uint32) ++count; }

    template <typename Owner>
    uint32 drop (Owner* owner)
    {
        const auto left = --count;

        if (left == 0)
            delete owner;

        return (uint32) left;
    }

private:
    std::atomic<int> count { 1 };
};

// A read-only stream over checked bytes: the framework parses exactly what was checked.
class CheckedStream final : public IBStream, public ISizeableStream
{
public:
    explicit CheckedStream (std::vector<uint8_t> b) : bytes (std::move (b)) {}
    virtual ~CheckedStream() = default;

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        if (sameIid (queried, IBStream::iid) || sameIid (queried, FUnknown::iid))
            *obj = static_cast<IBStream*> (this);
        else if (sameIid (queried, ISizeableStream::iid))
            *obj = static_cast<ISizeableStream*> (this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }

        addRef();
        return kResultOk;
    }

    uint32 PLUGIN_API addRef() override  { return refs.add(); }
    uint32 PLUGIN_API release() override { return refs.drop (this); }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto n = (size_t) juce::jlimit<int64> (0, (int64) (bytes.size() - position), numBytes);

        if (n > 0)
            std::memcpy (buffer, bytes.data() + position, n);

        position += n;

        if (numBytesRead != nullptr)
            *numBytesRead = (int32) n;

        return kResultOk;
    }

    tresult PLUGIN_API write (void*, int32, int32* numBytesWritten) override
    {
        if (numBytesWritten != nullptr)
            *numBytesWritten = 0;

        return kResultFalse;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        const auto base = mode == kIBSeekCur ? (int64) position : mode == kIBSeekEnd ? (int64) bytes.size() : 0;
        position = (size_t) juce::jlimit<int64> (0, (int64) bytes.size(), base + pos);

        if (result != nullptr)
            *result = (int64) position;

        return kResultTrue;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos == nullptr)
            return kInvalidArgument;

        *pos = (int64) position;
        return kResultTrue;
    }

    tresult PLUGIN_API getStreamSize (int64& size) override { size = (int64) bytes.size(); return kResultTrue; }
    tresult PLUGIN_API setStreamSize (int64) override        { return kResultFalse; }

private:
    std::vector<uint8_t> bytes;
    size_t position = 0;
    RefCount refs;
};

//==============================================================================
// Stands for the framework's audio component towards the host: all of its interfaces, so that
// no query leads a host round the check; each call is passed on unchanged except setState.
class CheckedComponent final : public Vst::IComponent,
                               public Vst::IAudioProcessor,
                               public Vst::IUnitInfo,
                               public Vst::IConnectionPoint,
                               public Vst::IProcessContextRequirements
{
public:
    explicit CheckedComponent (Vst::IComponent* frameworkComponent) : component (frameworkComponent)
    {
        component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor));
        component->queryInterface (Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units));
        component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&connection));
        component->queryInterface (Vst::IProcessContextRequirements::iid, reinterpret_cast<void**> (&requirements));
    }

    virtual ~CheckedComponent()
    {
        for (FUnknown* i : { (FUnknown*) requirements, (FUnknown*) connection, (FUnknown*) units, (FUnknown*) processor })
            if (i != nullptr)
                i->release();

        component->release();
    }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;

        *obj = nullptr;

        if (sameIid (queried, FUnknown::iid) || sameIid (queried, IPluginBase::iid) || sameIid (queried, Vst::IComponent::iid))
            *obj = static_cast<Vst::IComponent*> (this);
        else if (processor != nullptr && sameIid (queried, Vst::IAudioProcessor::iid))
            *obj = static_cast<Vst::IAudioProcessor*> (this);
        else if (units != nullptr && sameIid (queried, Vst::IUnitInfo::iid))
            *obj = static_cast<Vst::IUnitInfo*> (this);
        else if (connection != nullptr && sameIid (queried, Vst::IConnectionPoint::iid))
            *obj = static_cast<Vst::IConnectionPoint*> (this);
        else if (requirements != nullptr && sameIid (queried, Vst::IProcessContextRequirements::iid))
            *obj = static_cast<Vst::IProcessContextRequirements*> (this);
        else
            return component->queryInterface (queried, obj); // anything newer, as the framework answers

        addRef();
        return kResultOk;
    }

    uint32 PLUGIN_API addRef() override  { return refs.add(); }
    uint32 PLUGIN_API release() override { return refs.drop (this); }

    // IComponent
    tresult PLUGIN_API setState (IBStream* state) override
    {
        if (state == nullptr)
            return kInvalidArgument;

        auto bytes = readWholeStream (state);

        if (! HostStateCheck::isWellFormed (bytes.data(), bytes.size(), (uint32_t) JucePlugin_VSTUniqueID,
                                            (size_t) PluginState::bankStateSize))
            return kResultFalse;

        auto* checked = new CheckedStream (std::move (bytes));
        const auto result = component->setState (checked);
        checked->release();
        return result;
    }

    tresult PLUGIN_API initialize (FUnknown* context) override            { return component->initialize (context); }
    tresult PLUGIN_API terminate() override                               { return component->terminate(); }
    tresult PLUGIN_API getControllerClassId (TUID classId) override       { return component->getControllerClassId (classId); }
    tresult PLUGIN_API setIoMode (Vst::IoMode mode) override              { return component->setIoMode (mode); }
    int32 PLUGIN_API getBusCount (Vst::MediaType t, Vst::BusDirection d) override { return component->getBusCount (t, d); }
    tresult PLUGIN_API getBusInfo (Vst::MediaType t, Vst::BusDirection d, int32 i, Vst::BusInfo& b) override { return component->getBusInfo (t, d, i, b); }
    tresult PLUGIN_API getRoutingInfo (Vst::RoutingInfo& in, Vst::RoutingInfo& out) override { return component->getRoutingInfo (in, out); }
    tresult PLUGIN_API activateBus (Vst::MediaType t, Vst::BusDirection d, int32 i, TBool on) override { return component->activateBus (t, d, i, on); }
    tresult PLUGIN_API setActive (TBool on) override                      { return component->setActive (on); }
    tresult PLUGIN_API getState (IBStream* state) override                { return component->getState (state); }

    // IAudioProcessor
    tresult PLUGIN_API setBusArrangements (Vst::SpeakerArrangement* ins, int32 numIns, Vst::SpeakerArrangement* outs, int32 numOuts) override
                                                                          { return processor->setBusArrangements (ins, numIns, outs, numOuts); }
    tresult PLUGIN_API getBusArrangement (Vst::BusDirection d, int32 i, Vst::SpeakerArrangement& a) override { return processor->getBusArrangement (d, i, a); }
    tresult PLUGIN_API canProcessSampleSize (int32 size) override        { return processor->canProcessSampleSize (size); }
    uint32 PLUGIN_API getLatencySamples() override                        { return processor->getLatencySamples(); }
    tresult PLUGIN_API setupProcessing (Vst::ProcessSetup& setup) override { return processor->setupProcessing (setup); }
    tresult PLUGIN_API setProcessing (TBool on) override                  { return processor->setProcessing (on); }
    tresult PLUGIN_API process (Vst::ProcessData& data) override          { return processor->process (data); }
    uint32 PLUGIN_API getTailSamples() override                           { return processor->getTailSamples(); }

    // IUnitInfo
    int32 PLUGIN_API getUnitCount() override                              { return units->getUnitCount(); }
    tresult PLUGIN_API getUnitInfo (int32 i, Vst::UnitInfo& info) override { return units->getUnitInfo (i, info); }
    int32 PLUGIN_API getProgramListCount() override                       { return units->getProgramListCount(); }
    tresult PLUGIN_API getProgramListInfo (int32 i, Vst::ProgramListInfo& info) override { return units->getProgramListInfo (i, info); }
    tresult PLUGIN_API getProgramName (Vst::ProgramListID l, int32 p, Vst::String128 name) override { return units->getProgramName (l, p, name); }
    tresult PLUGIN_API getProgramInfo (Vst::ProgramListID l, int32 p, Vst::CString a, Vst::String128 v) override { return units->getProgramInfo (l, p, a, v); }
    tresult PLUGIN_API hasProgramPitchNames (Vst::ProgramListID l, int32 p) override { return units->hasProgramPitchNames (l, p); }
    tresult PLUGIN_API getProgramPitchName (Vst::ProgramListID l, int32 p, int16 pitch, Vst::String128 name) override { return units->getProgramPitchName (l, p, pitch, name); }
    Vst::UnitID PLUGIN_API getSelectedUnit() override                     { return units->getSelectedUnit(); }
    tresult PLUGIN_API selectUnit (Vst::UnitID u) override                { return units->selectUnit (u); }
    tresult PLUGIN_API getUnitByBus (Vst::MediaType t, Vst::BusDirection d, int32 b, int32 c, Vst::UnitID& u) override { return units->getUnitByBus (t, d, b, c, u); }
    tresult PLUGIN_API setUnitProgramData (int32 l, int32 p, IBStream* data) override { return units->setUnitProgramData (l, p, data); }

    // IConnectionPoint
    tresult PLUGIN_API connect (Vst::IConnectionPoint* other) override    { return connection->connect (other); }
    tresult PLUGIN_API disconnect (Vst::IConnectionPoint* other) override { return connection->disconnect (other); }
    tresult PLUGIN_API notify (Vst::IMessage* message) override           { return connection->notify (message); }

    // IProcessContextRequirements
    uint32 PLUGIN_API getProcessContextRequirements() override            { return requirements->getProcessContextRequirements(); }

private:
    Vst::IComponent* component;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IUnitInfo* units = nullptr;
    Vst::IConnectionPoint* connection = nullptr;
    Vst::IProcessContextRequirements* requirements = nullptr;
    RefCount refs;
};

//==============================================================================
class CheckingFactory final : public IPluginFactory3
{
public:
    // Takes over the reference to the framework's factory that the caller holds.
    explicit CheckingFactory (IPluginFactory* framework) : inner (framework)
    {
        inner->queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&inner2));
        inner->queryInterface (IPluginFactory3::iid, reinterpret_cast<void**> (&inner3));

        for (int32 i = 0; i < inner->countClasses(); ++i)
        {
            PClassInfo info;

            if (inner->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                std::memcpy (componentClass, info.cid, sizeof (TUID));
        }
    }

    virtual ~CheckingFactory();

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;

        *obj = nullptr;

        if (sameIid (queried, FUnknown::iid) || sameIid (queried, IPluginFactory::iid)
             || (inner2 != nullptr && sameIid (queried, IPluginFactory2::iid))
             || (inner3 != nullptr && sameIid (queried, IPluginFactory3::iid)))
        {
            *obj = static_cast<IPluginFactory3*> (this);
            addRef();
            return kResultOk;
        }

        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override  { return refs.add(); }
    uint32 PLUGIN_API release() override { return refs.drop (this); }

    tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override             { return inner->getFactoryInfo (info); }
    int32 PLUGIN_API countClasses() override                                   { return inner->countClasses(); }
    tresult PLUGIN_API getClassInfo (int32 i, PClassInfo* info) override        { return inner->getClassInfo (i, info); }
    tresult PLUGIN_API getClassInfo2 (int32 i, PClassInfo2* info) override      { return inner2 != nullptr ? inner2->getClassInfo2 (i, info) : kNotImplemented; }
    tresult PLUGIN_API getClassInfoUnicode (int32 i, PClassInfoW* info) override { return inner3 != nullptr ? inner3->getClassInfoUnicode (i, info) : kNotImplemented; }
    tresult PLUGIN_API setHostContext (FUnknown* context) override              { return inner3 != nullptr ? inner3->setHostContext (context) : kNotImplemented; }

    tresult PLUGIN_API createInstance (FIDString cid, FIDString queried, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;

        *obj = nullptr;

        if (cid == nullptr || ! sameIid (cid, componentClass))
            return inner->createInstance (cid, queried, obj);

        // The audio component is made as IComponent, then handed out behind the proxy in
        // whatever interface the host asked for.
        void* made = nullptr;
        const auto created = inner->createInstance (cid, Vst::IComponent::iid, &made);

        if (created != kResultOk || made == nullptr)
            return created != kResultOk ? created : kResultFalse;

        auto* proxy = new CheckedComponent (static_cast<Vst::IComponent*> (made));
        const auto result = proxy->queryInterface (queried, obj);
        proxy->release();
        return result;
    }

private:
    IPluginFactory* inner;
    IPluginFactory2* inner2 = nullptr;
    IPluginFactory3* inner3 = nullptr;
    TUID componentClass {};
    RefCount refs;
};

CheckingFactory* checkingFactory = nullptr;

CheckingFactory::~CheckingFactory()
{
    for (FUnknown* i : { (FUnknown*) inner3, (FUnknown*) inner2, (FUnknown*) inner })
        if (i != nullptr)
            i->release();

    if (checkingFactory == this)
        checkingFactory = nullptr;
}
}

extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    // Counted like the framework's own: a host that releases the last reference frees both.
    if (checkingFactory != nullptr)
    {
        checkingFactory->addRef();
        return checkingFactory;
    }

    if (auto* framework = morvikFrameworkPluginFactory())
        checkingFactory = new CheckingFactory (framework);

    return checkingFactory;
}
