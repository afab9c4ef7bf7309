#pragma once

#include <juce_core/juce_core.h>

class VyrBut;
class VyrGrid;
class LibBut;
class Timer_Class;

// The listener interfaces of the hand-drawn widgets. Implementers derive from them beside
// their other bases and register with a widget they (or their parent) own.

class vyrbutListener
{
public:
    virtual ~vyrbutListener() = default;
    virtual void buttonClicked (VyrBut* button, int id) = 0;
};

class GridListener
{
public:
    virtual ~GridListener() = default;
    virtual void gridAction (VyrGrid* grid) = 0;
};

class msgListener
{
public:
    virtual ~msgListener() = default;
    virtual void messageClosed (int tag, int buttonId) = 0;
};

class Timer_Listener
{
public:
    virtual ~Timer_Listener() = default;
    virtual void timerFired (Timer_Class* timer, int code) = 0;
};

class KeyPlayListener
{
public:
    virtual ~KeyPlayListener() = default;
    // ctrl and ctrlAgain both carry the Ctrl key.
    virtual bool keyCommand (int panelId, int keyCode, bool shift, bool alt, bool ctrl, bool ctrlAgain) = 0;
    virtual void handleMouseDown (int x, int y) = 0;
    virtual void handleMouseUp (int x, int y) = 0;
    virtual void handleMouseDrag (int x, int y) = 0;
};

class WexButListener
{
public:
    virtual ~WexButListener() = default;
    virtual void wexButEvent (int action, int id) = 0;
};

class LibButListener
{
public:
    virtual ~LibButListener() = default;
    virtual void libButClicked (LibBut* button, int id) = 0;
    virtual void libButEntered (LibBut* button, int id) = 0;
    virtual void libButExited (LibBut* button, int id) = 0;
};

class SimpleCheckListener
{
public:
    virtual ~SimpleCheckListener() = default;
    virtual void checkChanged (bool state) = 0;
};

class textmsgListener
{
public:
    virtual ~textmsgListener() = default;
    virtual void yesPressed (int kind, int tag) = 0;
    virtual void noPressed (int kind, int tag) = 0;
    virtual void cancelPressed (int kind, int tag) = 0;
};

// Codes the widgets pass to their listeners.
enum WexButAction { WexButPressed = 1215, WexButReleased = 1216 };
enum TextInputButton { TextInputNo = 1200, TextInputYes = 1201, TextInputCancel = 1202 };
enum MessageBoxButton { MessageBoxOk = 1201, MessageBoxCancel = 1202 };
enum GridSelectCode { GridItemSelected = 91, GridCategoryMenu = 88, GridItemMenu = 90 };

// The one way every widget keeps and calls its listeners: not owning, each pointer once,
// called last-added first. The lock guards only additions; walks run on the message thread
// without it and read the count once, so a listener added during a walk waits for the next.
template <typename ListenerType>
class WidgetListeners
{
public:
    void add (ListenerType* listener)
    {
        if (listener == nullptr)
            return;

        const juce::ScopedLock sl (listenerLock);
        listeners.addIfNotAlreadyThere (listener);
    }

    // Only timers take listeners away again.
    void remove (ListenerType* listener)
    {
        const juce::ScopedLock sl (listenerLock);
        listeners.removeFirstMatchingValue (listener);
    }

    template <typename Callback>
    void call (Callback&& callback) const
    {
        for (int i = listeners.size(); --i >= 0;)
            if (i < listeners.size())
                callback (*listeners.getUnchecked (i));
    }

    // For operations that answer: every listener is asked, the result is whether any said yes.
    template <typename Callback>
    bool callAny (Callback&& callback) const
    {
        bool handled = false;

        for (int i = listeners.size(); --i >= 0;)
            if (i < listeners.size())
                handled = callback (*listeners.getUnchecked (i)) || handled;

        return handled;
    }

    int size() const noexcept                          { return listeners.size(); }
    bool contains (ListenerType* listener) const       { return listeners.contains (listener); }

    juce::Array<ListenerType*> listeners;
    juce::CriticalSection listenerLock;
};
