#include "platform/HostWindowKeys.h"

namespace HostWindowKeys
{
// The X side, below: Xlib's macros clash with the framework's names.
namespace x
{
bool isEmbedded (unsigned long window);
bool sendKey (unsigned long window, unsigned long keySym, bool shift, bool ctrl, bool alt);
}

namespace
{
constexpr unsigned long noSymbol = 0;

// The framework's key codes on this platform are the X key symbols' low byte, with a flag bit
// (the same for every special key, found from F1) for those whose symbol starts 0xff.
unsigned long keySymOf (const juce::KeyPress& key)
{
    using KP = juce::KeyPress;
    const int code = key.getKeyCode();
    const int specialFlag = KP::F1Key & ~0xff;

    if ((code & specialFlag) != 0)
        return 0xff00ul | (unsigned long) (code & 0xff);

    if (code == KP::returnKey || code == KP::escapeKey || code == KP::backspaceKey || code == KP::tabKey)
        return 0xff00ul | (unsigned long) code;

    if (code >= 0x20 && code < 0x100)
        return (unsigned long) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code);

    return noSymbol;
}

unsigned long windowOf (juce::ComponentPeer& peer)
{
    return (unsigned long) (juce::pointer_sized_uint) peer.getNativeHandle();
}
}

bool isEmbedded (juce::ComponentPeer& peer)
{
    return x::isEmbedded (windowOf (peer));
}

bool passToHost (juce::ComponentPeer& peer, const juce::KeyPress& key)
{
    const auto sym = keySymOf (key);
    const auto m = key.getModifiers();
    return sym != noSymbol && x::sendKey (windowOf (peer), sym, m.isShiftDown(), m.isCtrlDown(), m.isAltDown());
}
}

#include <X11/Xlib.h>

namespace HostWindowKeys::x
{
namespace
{
// Our own connection: the framework's is not reachable, and sending needs none of its state.
Display* connection()
{
    static Display* display = XOpenDisplay (nullptr);
    return display;
}

Window parentOf (Display* d, Window w, Window& root)
{
    Window parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (w == 0 || ! XQueryTree (d, w, &root, &parent, &children, &count))
        return 0;

    if (children != nullptr)
        XFree (children);

    return parent;
}
}

bool isEmbedded (unsigned long window)
{
    auto* d = connection();
    Window root = 0;
    const auto parent = d != nullptr ? parentOf (d, (Window) window, root) : 0;
    return parent != 0 && parent != root;
}

bool sendKey (unsigned long window, unsigned long keySym, bool shift, bool ctrl, bool alt)
{
    auto* d = connection();

    if (d == nullptr)
        return false;

    Window root = 0;
    const auto parent = parentOf (d, (Window) window, root);
    const auto code = XKeysymToKeycode (d, (KeySym) keySym);

    if (parent == 0 || parent == root || code == 0)
        return false;

    XKeyEvent e {};
    e.display = d;
    e.window = parent;
    e.root = root;
    e.time = CurrentTime;
    e.same_screen = True;
    e.keycode = code;
    e.state = (shift ? ShiftMask : 0u) | (ctrl ? ControlMask : 0u) | (alt ? Mod1Mask : 0u);

    e.type = KeyPress;
    XSendEvent (d, parent, True, KeyPressMask, reinterpret_cast<XEvent*> (&e));
    e.type = KeyRelease;
    XSendEvent (d, parent, True, KeyReleaseMask, reinterpret_cast<XEvent*> (&e));
    XFlush (d);
    return true;
}
}
