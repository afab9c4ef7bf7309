/*
 * Lets tests drive real X windows with fake keyboard and pointer input. A gtest environment starts
 * a private Xvfb before the first test, but only when DISPLAY is empty and a RealWindow suite is
 * selected. A static Xlib error handler turns X errors into test failures instead of ending the
 * program. Desk owns one display connection opened on first use: it fakes input through XTest,
 * syncs after each request so the server has handled it, and reads focus, window ancestry and
 * pixels. pumpUntil and pumpFor run the framework's message queue so its windows see those events;
 * the remaining helpers place components on screen and query focus.
 */
#include "support/RealWindow.h"

#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>


namespace juce
{
// The framework's own one-message dispatch (runDispatchLoopUntil is compiled out here).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace realwin
{
namespace
{
// The virtual X server of this run, when the program had to start one.
class XvfbEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const char* display = std::getenv ("DISPLAY");

        // A DISPLAY that is already set is used as it is, and a run that selects no RealWindow
        // suite starts nothing.
        if ((display != nullptr && *display != 0) || ! anyRealWindowTestSelected())
            return;

        // Never display 0 or a low number: the framework falls back to ":0.0" when DISPLAY is
        // unset, so a headless test program running beside this one would find our server.
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            // The number depends on the pid and the attempt, within 200..899. For pid 1234,
            // attempt 0 gives 200 + 534 = 734 and attempt 1 gives 200 + (1271 % 700) = 771.
            const int display = 200 + (int) ((getpid() + attempt * 37) % 700);
            const auto socket = "/tmp/.X11-unix/X" + std::to_string (display);
            const auto lock = "/tmp/.X" + std::to_string (display) + "-lock";

            // A socket or lock file for that number means another server may own it, so that
            // number is skipped without trying to start.
            if (access (socket.c_str(), F_OK) == 0 || access (lock.c_str(), F_OK) == 0)
                continue;

            if (startServer (display))
            {
                // DISPLAY is set only after the server has answered, so prepareServer, Desk and
                // the framework's lazy XOpenDisplay (nullptr) all reach this server.
                setenv ("DISPLAY", (":" + std::to_string (display)).c_str(), 1);
                prepareServer();
                return;
            }
        }
    }

    // Starts Xvfb on that display; true once it answers (-displayfd writes the number then).
    static bool startServer (int display)
    {
        // Xvfb writes the display number and a newline to the write end once it accepts clients;
        // the parent reads it from the read end.
        int fds[2];

        if (pipe (fds) != 0)
            return false;

        const auto displayText = ":" + std::to_string (display);
        const auto fdText = std::to_string (fds[1]);
        const char* argv[] = { "Xvfb", displayText.c_str(), "-displayfd", fdText.c_str(), "-screen", "0", "1920x1080x24",
                               "-nolisten", "tcp", "-noreset", nullptr };

        const pid_t pid = fork();

        if (pid == 0)
        {
            // Gone with the test program, however it ends.
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            // The child drops the read end and points stdin, stdout and stderr at /dev/null, so
            // server output does not mix with test output.
            close (fds[0]);
            const int null = open ("/dev/null", O_RDWR);
            dup2 (null, 0);
            dup2 (null, 1);
            dup2 (null, 2);
            execvp ("Xvfb", const_cast<char**> (argv));
            // If exec fails the child exits with 127; its write end then closes, the parent reads
            // no number and the attempt fails.
            _exit (127);
        }

        // The parent must close its own copy of the write end, otherwise a dead child would never
        // produce end of file and only the poll timeout would end the wait.
        close (fds[1]);
        std::string number;

        for (;;)
        {
            pollfd p { fds[0], POLLIN, 0 };

            // A failed fork or 10 seconds without a byte ends the wait with whatever digits
            // arrived so far.
            if (pid < 0 || poll (&p, 1, 10000) <= 0)
                break;

            char c = 0;

            if (read (fds[0], &c, 1) != 1 || c == '\n')
                break;

            number += c;
        }

        close (fds[0]);

        // Any text other than the requested number, including empty text, counts as failure; the
        // child is terminated and reaped before the next attempt.
        if (number != std::to_string (display))
        {
            if (pid > 0)
            {
                kill (pid, SIGTERM);
                waitpid (pid, nullptr, 0);
            }

            return false;
        }

        serverPid = pid;
        // SetUp returns after the first success, so stopServer is registered at most once per run.
        std::atexit (stopServer);
        return true;
    }

    // The framework closes its display only when the program ends, after the last test: the
    // server is stopped then.
    static void stopServer()
    {
        // Covers both the case where no server was started and a second call.
        if (serverPid <= 0)
            return;

        kill (serverPid, SIGTERM);
        int status = 0;
        waitpid (serverPid, &status, 0);
        serverPid = -1;
    }

private:
    // With no window manager some atoms the framework only looks up do not exist, and it would
    // set properties named by atom 0. A window manager makes them; so do we.
    static void prepareServer()
    {
        // Interning creates any missing atoms on the server, so the framework's later lookups find
        // them and get nonzero atoms.
        if (auto* d = XOpenDisplay (nullptr))
        {
            for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_HIDDEN",
                                "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                                "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                                "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_WIN_HINTS", "KWM_WIN_DECORATION" })
                XInternAtom (d, name, False);

            // Waits until the server has processed every intern request before the connection
            // closes.
            XSync (d, False);
            XCloseDisplay (d);
        }
    }

    static bool anyRealWindowTestSelected()
    {
        auto& unit = *::testing::UnitTest::GetInstance();

        // A suite counts only if its name starts with RealWindow and the gtest filter left at
        // least one of its tests to run.
        for (int i = 0; i < unit.total_test_suite_count(); ++i)
        {
            auto& suite = *unit.GetTestSuite (i);

            if (juce::String (suite.name()).startsWith ("RealWindow") && suite.test_to_run_count() > 0)
                return true;
        }

        return false;
    }

    // -1 means this program started no server.
    static inline pid_t serverPid = -1;
};

// Outside a JUCE application the framework sets no X error handler, and Xlib's own ends the
// program: an error is reported and the test goes on.
int realWindowXError (Display* d, XErrorEvent* e)
{
    char text[256] {};
    // The text buffer is zero-filled and its size is passed, so the message is always terminated.
    XGetErrorText (d, e->error_code, text, (int) sizeof (text));
    ADD_FAILURE() << "X error: " << text << " (request " << (int) e->request_code << ")";
    // Returning lets Xlib continue; the failure is recorded on the running test.
    return 0;
}

// Installed during static initialisation, so it is in place before any test or display connection.
[[maybe_unused]] const auto realWindowXErrorHandler = XSetErrorHandler (realWindowXError);

// gtest takes ownership of the environment and runs its SetUp before the first test.
[[maybe_unused]] auto* const realWindowXvfb = ::testing::AddGlobalTestEnvironment (new XvfbEnvironment());

Display* asDisplay (void* d) { return static_cast<Display*> (d); }
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    for (;;)
    {
        // Dispatches up to 1000 messages per round and stops early once the queue is empty. The
        // cap makes sure the condition is still checked while messages keep arriving.
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}

        if (condition())
            return true;

        // After the deadline the condition is asked once more, so a state reached during the last
        // round still counts.
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        // A short sleep between rounds keeps the loop from spinning while waiting for X events.
        juce::Thread::sleep (2);
    }
}

void pumpFor (int ms)
{
    // The condition is never true, so this always runs until the timeout.
    pumpUntil ([] { return false; }, ms);
}

double shareDiffering (const std::vector<juce::uint32>& a, const std::vector<juce::uint32>& b)
{
    // Pictures that cannot be compared count as entirely different. Example: two 4-pixel pictures
    // that differ in one pixel give 0.25.
    if (a.size() != b.size() || a.empty())
        return 1.0;

    size_t differ = 0;

    for (size_t i = 0; i < a.size(); ++i)
        differ += a[i] != b[i];

    return (double) differ / (double) a.size();
}

//==============================================================================
Desk& Desk::get()
{
    // Constructed on first call, which falls inside a test, after the environment has set DISPLAY.
    static Desk desk;
    return desk;
}

Desk::Desk()
{
    dpy = XOpenDisplay (nullptr);

    int event = 0, error = 0, major = 0, minor = 0;

    // The failure is reported but the object remains. When the connection failed, dpy stays null
    // and the methods below return early or do nothing.
    if (dpy == nullptr || ! XTestQueryExtension (asDisplay (dpy), &event, &error, &major, &minor))
        ADD_FAILURE() << "no X server with the XTest extension at DISPLAY=" << (std::getenv ("DISPLAY") ? std::getenv ("DISPLAY") : "");
}

void Desk::sync()
{
    if (dpy != nullptr)
        XSync (asDisplay (dpy), False);
}

void Desk::keyDown (unsigned long sym)
{
    if (dpy == nullptr)
        return;

    // The keysym is mapped to a keycode of the server's current keyboard map; CurrentTime sends
    // the event without delay.
    XTestFakeKeyEvent (asDisplay (dpy), XKeysymToKeycode (asDisplay (dpy), (KeySym) sym), True, CurrentTime);
    // Syncing guarantees the server has the event before the test pumps messages and checks the
    // result.
    sync();
}

void Desk::keyUp (unsigned long sym)
{
    if (dpy == nullptr)
        return;

    XTestFakeKeyEvent (asDisplay (dpy), XKeysymToKeycode (asDisplay (dpy), (KeySym) sym), False, CurrentTime);
    sync();
}

void Desk::key (unsigned long sym, std::initializer_list<unsigned long> modifiers)
{
    for (auto m : modifiers)
        keyDown (m);

    // The pause lets the window see the modifier presses before the key that depends on them.
    if (modifiers.size() > 0)
        pumpFor (30);

    keyDown (sym);
    keyUp (sym);

    // Modifiers are released in the same order they were pressed.
    for (auto m : modifiers)
        keyUp (m);
}

void Desk::type (const juce::String& text, std::initializer_list<unsigned long> modifiers)
{
    // At a person's pace: the window reads the modifiers' state as well as their events.
    for (auto m : modifiers)
        keyDown (m);

    pumpFor (30);

    for (auto c : text)
    {
        const bool upper = juce::CharacterFunctions::isUpperCase (c);
        // For printable ASCII the lower-case character value is used directly as the keysym. Upper
        // case is typed as Shift plus that key, so 'A' becomes key 'a' with Shift held.
        const auto sym = (unsigned long) juce::CharacterFunctions::toLowerCase (c);

        if (upper)
            key (sym, { symShift });
        else
            key (sym);

        // Pumping after each character lets the window handle it before the next one arrives.
        pumpFor (30);
    }

    for (auto m : modifiers)
        keyUp (m);
}

void Desk::moveTo (juce::Point<int> p)
{
    if (dpy == nullptr)
        return;

    // Screen -1 means the pointer's current screen; the coordinates are absolute screen positions.
    XTestFakeMotionEvent (asDisplay (dpy), -1, p.x, p.y, CurrentTime);
    sync();
}

void Desk::press (int button)
{
    if (dpy == nullptr)
        return;

    XTestFakeButtonEvent (asDisplay (dpy), (unsigned int) button, True, CurrentTime);
    sync();
}

void Desk::release (int button)
{
    if (dpy == nullptr)
        return;

    XTestFakeButtonEvent (asDisplay (dpy), (unsigned int) button, False, CurrentTime);
    sync();
}

void Desk::click (juce::Point<int> p, int button)
{
    moveTo (p);
    press (button);
    // Press and release go straight after the move; each syncs, so the server receives them in
    // order.
    release (button);
}

void Desk::drag (juce::Point<int> from, juce::Point<int> to)
{
    moveTo (from);
    press();

    // A few steps, each seen by the window before the next.
    for (int i = 1; i <= 4; ++i)
    {
        // Example: from (0,0) to (100,40) the pointer visits (25,10), (50,20), (75,30) and
        // (100,40), ending exactly on the target.
        moveTo (from + (to - from) * i / 4);
        pumpFor (10);
    }

    // Button 1 is released at the final point.
    release();
}

unsigned long Desk::createHostWindow (int x, int y, int w, int h)
{
    if (dpy == nullptr)
        return 0;

    auto* d = asDisplay (dpy);
    XSetWindowAttributes a {};
    // The window has a known black background, and its event mask makes the server queue key and
    // focus events on the test's own connection.
    a.background_pixel = BlackPixel (d, DefaultScreen (d));
    // A host's window hears its own keys and focus changes, as a toolkit window does.
    a.event_mask = KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask;
    const auto w32 = XCreateWindow (d, DefaultRootWindow (d), x, y, (unsigned) w, (unsigned) h, 0, (int) CopyFromParent,
                                    InputOutput, static_cast<Visual*> (nullptr), CWBackPixel | CWEventMask, &a);
    // Mapped above its siblings and synced, so the window exists on the server when its id is
    // returned.
    XMapRaised (d, w32);
    sync();
    return (unsigned long) w32;
}

void Desk::destroyWindow (unsigned long window)
{
    // 0, the failure result of createHostWindow, is ignored.
    if (dpy != nullptr && window != 0)
    {
        XDestroyWindow (asDisplay (dpy), (Window) window);
        sync();
    }
}

unsigned long Desk::focusWindow()
{
    if (dpy == nullptr)
        return 0;

    Window w = 0;
    int revert = 0;
    // Only the focus window is returned; the revert mode is discarded.
    XGetInputFocus (asDisplay (dpy), &w, &revert);
    return (unsigned long) w;
}

void Desk::setFocus (unsigned long window)
{
    if (dpy == nullptr)
        return;

    // With RevertToParent, focus passes to the parent if the window becomes unviewable.
    XSetInputFocus (asDisplay (dpy), (Window) window, RevertToParent, CurrentTime);
    sync();
}

int Desk::takeKeyPresses (unsigned long window)
{
    if (dpy == nullptr)
        return 0;

    // The sync first makes sure events caused by earlier requests have reached this connection's
    // queue.
    XSync (asDisplay (dpy), False);
    int count = 0;
    XEvent e;

    // Only this window's key events are removed. Releases are consumed but not counted, so each
    // call starts from an empty backlog.
    while (XCheckWindowEvent (asDisplay (dpy), (Window) window, KeyPressMask | KeyReleaseMask, &e))
        count += e.type == KeyPress;

    return count;
}

std::vector<juce::uint32> Desk::pixels (unsigned long window, juce::Rectangle<int> area)
{
    std::vector<juce::uint32> result;

    if (dpy == nullptr)
        return result;

    // Coordinates are relative to the window. A null image, for example from an area outside the
    // window, yields an empty result.
    auto* image = XGetImage (asDisplay (dpy), (Window) window, area.getX(), area.getY(), (unsigned) area.getWidth(),
                             (unsigned) area.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        return result;

    // Pixels are stored row by row, so pixel (x, y) sits at index y * width + x.
    result.reserve ((size_t) area.getWidth() * (size_t) area.getHeight());

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            result.push_back ((juce::uint32) XGetPixel (image, x, y));

    XDestroyImage (image);
    return result;
}

bool Desk::isInside (unsigned long window, unsigned long ancestor)
{
    // The focus values 0 (none) and 1 (pointer root) never count as inside a window.
    if (dpy == nullptr || window <= 1)
        return false;

    auto* d = asDisplay (dpy);
    const auto root = DefaultRootWindow (d);

    // Walks up the parent chain and stops at the root, so an ancestor equal to the root window is
    // never matched.
    for (auto w = (Window) window; w != 0 && w != root;)
    {
        if (w == (Window) ancestor)
            return true;

        Window r = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;

        if (! XQueryTree (d, w, &r, &parent, &children, &n))
            return false;

        // The child list from each step is freed; only the parent is used.
        if (children != nullptr)
            XFree (children);

        w = parent;
    }

    return false;
}

//==============================================================================
juce::Point<int> screenPointOf (juce::Component& c, juce::Point<int> local)
{
    return c.localPointToGlobal (local);
}

juce::Point<int> screenCentreOf (juce::Component& c)
{
    return screenPointOf (c, c.getLocalBounds().getCentre());
}

bool showOnDesktop (juce::Component& c, juce::Point<int> topLeft)
{
    c.setTopLeftPosition (topLeft);
    // Style flags 0 ask for a plain top-level window without framework decorations.
    c.addToDesktop (0);
    c.setVisible (true);

    // Uses the default 3000 ms timeout; both showing and a native peer are needed before X input
    // can reach the component.
    return pumpUntil ([&c] { return c.isShowing() && c.getPeer() != nullptr; });
}

bool focusIsIn (juce::Component& c)
{
    auto* f = juce::Component::getCurrentlyFocusedComponent();
    // Returns false when no component has focus.
    return f != nullptr && (f == &c || c.isParentOf (f));
}
}
