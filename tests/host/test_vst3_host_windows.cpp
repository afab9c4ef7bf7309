// The editor opened the ways Linux hosts open it, in real windows: a host whose frame offers a
// run loop (the plug-in then handles its messages on the host's thread from `attached` on), and
// the framework's own plug-in host window (the bundle loaded through its VST3 hosting).
//
// A hang is what these hosts met: every step runs under a deadline whose watchdog ends the test
// program with the step's name, so a hang fails the suite instead of stalling the run.
#include <gtest/gtest.h>
#include "HostedController.h"
#include "core/PluginProcessor.h"
#include "support/RealWindow.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <poll.h>
#include <thread>

namespace
{
using namespace Steinberg;

constexpr int16 hostKeyF6 = 45, hostKeyEscape = 6;

// Ends the program when a step outlives its deadline.
class StepWatchdog
{
public:
    StepWatchdog() : watcher ([this] { watch(); }) {}

    ~StepWatchdog()
    {
        {
            const std::lock_guard<std::mutex> hold (lock);
            stopping = true;
        }
        wake.notify_all();
        watcher.join();
    }

    // Runs f as the named step; the program ends if it has not returned within seconds.
    template <typename Function>
    auto step (const char* name, int seconds, Function&& f)
    {
        arm (name, seconds);
        struct Disarm { StepWatchdog& w; ~Disarm() { w.arm (nullptr, 0); } } disarm { *this };
        return f();
    }

private:
    void arm (const char* name, int seconds)
    {
        {
            const std::lock_guard<std::mutex> hold (lock);
            current = name;
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds (seconds);
        }
        wake.notify_all();
    }

    void watch()
    {
        std::unique_lock<std::mutex> hold (lock);

        while (! stopping)
        {
            if (current == nullptr)
            {
                wake.wait (hold);
                continue;
            }

            if (wake.wait_until (hold, deadline) == std::cv_status::timeout && current != nullptr
                && std::chrono::steady_clock::now() >= deadline)
            {
                std::fprintf (stderr, "FAILED: the host's step \"%s\" did not finish in time (a hang)\n", current);
                std::fflush (stderr);
                std::_Exit (1);
            }
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    const char* current = nullptr;
    std::chrono::steady_clock::time_point deadline;
    bool stopping = false;
    std::thread watcher;
};

// Deadlines are generous: sanitizer builds paint slowly.
constexpr int stepSeconds = 30;

// A host's frame for the view that offers its run loop, as Linux hosts do: the plug-in registers
// its file descriptors and timers here, and the test's thread runs them as the host's GUI loop.
class RunLoopFrame final : public IPlugFrame, public Linux::IRunLoop
{
public:
    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (queried, IPlugFrame::iid) || FUnknownPrivate::iidEqual (queried, FUnknown::iid))
            *obj = static_cast<IPlugFrame*> (this);
        else if (FUnknownPrivate::iidEqual (queried, Linux::IRunLoop::iid))
            *obj = static_cast<Linux::IRunLoop*> (this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }

        addRef();
        return kResultOk;
    }

    // Lives on the test's stack, longer than any view that holds it.
    uint32 PLUGIN_API addRef() override  { return 1000; }
    uint32 PLUGIN_API release() override { return 1000; }

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
    {
        if (view == nullptr || newSize == nullptr)
            return kInvalidArgument;

        ++resizeRequests;
        lastRequest = *newSize;
        return view->onSize (newSize); // a host confirms the size it gave
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        if (handler == nullptr)
            return kInvalidArgument;

        handlers.push_back ({ handler, fd });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        handlers.erase (std::remove_if (handlers.begin(), handlers.end(), [&] (auto& h) { return h.handler == handler; }), handlers.end());
        return kResultTrue;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        if (handler == nullptr || ms == 0)
            return kInvalidArgument;

        timers.push_back ({ handler, std::chrono::milliseconds (ms), std::chrono::steady_clock::now() + std::chrono::milliseconds (ms) });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        timers.erase (std::remove_if (timers.begin(), timers.end(), [&] (auto& t) { return t.handler == handler; }), timers.end());
        return kResultTrue;
    }

    // One turn of the host's loop: waits up to 5 ms for the registered descriptors, then calls
    // what is ready and the timers that are due.
    void turn()
    {
        std::vector<pollfd> polled;

        for (auto& h : handlers)
            polled.push_back ({ h.fd, POLLIN, 0 });

        if (polled.empty())
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        else
            poll (polled.data(), (nfds_t) polled.size(), 5);

        for (auto& p : polled)
            if ((p.revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                for (auto& h : std::vector<Handler> (handlers)) // a handler may unregister itself
                    if (h.fd == p.fd && isRegistered (h.handler))
                        h.handler->onFDIsSet (p.fd);

        const auto now = std::chrono::steady_clock::now();

        for (auto& t : std::vector<Timer> (timers))
            if (t.due <= now)
            {
                t.handler->onTimer();

                for (auto& kept : timers)
                    if (kept.handler == t.handler)
                        kept.due = now + kept.interval;
            }
    }

    // Runs the loop until the check holds or the time is up; the check's last answer.
    template <typename Check>
    bool runUntil (Check&& check, int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

        while (! check())
        {
            if (std::chrono::steady_clock::now() >= end)
                return check();

            turn();
        }

        return true;
    }

    void runFor (int ms) { runUntil ([] { return false; }, ms); }

    size_t registeredHandlers() const { return handlers.size(); }
    int resizeRequests = 0;
    ViewRect lastRequest {};

private:
    struct Handler { Linux::IEventHandler* handler; int fd; };
    struct Timer { Linux::ITimerHandler* handler; std::chrono::milliseconds interval; std::chrono::steady_clock::time_point due; };

    bool isRegistered (Linux::IEventHandler* handler) const
    {
        return std::any_of (handlers.begin(), handlers.end(), [&] (auto& h) { return h.handler == handler; });
    }

    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};

// Share of pixels of one colour: a window left unpainted (or a black band) is one colour.
double shareOfColour (const std::vector<juce::uint32>& p, juce::uint32 colour)
{
    if (p.empty())
        return 1.0;

    return (double) std::count (p.begin(), p.end(), colour) / (double) p.size();
}

// The largest run of whole rows of one colour, in rows: how the black band showed.
int tallestPlainBand (const std::vector<juce::uint32>& p, int width)
{
    int tallest = 0, run = 0;

    for (size_t row = 0; (row + 1) * (size_t) width <= p.size(); ++row)
    {
        const auto* first = p.data() + row * (size_t) width;
        const bool plain = std::all_of (first, first + width, [&] (juce::uint32 c) { return c == first[0]; });
        run = plain ? run + 1 : 0;
        tallest = std::max (tallest, run);
    }

    return tallest;
}

void writeScreenPicture (const std::vector<juce::uint32>& p, juce::Rectangle<int> area, const juce::String& name)
{
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour (0xff000000 | p[(size_t) (y * area.getWidth() + x)]));

    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

// The panel's upper part (display and the bank view's place) and the full strip below the menus.
const juce::Rectangle<int> panelArea (0, 30, 900, 400);

void runLoopHostRound (const char* bundle, const juce::String& pictureName)
{
    StepWatchdog watchdog;
    auto hosted = std::make_unique<hostedtest::HostedController>();
    ASSERT_TRUE (watchdog.step ("open the bundle", stepSeconds, [&] { return hosted->open (bundle); }));

    auto& desk = realwin::Desk::get();
    const auto host = desk.createHostWindow (10, 10, 1900, 700);
    ASSERT_NE (host, 0u);
    const auto empty = desk.pixels (host, panelArea);

    RunLoopFrame frame;

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        auto* view = watchdog.step ("createView", stepSeconds, [&] { return hosted->controller->createView (Vst::ViewType::kEditor); });
        ASSERT_NE (view, nullptr);

        // Some hosts ask before attaching whether they may resize, and size their window from
        // the first size they are told (a toolkit's request stays there): the panel's height.
        EXPECT_EQ (view->canResize(), kResultTrue);
        ViewRect first {};
        EXPECT_EQ (view->getSize (&first), kResultTrue);
        EXPECT_EQ (first.getHeight(), 560);

        ASSERT_EQ (watchdog.step ("setFrame", stepSeconds, [&] { return view->setFrame (&frame); }), kResultTrue);
        ASSERT_EQ (watchdog.step ("attached", stepSeconds, [&] {
                       return view->attached ((void*) (juce::pointer_sized_uint) host, kPlatformTypeX11EmbedWindowID); }),
                   kResultTrue);
        EXPECT_GT (frame.registeredHandlers(), 0u) << "the plug-in did not hand its messages to the host's loop";

        // Painted on screen by the host's loop alone (the first view shows the splash a second).
        std::vector<juce::uint32> shown;
        watchdog.step ("first paint", stepSeconds, [&] {
            frame.runFor (round == 0 ? 1500 : 300);
            return frame.runUntil ([&] { shown = desk.pixels (host, panelArea); return realwin::shareDiffering (empty, shown) > 0.5; }, 10000);
        });
        ASSERT_GT (realwin::shareDiffering (empty, shown), 0.5) << "the panel was not painted";

        // The picture once it has stayed the same for ten turns of the host's loop.
        const auto steadyPicture = [&]
        {
            auto last = desk.pixels (host, panelArea);
            int same = 0;
            frame.runUntil ([&] {
                auto now = desk.pixels (host, panelArea);
                same = now == last ? same + 1 : 0;
                last = std::move (now);
                return same >= 10;
            }, 10000);
            return last;
        };

        const auto steady = watchdog.step ("steady paint", stepSeconds, steadyPicture);

        if (round == 0)
        {
            const juce::Rectangle<int> whole (0, 0, 1000, 560);
            writeScreenPicture (desk.pixels (host, whole), whole, pictureName);
        }

        // No unpainted band under the display line on the first open.
        EXPECT_LT (tallestPlainBand (steady, panelArea.getWidth()), 40);

        // A host whose window is taller than the view hands it that height: the view keeps the
        // panel's height and asks the host for it, rather than showing black below.
        {
            ViewRect tall (0, 0, 1000, 654);
            const int asked = frame.resizeRequests;
            watchdog.step ("onSize taller", stepSeconds, [&] { return view->onSize (&tall); });
            ViewRect now {};
            watchdog.step ("height kept", stepSeconds, [&] {
                return frame.runUntil ([&] { view->getSize (&now); return now.getHeight() == 560 && frame.resizeRequests > asked; }, 5000); });
            EXPECT_EQ (now.getHeight(), 560);
            EXPECT_GT (frame.resizeRequests, asked) << "the host was not asked for the panel's height";
            EXPECT_EQ (frame.lastRequest.getHeight(), 560);
        }

        // The host's resize: asked through the size check, given through onSize.
        for (auto [asked, width] : { std::pair { 1600, 1600 }, { 300, 454 } })
        {
            ViewRect check (0, 0, asked, 900);
            ASSERT_EQ (view->checkSizeConstraint (&check), kResultTrue);
            EXPECT_EQ (check.getWidth(), width);

            watchdog.step ("onSize", stepSeconds, [&] { return view->onSize (&check); });
            ViewRect now {};
            watchdog.step ("resize settles", stepSeconds, [&] {
                return frame.runUntil ([&] { view->getSize (&now); return now.getWidth() == width; }, 5000); });
            EXPECT_EQ (now.getWidth(), width);
            EXPECT_EQ (now.getHeight(), check.getHeight());
        }

        ViewRect back (0, 0, 1000, 560);
        view->checkSizeConstraint (&back);
        watchdog.step ("onSize back", stepSeconds, [&] { return view->onSize (&back); });

        // F6 through the key call opens the bank view; Escape closes it, and the panel is as before.
        const auto before = watchdog.step ("paint after resize", stepSeconds, steadyPicture);
        EXPECT_EQ (watchdog.step ("onKeyDown F6", stepSeconds, [&] { return view->onKeyDown (0, hostKeyF6, 0); }), kResultTrue);
        view->onKeyUp (0, hostKeyF6, 0);
        std::vector<juce::uint32> open;
        watchdog.step ("bank view paint", stepSeconds, [&] {
            return frame.runUntil ([&] { open = desk.pixels (host, panelArea); return realwin::shareDiffering (before, open) > 0.3; }, 10000); });
        EXPECT_GT (realwin::shareDiffering (before, open), 0.3) << "F6 did not open the bank view";

        EXPECT_EQ (watchdog.step ("onKeyDown Escape", stepSeconds, [&] { return view->onKeyDown (0, hostKeyEscape, 0); }), kResultTrue);
        std::vector<juce::uint32> closed;
        watchdog.step ("bank view closes", stepSeconds, [&] {
            return frame.runUntil ([&] { closed = desk.pixels (host, panelArea); return realwin::shareDiffering (before, closed) < 0.02; }, 10000); });
        EXPECT_LT (realwin::shareDiffering (before, closed), 0.02) << "the panel differs after F6 and Escape";

        EXPECT_EQ (watchdog.step ("removed", stepSeconds, [&] { return view->removed(); }), kResultTrue);
        EXPECT_EQ (frame.registeredHandlers(), 0u) << "the plug-in left its handlers with the host's loop";
        watchdog.step ("setFrame null", stepSeconds, [&] { return view->setFrame (nullptr); });
        watchdog.step ("release", stepSeconds, [&] { return view->release(); });
        frame.runFor (50);
    }

    watchdog.step ("close the bundle", stepSeconds, [&] { hosted.reset(); return 0; });
    desk.destroyWindow (host);
}
}

TEST (RealWindowRunLoopHost, InstrumentOpensResizesTakesKeysClosesAndOpensAgain)
{
    runLoopHostRound ("Morvik Instrument", "host-run-loop-instrument.png");
}

TEST (RealWindowRunLoopHost, ControlOpensResizesTakesKeysClosesAndOpensAgain)
{
    runLoopHostRound ("Morvik Control", "host-run-loop-control.png");
}

namespace
{
// The framework's own road for a plug-in's editor, as its plug-in host and pluginval take it:
// the bundle loaded through its VST3 hosting, the editor made, put on the desktop, shown,
// deleted and made again. The framework's host frame offers its run loop.
void juceHostWindowRounds (const char* bundle, const juce::String& pictureName)
{
    StepWatchdog watchdog;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    const auto library = hostedtest::bundleLibrary (bundle);
    format.findAllTypesForFile (found, library.getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName());
    ASSERT_EQ (found.size(), 1);

    juce::String error;
    auto instance = watchdog.step ("load the bundle", stepSeconds, [&] {
        return format.createInstanceFromDescription (*found[0], 48000.0, 512, error); });
    ASSERT_NE (instance, nullptr) << error;

    auto& desk = realwin::Desk::get();

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        std::unique_ptr<juce::AudioProcessorEditor> editor (watchdog.step ("createEditorIfNeeded", stepSeconds, [&] {
            return instance->createEditorIfNeeded(); }));
        ASSERT_NE (editor, nullptr);

        watchdog.step ("show on the desktop", stepSeconds, [&] {
            editor->setTopLeftPosition (30, 30);
            editor->addToDesktop (0);
            editor->setVisible (true);
            return 0;
        });

        // The host's window takes the view's size, and the panel is painted into it.
        ASSERT_TRUE (watchdog.step ("sized", stepSeconds, [&] {
            return realwin::pumpUntil ([&] { return editor->getWidth() == 1000 && editor->getHeight() == 560; }, 10000); }))
            << editor->getWidth() << " x " << editor->getHeight();

        ASSERT_NE (editor->getPeer(), nullptr);
        const auto window = (unsigned long) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle();
        const juce::Rectangle<int> whole (0, 0, 1000, 560);
        std::vector<juce::uint32> shown;
        watchdog.step ("painted", stepSeconds, [&] {
            realwin::pumpFor (round == 0 ? 1500 : 300); // the first view shows the splash a second
            return realwin::pumpUntil ([&] {
                shown = desk.pixels (window, whole);
                return shareOfColour (shown, shown.empty() ? 0u : shown[0]) < 0.5 && tallestPlainBand (shown, whole.getWidth()) < 40;
            }, 10000);
        });
        EXPECT_LT (shareOfColour (shown, shown.empty() ? 0u : shown[0]), 0.5) << "the panel was not painted";
        EXPECT_LT (tallestPlainBand (shown, whole.getWidth()), 40) << "a plain band in the editor";

        if (round == 0)
            writeScreenPicture (shown, whole, pictureName);

        watchdog.step ("delete the editor", stepSeconds, [&] { editor.reset(); return 0; });
        watchdog.step ("messages after the close", stepSeconds, [&] { realwin::pumpFor (100); return 0; });
    }

    watchdog.step ("unload the bundle", stepSeconds, [&] { instance.reset(); return 0; });
}
}

TEST (RealWindowJuceHostWindow, InstrumentEditorShownDeletedAndShownAgain)
{
    juceHostWindowRounds ("Morvik Instrument", "host-juce-window-instrument.png");
}

TEST (RealWindowJuceHostWindow, ControlEditorShownDeletedAndShownAgain)
{
    juceHostWindowRounds ("Morvik Control", "host-juce-window-control.png");
}

// The host's thread takes the plug-in's messages over at `attached` while the plug-in's own
// thread is telling the host of a program it loaded; the telling ends on the host's loop.
TEST (RealWindowRunLoopHostThreads, AttachWhileTheHostIsToldOfALoad)
{
    StepWatchdog watchdog;
    hostedtest::HostedController hosted;
    ASSERT_TRUE (hosted.open ("Morvik Instrument"));

    std::vector<float> loaded;
    {
        MorvikAudioProcessor reference;
        reference.setCurrentProgram (40);

        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        for (int i = 0; i < MorvikAudioProcessor::numHostParameters; ++i)
            loaded.push_back (reference.getParameter (i)); // the processor's own list is the legacy one
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }

    const auto& hostParams = hosted.instance->getParameters();
    ASSERT_GE (hostParams.size(), MorvikAudioProcessor::numHostParameters);
    int first = -1, last = -1;

    for (int i = 0; i < MorvikAudioProcessor::numHostParameters; ++i)
        if (hostParams[i]->getValue() != loaded[(size_t) i])
            last = (first < 0 ? (first = i) : i);

    ASSERT_GE (first, 0);

    auto& desk = realwin::Desk::get();
    const auto host = desk.createHostWindow (10, 10, 1100, 700);
    RunLoopFrame frame;
    auto* view = hosted.controller->createView (Vst::ViewType::kEditor);
    ASSERT_NE (view, nullptr);
    view->setFrame (&frame);

    hosted.instance->setCurrentProgram (40);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (hostParams[first]->getValue() != loaded[(size_t) first] && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();

    ASSERT_EQ (watchdog.step ("attached", stepSeconds, [&] {
                   return view->attached ((void*) (juce::pointer_sized_uint) host, kPlatformTypeX11EmbedWindowID); }),
               kResultTrue);
    EXPECT_TRUE (watchdog.step ("the telling ends", stepSeconds, [&] {
        return frame.runUntil ([&] { return hostParams[last]->getValue() == loaded[(size_t) last]; }, 10000); }));

    watchdog.step ("removed", stepSeconds, [&] { return view->removed(); });
    view->setFrame (nullptr);
    watchdog.step ("release", stepSeconds, [&] { return view->release(); });
    desk.destroyWindow (host);
}
