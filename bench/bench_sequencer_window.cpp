// The sequencer window: opening it (first and later) at two sizes, one refresh from the
// sequence, one scroll step with the buffered editor's repaint, one zoom change and whole
// paints. Part of morvik_bench_sequencer.
#include "BenchTiming.h"
#include "core/PluginProcessor.h"
#include "devicelink/MidiCntrState.h"
#include "platform/Fonts.h"
#include "sequencer/SQP_win.h"
#include "sequencer/SeqPolyClass.h"

#include <cstdio>
#include <memory>

namespace
{
using bench::deliverMessages;
using bench::msEach;
}

// Opens windows at 1024 x 748 and at 2560 x 1400, then leaves the sequence's window size at 1024 x
// 748.
void benchSequencerWindow (MorvikAudioProcessor& processor)
{
    ScopedDefaultFonts fonts;
    auto& device = processor.getDeviceLink();
    auto& seq = device.sequence;
    seq.setLength (63);
    seq.sizeForIndex (2);

    for (auto size : { juce::Point<int> (1024, 748), juce::Point<int> (2560, 1400) })
    {
        std::printf ("sequencer window %d x %d\n", size.x, size.y);
        seq.windowWidth = size.x;
        seq.windowHeight = size.y;

        // One construction and destruction is timed alone as the first open at this size; the
        // messages it posted are delivered outside the timing.
        const double first = msEach (1, [&] (int) { SQP_win window (&processor, &device); });
        deliverMessages();
        std::printf ("  %-36s %8.2f ms\n", "first open", first);

        seq.windowWidth = size.x;
        seq.windowHeight = size.y;
        // Ten opens, each restoring the size before its window is destroyed, so every open starts
        // from the same size.
        std::printf ("  %-36s %8.2f ms\n", "later opens", msEach (10, [&] (int)
        {
            SQP_win window (&processor, &device);
            seq.windowWidth = size.x;
            seq.windowHeight = size.y;
        }));
        deliverMessages();

        // This window stays open for the rest of the loop body and is destroyed before the next
        // size.
        SQP_win window (&processor, &device);
        auto& editor = *window.editor;
        juce::Image canvas (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

        std::printf ("  %-36s %8.3f ms\n", "refreshFromSequence", msEach (200, [&] (int) { editor.refreshFromSequence(); }));

        // The framework repaints through the editor's cached image: only what was invalidated.
        auto* cached = editor.getCachedComponentImage();
        {
            // One untimed paint comes first, so the timed passes start from a painted cache; with
            // no cached image, each timed pass is the scroll alone.
            juce::Graphics g (canvas);
            if (cached != nullptr)
                cached->paint (g);
        }
        std::printf ("  %-36s %8.3f ms\n", "scroll step + buffered repaint", msEach (100, [&] (int r)
        {
            // x alternates between 0 and 1 while the note offset stays the same, so each step
            // moves the view by one.
            editor.setScrollPosition (r % 2, editor.noteOffset);
            juce::Graphics g (canvas);
            if (cached != nullptr)
                cached->paint (g);
        }));

        // Alternating between 6 and 2 makes every call a real change.
        std::printf ("  %-36s %8.3f ms\n", "zoom change", msEach (40, [&] (int r) { editor.setZoom (r % 2 == 0 ? 6 : 2); }));

        std::printf ("  %-36s %8.3f ms\n", "full paint", msEach (20, [&] (int)
        {
            juce::Graphics g (canvas);
            editor.paintEntireComponent (g, false);
        }));
    }

    seq.windowWidth = 1024;
    seq.windowHeight = 748;
}
