#pragma once

// What the sequencer control tests share: a processor on in-memory ports whose edit buffer
// holds a chosen sequence, a recorder of the model's announcements, a stand-in owner for the
// controls' listener interfaces and a counter of a component's repaints.
#include "support/GuiKit.h"
#include "support/ProcessorRig.h"
#include "core/Bank_Program.h"
#include "sequencer/SeqPolyClass.h"

#include <string>
#include <utility>
#include <vector>

namespace seqtest
{
using Sent = std::vector<std::string>;

inline Sent nrpn (int number, int value)
{
    auto hx = [] (int v) { return juce::String::toHexString (v).paddedLeft ('0', 2).toUpperCase().toStdString(); };
    return { "B0 63 " + hx (number / 128), "B0 62 " + hx (number % 128), "B0 06 " + hx (value / 128), "B0 26 " + hx (value % 128) };
}

// Counts repaints of a visible component: the framework tells its cached image first. The
// component owns the image it is given, so the image only points at the count.
struct RepaintSpy
{
    explicit RepaintSpy (juce::Component& c) : component (c) { component.setCachedComponentImage (new Counting (count)); }
    ~RepaintSpy() { component.setCachedComponentImage (nullptr); }

    int take() { return std::exchange (count, 0); }

    struct Counting : juce::CachedComponentImage
    {
        explicit Counting (int& c) : counter (c) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { ++counter; return true; }
        bool invalidate (const juce::Rectangle<int>&) override { ++counter; return true; }
        void releaseResources() override {}
        int& counter;
    };

    juce::Component& component;
    int count = 0;
};

// The model's announcements, in order.
struct ChangeRecorder : SeqPolyChange_Listener
{
    void seqPolyParameterChanged (int index, int value, bool, bool) override { calls.emplace_back (index, value); }
    std::vector<std::pair<int, int>> take() { return std::exchange (calls, {}); }
    std::vector<std::pair<int, int>> calls;
};

// A processor whose edit buffer starts with an empty 16-step sequence: no notes, no ties.
class SequencerTest : public gui::GuiTest
{
protected:
    SequencerTest()
    {
        for (int i = 231; i <= 952; ++i)
            setByte (i, 0);

        setByte (231, 16);
        setByte (35, 0);
        model().addChangeListener (&changes);
        rig.sent();
    }

    ~SequencerTest() override { model().removeChangeListener (&changes); }

    MidiCntrState& device() { return rig.processor->getDeviceLink(); }
    SeqPolyClass& model() { return device().sequence; }
    uint8_t* record() { return device().getProgramBank().editBufferData(); }
    void setByte (int index, int value) { record()[index] = (uint8_t) value; }
    int byte (int index) { return record()[index]; }

    void setLength (int steps) { setByte (231, steps); }

    // A note with its velocity on (lane, step), tied over the next `tied` steps.
    void putNote (int lane, int step, int note, int velocity = 100, int tied = 0)
    {
        setByte (313 + 128 * lane + step, note);
        setByte (377 + 128 * lane + step, velocity);

        for (int s = step + 1; s <= step + tied; ++s)
            setTieBit (lane, s, true);
    }

    void setTieBit (int lane, int step, bool on)
    {
        const int index = 273 + 8 * lane + step / 8;
        const int bit = 1 << (step % 8);
        setByte (index, on ? (byte (index) | bit) : (byte (index) & ~bit));
    }

    bool tieBit (int lane, int step) { return (byte (273 + 8 * lane + step / 8) >> (step % 8)) & 1; }

    // The lane's tie bits as a string of '0' and '1', steps first to last.
    std::string ties (int lane, int first, int last)
    {
        std::string s;
        for (int step = first; step <= last; ++step)
            s += tieBit (lane, step) ? '1' : '0';
        return s;
    }

    devtest::ProcessorRig rig;
    ChangeRecorder changes;
};
}
