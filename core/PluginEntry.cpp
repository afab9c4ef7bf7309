// Entry point of one plug-in bundle; the build switch picks the deliverable.
//
// The bundle's factory wraps the framework's: every audio component it makes sits behind a
// proxy whose IComponent::setState checks the host's stream (platform/HostStateCheck) before
// the framework's VST3 wrapper parses it, because that parser trusts the sizes inside the
// stream. The framework's factory is compiled under another name (see CMakeLists.txt).
//
// The edit controller sits behind a proxy too, for its views: the framework's view answers none
// of the key calls a host may forward, nor the host's focus call.
#include "editor/PluginEditor.h"
#include "core/PluginProcessor.h"
#include "core/PluginState.h"
#include "platform/HostStateCheck.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/gui/iplugviewcontentscalesupport.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

// The host-facing processor; its variant is fixed at build time by MORVIK_CONTROL_BUILD, so one
// bundle always makes the same kind.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
   #if MORVIK_CONTROL_BUILD
    return new MorvikAudioProcessor (BuildVariant::control);
   #else
    return new MorvikAudioProcessor (BuildVariant::instrument);
   #endif
}

// The framework's own factory under its renamed symbol; GetPluginFactory below wraps what it
// returns and exports the standard name in its place.
extern "C" Steinberg::IPluginFactory* PLUGIN_API morvikFrameworkPluginFactory();

namespace
{
using namespace Steinberg;

// Compares all bytes of two interface or class IDs; createInstance also passes its class-ID
// strings here, which have the same TUID layout.
bool sameIid (const TUID a, const TUID b) noexcept { return std::memcmp (a, b, sizeof (TUID)) == 0; }

// Reads the host's stream whole, from the start; empty when it fails or is over the cap.
std::vector<uint8_t> readWholeStream (IBStream* stream)
{
    // Stays empty unless the stream can be rewound, so a stream that refuses seek(0) goes on as
    // zero bytes.
    std::vector<uint8_t> bytes;

    if (stream->seek (0, IBStream::kIBSeekSet, nullptr) != kResultTrue)
        return bytes;

    // A 64 KiB block on the stack; the stream is read in pieces of this size and appended to
    // bytes.
    uint8_t block[65536];

    for (;;)
    {
        int32 got = 0;
        // got is what the host says it delivered; below it is clamped to the block size, in case a
        // host reports more than was asked for.
        const auto status = stream->read (block, (int32) sizeof (block), &got);

        // Some hosts report an error with the last bytes of the stream: they still count.
        if (got > 0)
        {
            // Checked before appending: going over HostStateCheck::maxStreamSize throws away
            // everything read so far and returns an empty vector rather than a truncated one.
            if (bytes.size() + (size_t) juce::jmin (got, (int32) sizeof (block)) > HostStateCheck::maxStreamSize)
                return {};

            bytes.insert (bytes.end(), block, block + juce::jmin (got, (int32) sizeof (block)));
        }

        // Any status other than kResultOk, or a read of nothing, ends the loop; a short last block
        // with kResultOk is followed by one more read that returns zero.
        if (status != kResultOk || got <= 0)
            break;
    }

    return bytes;
}

// Runs f with the plug-in's message thread held: on it, or under its lock, since the host may
// call from another thread. When no lock can be had, f runs only if runWithoutLock, else the
// result is `skipped`.
template <typename Result, typename Function>
Result holdingMessageThread (bool runWithoutLock, Result skipped, Function&& f)
{
    // Already on the message thread, so f runs directly without taking MessageManagerLock.
    if (juce::MessageManager::existsAndIsCurrentThread())
        return f();

    // Blocks the calling thread until the message thread is held or the lock reports it was not
    // gained; the lock is let go when this function returns, after f.
    const juce::MessageManagerLock lock;
    // Example: onMessageThread passes runWithoutLock false and skipped false, so a failed lock
    // returns false without calling f; apartFromMessages passes true and calls f anyway.
    return lock.lockWasGained() || runWithoutLock ? f() : skipped;
}

// The view's calls: what builds, places or removes windows.
template <typename Function>
bool onMessageThread (Function&& f)                { return holdingMessageThread (false, false, f); }

// Same as onMessageThread but for calls answering tresult: a skipped call reports kResultFalse to
// the host.
template <typename Function>
tresult onMessageThreadResult (Function&& f)       { return holdingMessageThread (false, (tresult) kResultFalse, f); }

// The host's calls that build, fill or drop what the message thread reads (the controller's
// parameter list, the processor's listeners): never at once with a timer or change message of
// the plug-in's own message thread, and made even when no lock can be had.
template <typename Function>
tresult apartFromMessages (Function&& f)           { return holdingMessageThread (true, (tresult) kResultFalse, f); }

// The reference count of the objects this file hands out; each starts with its maker's reference.
class RefCount
{
public:
    // Returns the count after the increment, as addRef must.
    uint32 add() { return (uint32) ++count; }

    // Owner is the object holding this counter; it is deleted when the count reaches zero, so
    // nothing may touch it after drop returns zero.
    template <typename Owner>
    uint32 drop (Owner* owner)
    {
        // Decrement and read are one atomic step, so only one release sees zero even across
        // threads.
        const auto left = --count;

        if (left == 0)
            delete owner;

        return (uint32) left;
    }

private:
    // Starts at 1: the maker holds that reference and must release it; a proxy handed out through
    // queryInterface then lives on the host's reference alone.
    std::atomic<int> count { 1 };
};

// A read-only stream over checked bytes: the framework parses exactly what was checked.
class CheckedStream final : public IBStream, public ISizeableStream
{
public:
    // Takes the bytes by value and moves them in, so the stream owns exactly the checked buffer
    // and reads start at position 0.
    explicit CheckedStream (std::vector<uint8_t> b) : bytes (std::move (b)) {}
    virtual ~CheckedStream() = default;

    // Answers only IBStream, FUnknown and ISizeableStream; each success adds a reference the
    // caller must release.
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
        // Bytes left are size minus position, which seek keeps non-negative; n is numBytes clamped
        // to 0..left. Example: 10 bytes at position 8, asked for 5, gives n = 2; asked for -1,
        // gives 0.
        const auto n = (size_t) juce::jlimit<int64> (0, (int64) (bytes.size() - position), numBytes);

        if (n > 0)
            std::memcpy (buffer, bytes.data() + position, n);

        position += n;

        if (numBytesRead != nullptr)
            *numBytesRead = (int32) n;

        // Reading at the end returns kResultOk with zero bytes, which is how a reader such as
        // readWholeStream sees the end.
        return kResultOk;
    }

    // Read-only: writes always fail and report nothing written.
    tresult PLUGIN_API write (void*, int32, int32* numBytesWritten) override
    {
        if (numBytesWritten != nullptr)
            *numBytesWritten = 0;

        return kResultFalse;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // kIBSeekSet and any unknown mode count from 0.
        const auto base = mode == kIBSeekCur ? (int64) position : mode == kIBSeekEnd ? (int64) bytes.size() : 0;
        // The target is clamped to 0..size. Example: 100 bytes, kIBSeekEnd with pos -10 gives 90,
        // with +10 stays at 100; kIBSeekCur with -500 from 20 gives 0.
        position = (size_t) juce::jlimit<int64> (0, (int64) bytes.size(), base + pos);

        if (result != nullptr)
            *result = (int64) position;

        // Seek never fails; a request outside the stream lands on its nearest end.
        return kResultTrue;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos == nullptr)
            return kInvalidArgument;

        *pos = (int64) position;
        return kResultTrue;
    }

    // The size is fixed to the checked bytes; setStreamSize always refuses.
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
    // Takes over the caller's reference to the framework's component. Each interface found adds a
    // reference of its own, released in the destructor; one not offered stays null and
    // queryInterface then does not claim it.
    explicit CheckedComponent (Vst::IComponent* frameworkComponent) : component (frameworkComponent)
    {
        component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor));
        component->queryInterface (Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units));
        component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&connection));
        component->queryInterface (Vst::IProcessContextRequirements::iid, reinterpret_cast<void**> (&requirements));
    }

    virtual ~CheckedComponent()
    {
        // Not under the message lock: the last release stops the framework's message thread (the
        // framework deletes the processor under that lock itself).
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

        // IPluginBase is answered with the IComponent base, which derives from it, so initialize
        // and terminate reach this proxy too.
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

        // The reference goes on the proxy's own count, not the framework's, for every interface
        // the proxy claims.
        addRef();
        return kResultOk;
    }

    uint32 PLUGIN_API addRef() override  { return refs.add(); }
    uint32 PLUGIN_API release() override { return refs.drop (this); }

    // IComponent
    tresult PLUGIN_API setState (IBStream* state) override
    {
        // A null stream is refused before anything is read.
        if (state == nullptr)
            return kInvalidArgument;

        // An unreadable or oversized stream gives an empty vector, which then goes to the check as
        // zero bytes.
        auto bytes = readWholeStream (state);

        // The bytes must pass HostStateCheck against this plug-in's VST unique ID and the bank
        // state size; when they do not, the framework's setState is never called and the host gets
        // kResultFalse.
        if (! HostStateCheck::isWellFormed (bytes.data(), bytes.size(), (uint32_t) JucePlugin_VSTUniqueID,
                                            (size_t) PluginState::bankStateSize))
            return kResultFalse;

        // The framework reads a stream over the checked bytes, never the host's stream, so what it
        // parses cannot differ from what was checked.
        auto* checked = new CheckedStream (std::move (bytes));
        const auto result = component->setState (checked);
        // Drops the maker's reference; if the framework kept one, the stream lives until it
        // releases that.
        checked->release();
        return result;
    }

    // The remaining IComponent calls go straight to the framework's component with no thread
    // handling.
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
    // These forward through processor, which queryInterface requires to be non-null before it
    // hands out IAudioProcessor.
    tresult PLUGIN_API getBusArrangement (Vst::BusDirection d, int32 i, Vst::SpeakerArrangement& a) override { return processor->getBusArrangement (d, i, a); }
    tresult PLUGIN_API canProcessSampleSize (int32 size) override        { return processor->canProcessSampleSize (size); }
    uint32 PLUGIN_API getLatencySamples() override                        { return processor->getLatencySamples(); }
    tresult PLUGIN_API setupProcessing (Vst::ProcessSetup& setup) override { return processor->setupProcessing (setup); }
    tresult PLUGIN_API setProcessing (TBool on) override                  { return processor->setProcessing (on); }
    tresult PLUGIN_API process (Vst::ProcessData& data) override          { return processor->process (data); }
    uint32 PLUGIN_API getTailSamples() override                           { return processor->getTailSamples(); }

    // IUnitInfo
    int32 PLUGIN_API getUnitCount() override                              { return units->getUnitCount(); }
    // Likewise, these rely on units, which queryInterface requires before it hands out IUnitInfo.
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
    tresult PLUGIN_API connect (Vst::IConnectionPoint* other) override    { return apartFromMessages ([&] { return connection->connect (other); }); }
    // Connection calls run apart from the plug-in's messages, since connecting and messages change
    // what the message thread reads; they still run when no lock is gained.
    tresult PLUGIN_API disconnect (Vst::IConnectionPoint* other) override { return apartFromMessages ([&] { return connection->disconnect (other); }); }
    tresult PLUGIN_API notify (Vst::IMessage* message) override           { return apartFromMessages ([&] { return connection->notify (message); }); }

    // IProcessContextRequirements
    uint32 PLUGIN_API getProcessContextRequirements() override            { return requirements->getProcessContextRequirements(); }

private:
    // Owned references: component from the factory, the others from the constructor's queries; all
    // are released in the destructor.
    Vst::IComponent* component;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IUnitInfo* units = nullptr;
    Vst::IConnectionPoint* connection = nullptr;
    Vst::IProcessContextRequirements* requirements = nullptr;
    RefCount refs;
};


//==============================================================================
// The view's key codes and modifiers (the SDK's VirtualKeyCodes and KeyModifier).
enum ViewKey : int16
{
    // Values follow the SDK's VirtualKeyCodes; only the codes keyPressOf maps are named.
    viewKeyBack = 1, viewKeyTab = 2, viewKeyReturn = 4, viewKeyEscape = 6, viewKeySpace = 7,
    viewKeyEnd = 9, viewKeyHome = 10, viewKeyLeft = 11, viewKeyUp = 12, viewKeyRight = 13, viewKeyDown = 14,
    viewKeyPageUp = 15, viewKeyPageDown = 16, viewKeyEnter = 19, viewKeyInsert = 21, viewKeyDelete = 22,
    viewKeyF1 = 40, viewKeyF12 = 51, viewKeyFirstAscii = 128
};
// Bit flags combined in the modifiers argument of onKeyDown.
enum ViewModifier : int16 { viewShift = 1 << 0, viewAlt = 1 << 1, viewCommand = 1 << 2, viewControl = 1 << 3 };

// A view key as the framework's key; an invalid key for one the editor cannot know.
juce::KeyPress keyPressOf (char16 key, int16 keyCode, int16 modifiers)
{
    using KP = juce::KeyPress;
    int mods = 0;

    if ((modifiers & viewShift) != 0)                       mods |= juce::ModifierKeys::shiftModifier;
    if ((modifiers & viewAlt) != 0)                         mods |= juce::ModifierKeys::altModifier;
    // Command and Control both become the framework's ctrl modifier, so either key gives the same
    // shortcut.
    if ((modifiers & (viewCommand | viewControl)) != 0)     mods |= juce::ModifierKeys::ctrlModifier;

    int code = 0;

    // F1 to F12 are consecutive codes, 40 to 51, indexed from F1. Example: keyCode 43 gives
    // functionKeys[3], which is F4.
    if (keyCode >= viewKeyF1 && keyCode <= viewKeyF12)
    {
        const int functionKeys[] = { KP::F1Key, KP::F2Key, KP::F3Key, KP::F4Key, KP::F5Key, KP::F6Key,
                                     KP::F7Key, KP::F8Key, KP::F9Key, KP::F10Key, KP::F11Key, KP::F12Key };
        code = functionKeys[keyCode - viewKeyF1];
    }
    else
    {
        switch (keyCode)
        {
            case viewKeyBack:     code = KP::backspaceKey; break;
            case viewKeyTab:      code = KP::tabKey; break;
            // Return and the keypad Enter both become returnKey.
            case viewKeyReturn:
            case viewKeyEnter:    code = KP::returnKey; break;
            case viewKeyEscape:   code = KP::escapeKey; break;
            case viewKeySpace:    code = KP::spaceKey; break;
            case viewKeyEnd:      code = KP::endKey; break;
            case viewKeyHome:     code = KP::homeKey; break;
            case viewKeyLeft:     code = KP::leftKey; break;
            case viewKeyUp:       code = KP::upKey; break;
            case viewKeyRight:    code = KP::rightKey; break;
            case viewKeyDown:     code = KP::downKey; break;
            case viewKeyPageUp:   code = KP::pageUpKey; break;
            case viewKeyPageDown: code = KP::pageDownKey; break;
            case viewKeyInsert:   code = KP::insertKey; break;
            case viewKeyDelete:   code = KP::deleteKey; break;
            // Any other code leaves code at 0 and falls through to the character handling below.
            default: break;
        }
    }

    // A named key carries no character.
    if (code != 0)
        return KP (code, juce::ModifierKeys (mods), 0);

    // Digits and letters may come as codes from 128 up ('0' + code - 128) with no character.
    if (key == 0 && keyCode >= viewKeyFirstAscii)
        key = (char16) (0x30 + keyCode - viewKeyFirstAscii);
    else if (keyCode != 0 || key == 0)
        return {};

    // Letters come as the framework's own keys do: upper-case code, the typed character beside.
    const auto character = (juce::juce_wchar) key;
    // Example: typed 'a' with Shift gives key code 'A', shift and character 'a'; keyCode 133 with
    // no character gives '5' for both. A nonzero code not mapped above, or no character at all,
    // has already returned an invalid key.
    return KP ((int) juce::CharacterFunctions::toUpperCase (character), juce::ModifierKeys (mods), character);
}


class KeyedView;

// The host's frame as the framework's view sees it: resize requests name the view the host knows.
class FrameForView final : public IPlugFrame
{
public:
    // Holds a reference to the host's frame for its whole life; the outer view is held without
    // one, since the KeyedView that made this frame owns it.
    FrameForView (IPlugFrame* hostFrame, IPlugView* outerView) : host (hostFrame), outer (outerView) { host->addRef(); }
    virtual ~FrameForView() { host->release(); }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;

        if (sameIid (queried, FUnknown::iid) || sameIid (queried, IPlugFrame::iid))
        {
            *obj = static_cast<IPlugFrame*> (this);
            addRef();
            return kResultOk;
        }

        // Every other interface comes from the host's frame itself, so a query for the host's run
        // loop reaches the host.
        return host->queryInterface (queried, obj); // the host's run loop, for one
    }

    uint32 PLUGIN_API addRef() override  { return refs.add(); }
    uint32 PLUGIN_API release() override { return refs.drop (this); }

    // Whatever view the framework names is replaced by the outer view, the one the host was given.
    tresult PLUGIN_API resizeView (IPlugView*, ViewRect* newSize) override { return host->resizeView (outer, newSize); }

private:
    IPlugFrame* host;
    IPlugView* outer;
    RefCount refs;
};

// The framework's view with the key and focus calls answered by the editor it made.
class KeyedView final : public IPlugView,
                        public IPlugViewContentScaleSupport
{
public:
    // Takes over the framework view's reference; the editor is a SafePointer, so it reads null
    // once the framework's view has deleted the editor.
    KeyedView (IPlugView* frameworkView, MorvikAudioProcessorEditor* madeEditor)
        : view (frameworkView), editor (madeEditor)
    {
        // Content scaling is optional; when the framework's view lacks it, scaling stays null and
        // queryInterface does not offer it.
        view->queryInterface (IPlugViewContentScaleSupport::iid, reinterpret_cast<void**> (&scaling));
    }

    virtual ~KeyedView()
    {
        // The framework's view deletes its editor with it.
        onMessageThread ([this]
        {
            // These releases run on the message thread, since releasing the framework's view
            // deletes its editor.
            if (scaling != nullptr)
                scaling->release();

            // The framework's view drops its frame before its last reference goes, so it no longer
            // calls the FrameForView released below.
            view->setFrame (nullptr);
            view->release();
            return true;
        });

        // The frame wrapper is released after the view, outside the message thread.
        if (frame != nullptr)
            frame->release();
    }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;

        *obj = nullptr;

        // As in the other proxies, the view's own interfaces are answered and counted by this
        // wrapper; anything else is the framework view's answer.
        if (sameIid (queried, FUnknown::iid) || sameIid (queried, IPlugView::iid))
            *obj = static_cast<IPlugView*> (this);
        else if (scaling != nullptr && sameIid (queried, IPlugViewContentScaleSupport::iid))
            *obj = static_cast<IPlugViewContentScaleSupport*> (this);
        else
            return view->queryInterface (queried, obj);

        addRef();
        return kResultOk;
    }

    uint32 PLUGIN_API addRef() override  { return refs.add(); }
    uint32 PLUGIN_API release() override { return refs.drop (this); }

    // Queries and sizes that build no window are passed on from whatever thread the host uses.
    tresult PLUGIN_API isPlatformTypeSupported (FIDString type) override  { return view->isPlatformTypeSupported (type); }
    // What builds, places or removes windows runs on the message thread, whichever thread the
    // host calls from (without a run loop of the host's the framework has a thread of its own).
    tresult PLUGIN_API attached (void* parent, FIDString type) override
    {
        // A host with a run loop: the framework stops its own message thread here and waits for it,
        // then makes the host's thread the message thread; holding its lock would wait for ever.
        if (frameOffersRunLoop())
            return view->attached (parent, type);

        // Without a host run loop, attaching runs holding the framework's message thread; if the
        // lock cannot be had, the view is not attached and the host gets kResultFalse.
        return onMessageThreadResult ([&] { return view->attached (parent, type); });
    }

    tresult PLUGIN_API removed() override                                 { return onMessageThreadResult ([&] { return view->removed(); }); }
    tresult PLUGIN_API onWheel (float distance) override                  { return view->onWheel (distance); }
    tresult PLUGIN_API getSize (ViewRect* size) override                  { return view->getSize (size); }
    tresult PLUGIN_API onSize (ViewRect* newSize) override                { return onMessageThreadResult ([&] { return view->onSize (newSize); }); }
    tresult PLUGIN_API canResize() override                               { return view->canResize(); }
    tresult PLUGIN_API checkSizeConstraint (ViewRect* rect) override      { return view->checkSizeConstraint (rect); }
    // Scale changes resize windows, so they too run on the message thread.
    tresult PLUGIN_API setContentScaleFactor (ScaleFactor factor) override { return onMessageThreadResult ([&] { return scaling->setContentScaleFactor (factor); }); }

    tresult PLUGIN_API setFrame (IPlugFrame* hostFrame) override
    {
        // A non-null host frame is wrapped in a new FrameForView owned by this view, and a null
        // one clears it; the old wrapper is swapped out first.
        auto* previous = std::exchange (frame, hostFrame != nullptr ? new FrameForView (hostFrame, this) : nullptr);
        const auto result = view->setFrame (frame);

        // The old wrapper is released only after the framework's view has switched to the new
        // frame.
        if (previous != nullptr)
            previous->release();

        return result;
    }

    tresult PLUGIN_API onKeyDown (char16 key, int16 keyCode, int16 modifiers) override
    {
        // The key is translated before the message thread is involved, so keys the editor cannot
        // know are refused at once.
        const auto press = keyPressOf (key, keyCode, modifiers);

        if (! press.isValid())
            return kResultFalse;

        // kResultTrue only when the editor still exists and hostKeyDown handles the key; a skipped
        // lock or a deleted editor gives kResultFalse, so the host may use the key.
        return onMessageThread ([&] { return editor != nullptr && editor->hostKeyDown (press); }) ? kResultTrue : kResultFalse;
    }

    tresult PLUGIN_API onKeyUp (char16, int16, int16) override
    {
        // Key releases are not translated; the editor's hostKeyUp decides whether the host sees
        // the release as handled.
        return onMessageThread ([&] { return editor != nullptr && editor->hostKeyUp(); }) ? kResultTrue : kResultFalse;
    }

    tresult PLUGIN_API onFocus (TBool state) override
    {
        // The framework's view hears about focus first; its answer is not used.
        view->onFocus (state);

        // Only gaining focus hands keys to the editor; onFocus always reports kResultTrue.
        if (state)
            onMessageThread ([&] { if (editor != nullptr) editor->takeKeys(); return true; });

        return kResultTrue;
    }

private:
    bool frameOffersRunLoop() const
    {
        void* loop = nullptr;

        // The run loop comes from the host through FrameForView's queryInterface; no frame, a
        // refusal or a null result means no run loop.
        if (frame == nullptr || frame->queryInterface (Linux::IRunLoop::iid, &loop) != kResultOk || loop == nullptr)
            return false;

        // Only the answer is needed, so the reference the query added is dropped at once.
        static_cast<Linux::IRunLoop*> (loop)->release();
        return true;
    }

    IPlugView* view;
    IPlugViewContentScaleSupport* scaling = nullptr;
    FrameForView* frame = nullptr;
    juce::Component::SafePointer<MorvikAudioProcessorEditor> editor;
    RefCount refs;
};

// Stands for the framework's edit controller: every call passed on, the views it makes wrapped.
// Other interfaces are the framework's own objects.
class KeyedController final : public Vst::IEditController,
                              public Vst::IConnectionPoint
{
public:
    // Takes over the reference to the framework's controller; its connection point, when it has
    // one, adds a reference released in the destructor.
    explicit KeyedController (Vst::IEditController* frameworkController) : controller (frameworkController)
    {
        controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&connection));
    }

    // Not under the message lock: the last release may stop the framework's message thread.
    virtual ~KeyedController()
    {
        if (connection != nullptr)
            connection->release();

        controller->release();
    }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;

        *obj = nullptr;

        // Only IEditController and its bases, plus the connection point, are answered by this
        // proxy; other controller interfaces go to the framework object.
        if (sameIid (queried, FUnknown::iid) || sameIid (queried, IPluginBase::iid) || sameIid (queried, Vst::IEditController::iid))
        {
            *obj = static_cast<Vst::IEditController*> (this);
            addRef();
            return kResultOk;
        }

        if (connection != nullptr && sameIid (queried, Vst::IConnectionPoint::iid))
        {
            *obj = static_cast<Vst::IConnectionPoint*> (this);
            addRef();
            return kResultOk;
        }

        return controller->queryInterface (queried, obj);
    }

    uint32 PLUGIN_API addRef() override  { return refs.add(); }
    uint32 PLUGIN_API release() override { return refs.drop (this); }

    IPlugView* PLUGIN_API createView (FIDString name) override
    {
        // The framework's view makes its editor when it is made.
        IPlugView* made = nullptr;
        MorvikAudioProcessorEditor* editor = nullptr;
        // The view is made on the message thread; when no lock is gained the lambda does not run,
        // made stays null and the host gets no view.
        onMessageThread ([&]
        {
            made = controller->createView (name);
            // newest() is read right after createView while still on the message thread, and its
            // result is taken as the editor this view has just made.
            editor = made != nullptr ? MorvikAudioProcessorEditor::newest() : nullptr;
            return true;
        });

        // The KeyedView takes over the framework view's reference; its own count starts at 1,
        // which is the host's.
        return made != nullptr ? new KeyedView (made, editor) : nullptr;
    }

    // Connecting fills the parameter list and listens to the processor; terminating empties it.
    tresult PLUGIN_API initialize (FUnknown* context) override                 { return apartFromMessages ([&] { return controller->initialize (context); }); }
    // initialize, terminate and the state and handler calls change what the message thread reads,
    // so they run apart from its messages, even when no lock is gained.
    tresult PLUGIN_API terminate() override                                    { return apartFromMessages ([&] { return controller->terminate(); }); }
    tresult PLUGIN_API setComponentState (IBStream* state) override            { return apartFromMessages ([&] { return controller->setComponentState (state); }); }
    tresult PLUGIN_API setState (IBStream* state) override                     { return apartFromMessages ([&] { return controller->setState (state); }); }
    // Reading state and the parameter queries are passed on directly, from the host's thread.
    tresult PLUGIN_API getState (IBStream* state) override                     { return controller->getState (state); }
    int32 PLUGIN_API getParameterCount() override                              { return controller->getParameterCount(); }
    tresult PLUGIN_API getParameterInfo (int32 i, Vst::ParameterInfo& info) override { return controller->getParameterInfo (i, info); }
    tresult PLUGIN_API getParamStringByValue (Vst::ParamID id, Vst::ParamValue v, Vst::String128 s) override { return controller->getParamStringByValue (id, v, s); }
    tresult PLUGIN_API getParamValueByString (Vst::ParamID id, Vst::TChar* s, Vst::ParamValue& v) override { return controller->getParamValueByString (id, s, v); }
    Vst::ParamValue PLUGIN_API normalizedParamToPlain (Vst::ParamID id, Vst::ParamValue v) override { return controller->normalizedParamToPlain (id, v); }
    Vst::ParamValue PLUGIN_API plainParamToNormalized (Vst::ParamID id, Vst::ParamValue v) override { return controller->plainParamToNormalized (id, v); }
    Vst::ParamValue PLUGIN_API getParamNormalized (Vst::ParamID id) override   { return controller->getParamNormalized (id); }
    tresult PLUGIN_API setParamNormalized (Vst::ParamID id, Vst::ParamValue v) override { return controller->setParamNormalized (id, v); }
    tresult PLUGIN_API setComponentHandler (Vst::IComponentHandler* handler) override { return apartFromMessages ([&] { return controller->setComponentHandler (handler); }); }

    // IConnectionPoint
    tresult PLUGIN_API connect (Vst::IConnectionPoint* other) override    { return apartFromMessages ([&] { return connection->connect (other); }); }
    tresult PLUGIN_API disconnect (Vst::IConnectionPoint* other) override { return apartFromMessages ([&] { return connection->disconnect (other); }); }
    tresult PLUGIN_API notify (Vst::IMessage* message) override           { return apartFromMessages ([&] { return connection->notify (message); }); }

private:
    Vst::IEditController* controller;
    Vst::IConnectionPoint* connection = nullptr;
    RefCount refs;
};

//==============================================================================
class CheckingFactory final : public IPluginFactory3
{
public:
    // Takes over the reference to the framework's factory that the caller holds.
    explicit CheckingFactory (IPluginFactory* framework) : inner (framework)
    {
        // Optional factory versions; each one found adds a reference released in the destructor,
        // and queryInterface offers a version only when the framework's factory has it.
        inner->queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&inner2));
        inner->queryInterface (IPluginFactory3::iid, reinterpret_cast<void**> (&inner3));

        // Records the class IDs of the audio component and the controller so createInstance knows
        // which to wrap; with several classes of one category, the last one found wins.
        for (int32 i = 0; i < inner->countClasses(); ++i)
        {
            PClassInfo info;

            if (inner->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                std::memcpy (componentClass, info.cid, sizeof (TUID));
            else if (inner->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstComponentControllerClass) == 0)
                std::memcpy (controllerClass, info.cid, sizeof (TUID));
        }
    }

    // Defined after checkingFactory, which it clears.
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

        // Other interfaces are not forwarded: the host only ever sees this factory.
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override  { return refs.add(); }
    uint32 PLUGIN_API release() override { return refs.drop (this); }

    tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override             { return inner->getFactoryInfo (info); }
    int32 PLUGIN_API countClasses() override                                   { return inner->countClasses(); }
    tresult PLUGIN_API getClassInfo (int32 i, PClassInfo* info) override        { return inner->getClassInfo (i, info); }
    // The newer factory calls reach the framework's matching interface, or report kNotImplemented
    // when it has none.
    tresult PLUGIN_API getClassInfo2 (int32 i, PClassInfo2* info) override      { return inner2 != nullptr ? inner2->getClassInfo2 (i, info) : kNotImplemented; }
    tresult PLUGIN_API getClassInfoUnicode (int32 i, PClassInfoW* info) override { return inner3 != nullptr ? inner3->getClassInfoUnicode (i, info) : kNotImplemented; }
    tresult PLUGIN_API setHostContext (FUnknown* context) override              { return inner3 != nullptr ? inner3->setHostContext (context) : kNotImplemented; }

    tresult PLUGIN_API createInstance (FIDString cid, FIDString queried, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;

        *obj = nullptr;

        // The controller class is made as IEditController and handed out behind KeyedController.
        if (cid != nullptr && sameIid (cid, controllerClass))
        {
            void* made = nullptr;
            const auto created = inner->createInstance (cid, Vst::IEditController::iid, &made);

            // A success with no object is reported as kResultFalse; a failure passes the
            // framework's own result on.
            if (created != kResultOk || made == nullptr)
                return created != kResultOk ? created : kResultFalse;

            auto* proxy = new KeyedController (static_cast<Vst::IEditController*> (made));
            // Asking the proxy for the host's interface adds the reference the host keeps; the
            // maker's release next leaves only that one, or deletes the proxy and its framework
            // object when the query failed.
            const auto result = proxy->queryInterface (queried, obj);
            proxy->release();
            return result;
        }

        // Any other class, and a null class ID, reach the framework's factory unchanged.
        if (cid == nullptr || ! sameIid (cid, componentClass))
            return inner->createInstance (cid, queried, obj);

        // The audio component is made as IComponent, then handed out behind the proxy in
        // whatever interface the host asked for.
        void* made = nullptr;
        const auto created = inner->createInstance (cid, Vst::IComponent::iid, &made);

        if (created != kResultOk || made == nullptr)
            return created != kResultOk ? created : kResultFalse;

        // Same pattern as the controller: one reference is left for the host, or nothing is left
        // when the asked-for interface is not offered.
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
    TUID controllerClass {};
    RefCount refs;
};

// The single factory handed to hosts; null before the first GetPluginFactory and again after its
// last release.
CheckingFactory* checkingFactory = nullptr;

CheckingFactory::~CheckingFactory()
{
    // The newer interfaces are released before inner, whose reference came from
    // morvikFrameworkPluginFactory.
    for (FUnknown* i : { (FUnknown*) inner3, (FUnknown*) inner2, (FUnknown*) inner })
        if (i != nullptr)
            i->release();

    // Cleared so the next GetPluginFactory builds a fresh factory instead of returning a deleted
    // one.
    if (checkingFactory == this)
        checkingFactory = nullptr;
}
}

extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    // Counted like the framework's own: a host that releases the last reference frees both.
    if (checkingFactory != nullptr)
    {
        // Each later call adds a reference, so each caller's release is matched.
        checkingFactory->addRef();
        return checkingFactory;
    }

    // When the framework's factory is null, null is returned and a later call tries again.
    if (auto* framework = morvikFrameworkPluginFactory())
        checkingFactory = new CheckingFactory (framework);

    return checkingFactory;
}
