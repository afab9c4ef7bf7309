#pragma once

#include <juce_core/juce_core.h>
#include <array>
#include <atomic>
#include <utility>

// Control kinds of a table entry (drawing and mouse rules live with the controls).
enum ControlKind
{
    KindNone = -1,
    KindValueField = 0,
    KindKnob = 3,
    KindOctaveKnob = 9,
    KindPositionKnob = 33,
    KindLampColumn = 40,
    KindRoutingButton = 51,
    KindSwitch = 101
};

constexpr int ParameterTableSize = 1200;

// One row per DeviceParameterIndex, kept as parallel columns and read in place by index.
// The effects section rewrites the maximum of entry 47 (and 49) at run time while the
// audio thread normalises host values with it, so that column is atomic. It also rewrites the
// labels of 47 to 49 on the message thread while a host may ask for names on another: labels
// that can change are read with getLabel and written with setLabel (a copy under a short lock;
// the audio thread never reads labels).
struct ParameterTable
{
    ParameterTable();

    std::array<juce::String, ParameterTableSize> label;
    std::array<juce::String, ParameterTableSize> name;
    std::array<int, ParameterTableSize> section {};
    std::array<int, ParameterTableSize> group {};
    std::array<int, ParameterTableSize> minimum {};
    std::array<std::atomic<float>, ParameterTableSize> maximum;
    std::array<int, ParameterTableSize> x {};
    std::array<int, ParameterTableSize> y {};
    std::array<int, ParameterTableSize> width {};
    std::array<int, ParameterTableSize> height {};
    std::array<int, ParameterTableSize> controlKind {};
    std::array<int, ParameterTableSize> displayType {};

    float getMaximum (int index) const noexcept
    {
        return isPositiveAndBelow (index) ? maximum[(size_t) index].load (std::memory_order_relaxed) : 0.0f;
    }

    void setMaximum (int index, float value) noexcept
    {
        if (isPositiveAndBelow (index))
            maximum[(size_t) index].store (value, std::memory_order_relaxed);
    }

    juce::String getLabel (int index) const
    {
        if (! isPositiveAndBelow (index))
            return {};

        const juce::SpinLock::ScopedLockType sl (labelLock);
        return label[(size_t) index];
    }

    void setLabel (int index, const juce::String& text)
    {
        if (! isPositiveAndBelow (index))
            return;

        juce::String old;
        {
            const juce::SpinLock::ScopedLockType sl (labelLock);
            old = std::exchange (label[(size_t) index], text);
        }
    }

    // Writes every column of one entry.
    void setEntry (int index, const juce::String& labelText, const juce::String& longName,
                   int sectionNumber, int groupNumber, int minimumValue, float maximumValue,
                   int left, int top, int w, int h, int kind, int display);

    mutable juce::SpinLock labelLock;

    static bool isPositiveAndBelow (int index) noexcept { return index >= 0 && index < ParameterTableSize; }

    JUCE_DECLARE_NON_COPYABLE (ParameterTable)
};
