#pragma once

#include <juce_graphics/juce_graphics.h>

// The embedded art, found by its resource name (the file name with '.' as '_', for example
// "knob_strip_png"). Images come from the framework's image cache keyed by the address of
// their embedded bytes and are decoded only on a miss; a missing or broken image is empty.
namespace SkinArt
{
struct Data
{
    const void* bytes = nullptr;
    int size = 0;
};

Data find (const char* resourceName);
juce::Image load (const char* resourceName);

// Every embedded PNG, by resource name.
const juce::StringArray& allImageNames();

// Decodes every embedded PNG not yet in the cache, spread over a few threads, so the first
// editor of a process does not decode them one after the other. Message thread.
void preloadAll();
}
