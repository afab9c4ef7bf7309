// The sequencer controls' own work: grid and pitch ruler images, placing the 384 note blocks
// and updating the 192 lane cells. Part of morvik_bench_sequencer.
#include "BenchTiming.h"
#include "core/PluginProcessor.h"
#include "platform/Fonts.h"
#include "sequencer/SeqLanes.h"
#include "sequencer/SeqRulers.h"
#include "sequencer/SqS_Surface_Control.h"

#include <cstdio>

namespace
{
using bench::microsEach;
}

// Leaves the sequence filled with the notes and ties below, with the offsets, zoom and row height
// set last, for the window bench that runs next.
void benchSequencerControls (MorvikAudioProcessor& processor)
{
    ScopedDefaultFonts fonts;
    auto& device = processor.getDeviceLink();
    auto& seq = device.sequence;

    // A busy sequence: every lane holds notes, some tied.
    seq.setLength (63);
    // Places notes on the even steps of lanes 0..4 with pitches 36..95; lane 1, step 4 gives 36 +
    // 27 = 63. Steps 1, 9, ..., 57 are tied.
    for (int lane = 0; lane < 5; ++lane)
        for (int s = 0; s < 64; s += 2)
        {
            seq.createNote (lane, s, 36 + (s * 5 + lane * 7) % 60);
            if (s % 8 == 0)
                seq.setTie (lane, s + 1, 1);
        }

    seq.noteOffset = 40;
    SqS_Surface_Control grid (&device, 0);

    // Six grid images: two widths, each at zoom indices 0, 4 and 8, with the width set before the
    // index is applied.
    for (int width : { 930, 3120 })
        for (int zoom : { 0, 4, 8 })
        {
            seq.gridWidth = width;
            seq.sizeForIndex (zoom);
            const double us = microsEach (20, [&] (int) { grid.rebuildGridImage(); });
            std::printf ("grid image, width %4d, zoom index %d:      %8.1f us\n", width, zoom, us);
        }

    seq.gridWidth = 930;
    seq.sizeForIndex (2);
    grid.setBounds (0, 0, 930, 484);
    // stepOffset alternates between 0 and 1, so successive placements see a shifted view.
    std::printf ("placeNotes (384 blocks):                   %8.2f us\n",
                 microsEach (2000, [&] (int r) { seq.stepOffset = r % 2; grid.placeNotes(); }));

    Sqp_Vertical_Control pitch (&seq);
    pitch.setBounds (0, 0, 70, 484);
    for (int height : { 22, 18, 6 })
    {
        seq.noteHeight = height;
        std::printf ("pitch ruler render, rows of %2d px:         %8.1f us\n", height,
                     microsEach (50, [&] (int) { pitch.renderRulerImage(); }));
    }

    Sqp_Vel_Container velocities (&seq, 0, 0);
    Sqp_CapVel_Container captions (&seq, 0, 0);
    Sqp_CapTie_Container ties (&seq, 0, 0);
    // The three containers share seq and are timed together over 2000 passes, with stepOffset
    // alternating as for placeNotes.
    std::printf ("update of all 192 lane cells:              %8.2f us\n", microsEach (2000, [&] (int r)
    {
        seq.stepOffset = r % 2;
        velocities.updateCells();
        captions.updateCells();
        ties.updateCells();
    }));
}
