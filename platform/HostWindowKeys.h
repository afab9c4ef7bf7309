#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// An editor embedded in a host's X window (the VST3 view on Linux) holds the X input focus once
// it takes the keys, so the host hears no key at all. The keys the editor does not use are sent
// on to the host's window, as if it had the focus. Message thread only.
namespace HostWindowKeys
{
// True when the peer's window lies inside another application's window.
bool isEmbedded (juce::ComponentPeer& peer);

// Sends a press and a release of the key to the window around the peer's; false when the peer
// is not embedded or the key has no X key code.
bool passToHost (juce::ComponentPeer& peer, const juce::KeyPress& key);
}
