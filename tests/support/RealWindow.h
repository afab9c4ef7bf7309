#pragma once

// Real windows on an X server, driven by real key and mouse events (the XTest extension).
//
// Suites named RealWindow* use it. When any of them is selected and DISPLAY is not set, the test
// program starts its own virtual X server (Xvfb) before the first test and stops it after the
// last; the framework opens its display lazily, so it then finds that server.

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

namespace realwin
{
// The X keysyms the tests type (from X11/keysymdef.h, so no X header leaks into test files).
enum Sym : unsigned long
{
    symF1 = 0xffbe, symF2, symF3, symF4, symF5, symF6, symF7, symF8, symF9,
    symEscape = 0xff1b, symReturn = 0xff0d, symBackspace = 0xff08,
    symLeft = 0xff51, symUp, symRight, symDown,
    symShift = 0xffe1, symControl = 0xffe3, symAlt = 0xffe9
};

// Lets the message loop run (X events, posted messages, timers) until the condition holds or
// the time is up; returns the condition's last answer.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 3000);
// Runs the message loop for a while; for "nothing happens" checks only.
void pumpFor (int ms);

// The test's own connection to the X server: it types and clicks as a user would.
class Desk
{
public:
    static Desk& get();

    void keyDown (unsigned long sym);
    void keyUp (unsigned long sym);
    // Press and release, the modifiers held around it.
    void key (unsigned long sym, std::initializer_list<unsigned long> modifiers = {});
    // Printable ASCII only, each key with the modifiers held.
    void type (const juce::String& text, std::initializer_list<unsigned long> modifiers = {});

    void moveTo (juce::Point<int> screen);
    void press (int button = 1);
    void release (int button = 1);
    void click (juce::Point<int> screen, int button = 1);
    void drag (juce::Point<int> from, juce::Point<int> to);

    // A plain window of the test's own, as a host's window that embeds a view; 0 on failure.
    unsigned long createHostWindow (int x, int y, int w, int h);
    void destroyWindow (unsigned long window);
    // Who holds the X input focus (0 none, 1 pointer root).
    unsigned long focusWindow();
    void setFocus (unsigned long window);
    // Takes the key presses the window has heard since the last call; returns how many.
    int takeKeyPresses (unsigned long window);
    // The window's pixels in the given area, row by row (empty when it cannot be read).
    std::vector<juce::uint32> pixels (unsigned long window, juce::Rectangle<int> area);
    // True when window is the given one or lies inside it.
    bool isInside (unsigned long window, unsigned long ancestor);

    void* display() const noexcept { return dpy; }

private:
    Desk();
    void sync();

    void* dpy = nullptr;
};

// Share of pixels that differ between two pictures of the same area (1 when they cannot be
// compared).
double shareDiffering (const std::vector<juce::uint32>& a, const std::vector<juce::uint32>& b);

// Screen centre of a component (of a point inside it).
juce::Point<int> screenPointOf (juce::Component& c, juce::Point<int> local);
juce::Point<int> screenCentreOf (juce::Component& c);

// Puts a component on the desktop as a plain top-level window, waits until it shows.
bool showOnDesktop (juce::Component& c, juce::Point<int> topLeft = { 0, 0 });

// True when the framework's focused component is c or lies inside it.
bool focusIsIn (juce::Component& c);
}
