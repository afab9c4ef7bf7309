// Times the program library store and the library page at 10,000 and 100,000 distinct records
// (41 MB and 410 MB files) in a temporary settings folder: min and median of several runs per
// operation.
// Usage: morvik_bench_library [runs]
#include "BenchDumps.h"
#include "BenchSettings.h"
#include "BenchTiming.h"
#include "core/DSI_Program.h"
#include "core/ProgramRecord.h"
#include "core/PluginProcessor.h"
#include "librarian/LibClass.h"
#include "librarian/Lib_Manager_Win.h"
#include "librarian/Plugin_Bank.h"
#include "librarian/LibraryStore.h"
#include "platform/AtomicFile.h"
#include "platform/Fonts.h"
#include "platform/InMemoryMidiPorts.h"
#include "platform/MidiPorts.h"

#include <juce_events/juce_events.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
void makeRecord (uint8_t* r, int seed)
{
    for (int j = 0; j < DSI_Program::recordSize; ++j)
        r[j] = (uint8_t) ((j * 31 + seed * 7) & 0xFF);

    std::memcpy (r, &seed, sizeof (seed));
    ProgramRecord::writeName (r + ProgramRecord::nameOffset, "Bench " + juce::String (seed));
    r[ProgramRecord::categoryOffset] = (uint8_t) (seed % 26);
}

void writeLibrary (const juce::File& file, int count, int firstSeed)
{
    replaceFileAtomically (file, [&] (juce::OutputStream& out)
    {
        uint8_t r[DSI_Program::recordSize];
        out.write (LibraryStore::headMarker, 13);

        for (int i = 0; i < count; ++i)
        {
            makeRecord (r, firstSeed + i);
            out.write (r, sizeof (r));
        }

        return out.write (LibraryStore::tailMarker, 13);
    });
}

void writeBankFile (const juce::File& file, int dumps, int firstSeed)
{
    juce::Array<char> record;
    record.resize (DSI_Program::recordSize);
    juce::MemoryOutputStream out;

    for (int i = 0; i < dumps; ++i)
    {
        makeRecord (reinterpret_cast<uint8_t*> (record.getRawDataPointer()), firstSeed + i);
        bench::writeProgramDump (out, record, i);
    }

    file.replaceWithData (out.getData(), out.getDataSize());
}

using bench::median;
using bench::now;

struct Row
{
    const char* name;
    std::vector<double> ms;
};

void print (const Row& row, const char* extra = "")
{
    auto ms = row.ms;
    std::sort (ms.begin(), ms.end());
    std::printf ("  %-52s min %9.2f ms   median %9.2f ms%s\n", row.name, ms.front(), ms[ms.size() / 2], extra);
}

double measureSize (const juce::File& folder, int count, int runs)
{
    const auto defaultFile = defaultLibraryPath();
    writeLibrary (defaultFile, count, 0);
    const auto bankFile = folder.getChildFile ("import512.syx");
    const auto saved = folder.getChildFile ("saved.take5_lib");

    std::printf ("%d records, default file %.1f MB, %d runs\n", count, (double) defaultFile.getSize() / 1.0e6, runs);

    Row open { "open the default library (read, check, rows, counts)", {} };
    Row rows { "rebuild rows for one category, plus recount", {} };
    Row import512 { "import a 512-program bank file (2.4 MB) and append", {} };
    Row importLib { "import a library file of that many records", {} };
    Row add { "ADD CURRENT (check, append, rows)", {} };
    Row remove { "delete one record", {} };
    Row save { "save as (atomic write)", {} };
    juce::int64 writtenOnUnchanged = 0;

    for (int run = 0; run < runs; ++run)
    {
        writeBankFile (bankFile, 512, 10000000 + run * 1000);

        LibraryStore store;
        auto t = now();
        store.loadDefaultLibrary();
        open.ms.push_back (now() - t);

        if (store.getNumRecords() != count)
        {
            std::printf ("  wrong library: %d records\n", store.getNumRecords());
            std::exit (1);
        }

        store.setFilterCategory (3);
        t = now();
        store.rebuildRows (1);
        rows.ms.push_back (now() - t);

        t = now();
        store.importBankFile (bankFile);
        store.commitImport (true);
        import512.ms.push_back (now() - t);

        t = now();
        store.importLibraryFile (defaultFile);
        importLib.ms.push_back (now() - t);

        juce::MemoryBlock current (DSI_Program::recordSize);
        makeRecord (static_cast<uint8_t*> (current.getData()), 20000000 + run);
        t = now();
        store.addProgram ("Current", current);
        add.ms.push_back (now() - t);

        t = now();
        store.removeSelectedRecord (store.getNumRecords() / 2);
        remove.ms.push_back (now() - t);

        t = now();
        store.writeLibraryFile (saved);
        save.ms.push_back (now() - t);

        // Destroying an unchanged store writes nothing.
        const auto before = getFileStamp (defaultFile);
        {
            LibraryStore unchanged;
            unchanged.loadDefaultLibrary();
        }
        const auto after = getFileStamp (defaultFile);
        writtenOnUnchanged += before == after ? 0 : after.size;

        // The changed store is not the default library's: drop it without writing.
        store.clearLibrary();
    }

    print (open);
    print (rows);
    print (import512);
    print (importLib);
    print (add);
    print (remove);
    char rate[64];
    std::snprintf (rate, sizeof (rate), "   (%.0f MB/s)", (double) saved.getSize() / 1.0e6 / (median (save.ms) / 1000.0));
    print (save, rate);
    std::printf ("  %-52s %lld bytes written\n", "destruction with an unchanged library", (long long) writtenOnUnchanged);

    saved.deleteFile();
    defaultFile.deleteFile();
    return median (import512.ms);
}

// The library page over a default library of `count` records: painting, a category click, a
// row click that loads the edit buffer, a wheel step.
void measurePage (int count, int runs)
{
    const auto defaultFile = defaultLibraryPath();
    writeLibrary (defaultFile, count, 0);
    std::printf ("library page, %d records, %d runs\n", count, runs);

    Row firstPaint { "first paint of the page", {} };
    Row category { "category click to repainted list", {} };
    Row rowClick { "row click to edit buffer loaded and event posted", {} };
    Row wheel { "wheel step to repainted list", {} };

    MorvikAudioProcessor processor;
    juce::Image pageImage (juce::Image::ARGB, 1000, 528, true);
    juce::Image listImage (juce::Image::ARGB, 334, 510, true);

    for (int run = 0; run < runs; ++run)
    {
        LibClass page (&processor);
        page.setSize (1000, 528);
        page.loadDefaultLibrary();
        auto& list = *page.list;

        auto t = now();
        {
            juce::Graphics g (pageImage);
            page.paintEntireComponent (g, true);
        }
        firstPaint.ms.push_back (now() - t);

        t = now();
        page.categoryChosen ((run * 7 + 3) % 26);
        {
            juce::Graphics g (listImage);
            list.paintEntireComponent (g, true);
        }
        category.ms.push_back (now() - t);

        page.categoryChosen (26);
        std::vector<int> events;
        processor.getDeviceLink().takeEvents (events);
        t = now();
        list.selectRow (run + 1);
        processor.getDeviceLink().takeEvents (events);
        rowClick.ms.push_back (now() - t);

        if (events.empty())
        {
            std::printf ("  no event after a row click\n");
            std::exit (1);
        }

        t = now();
        list.setScrollPosition (list.scrollPosition + 1);
        {
            juce::Graphics g (listImage);
            list.paintEntireComponent (g, true);
        }
        wheel.ms.push_back (now() - t);
    }

    print (firstPaint);
    print (category);
    print (rowClick);
    print (wheel);
    defaultFile.deleteFile();
}

// Closing the editor with a changed library of `count` records: the page goes (its write handed
// to the writer thread) and the message thread's cost is timed; then a reopen, which waits for
// the write, and the whole write.
void measureClosingWrite (int count, int runs)
{
    const auto defaultFile = defaultLibraryPath();
    writeLibrary (defaultFile, count, 0);
    std::printf ("closing with a changed library, %d records, %d runs\n", count, runs);

    Row close { "close the page (message thread, target < 50 ms)", {} };
    Row reopen { "close and reopen at once (waits for the write, reads)", {} };
    MorvikAudioProcessor processor;

    for (int run = 0; run < runs; ++run)
    {
        auto page = std::make_unique<LibClass> (&processor);
        page->loadDefaultLibrary();
        juce::MemoryBlock current (DSI_Program::recordSize);
        makeRecord (static_cast<uint8_t*> (current.getData()), 30000000 + run);
        page->list->addProgram ("Changed", current);

        auto t = now();
        page.reset();
        close.ms.push_back (now() - t);

        LibraryStore reopened;
        reopened.loadDefaultLibrary();
        reopen.ms.push_back (now() - t);

        if (reopened.getNumRecords() != count + 1 + run)
        {
            std::printf ("  lost a write: %d records\n", reopened.getNumRecords());
            std::exit (1);
        }
    }

    print (close);
    print (reopen);
    std::printf ("  closing costs the message thread under 50 ms: %s\n",
                 *std::max_element (close.ms.begin(), close.ms.end()) < 50.0 ? "yes" : "no");
    defaultFile.deleteFile();
}

// The library window and its preset bank page: first opening to first paint (the set-current
// dialog included), list repaint, ".fxb" save and load, a device bank and a 128-dump SysEx bank
// file into the presets.
void measurePresetBank (const juce::File& folder, int runs)
{
    std::printf ("library window and preset bank page, %d runs\n", runs);

    Row open { "first window opening to first paint, dialog shown", {} };
    Row listPaint { "preset list repaint", {} };
    Row saveBank { "save a .fxb (528,409 bytes, atomic)", {} };
    Row loadBank { "load a .fxb", {} };
    Row deviceBank { "device bank into presets 0-15", {} };
    Row sysexBank { "128-dump SysEx bank file into presets", {} };

    MorvikAudioProcessor processor;
    juce::Image windowImage (juce::Image::ARGB, 1000, 620, true);
    juce::Image listImage (juce::Image::ARGB, 334, 510, true);
    const auto fxb = folder.getChildFile ("bench.fxb");
    const auto syx = folder.getChildFile ("bench128.syx");
    writeBankFile (syx, 128, 30000000);

    for (int run = 0; run < runs; ++run)
    {
        auto t = now();
        {
            Lib_Manager_Win window (&processor);
            window.content->setSize (1000, 620);
            window.content->showPresetBankTab();
            window.content->getPresetBankPage()->showSetCurrentDialog();
            juce::Graphics g (windowImage);
            window.content->paintEntireComponent (g, true);
            open.ms.push_back (now() - t);

            auto& page = *window.content->getPresetBankPage();

            t = now();
            {
                juce::Graphics lg (listImage);
                page.list->paintEntireComponent (lg, true);
            }
            listPaint.ms.push_back (now() - t);

            t = now();
            processor.saveBankStateFile (fxb.getFullPathName());
            saveBank.ms.push_back (now() - t);

            t = now();
            if (! processor.loadBankStateFile (fxb.getFullPathName()))
            {
                std::printf ("  the saved .fxb did not load\n");
                std::exit (1);
            }
            loadBank.ms.push_back (now() - t);

            t = now();
            page.list->copyBankToPresets (*processor.getDeviceLink().getBank (run % 32), 16);
            deviceBank.ms.push_back (now() - t);

            t = now();
            page.list->importSysexBankFrom (syx);
            sysexBank.ms.push_back (now() - t);
        }
    }

    print (open);
    print (listPaint);
    print (saveBank);
    print (loadBank);
    print (deviceBank);
    print (sysexBank);
    fxb.deleteFile();
    syx.deleteFile();
}
}

int main (int argc, char** argv)
{
    const int runs = bench::runsFromArgs (argc, argv, 5);
    juce::ScopedJuceInitialiser_GUI juce;
    const BenchSettingsFolder settings;

    const double small = measureSize (settings.folder, 10000, runs);
    const double large = measureSize (settings.folder, 100000, runs);
    std::printf ("512-program import at 100,000 / at 10,000: %.2f (within 20 %%: %s)\n", large / small,
                 large <= small * 1.2 ? "yes" : "no");

    setDefaultMidiPortSystem (std::make_shared<InMemoryMidiPorts>());
    const ScopedDefaultFonts fonts;
    measurePage (10000, runs);
    measurePage (100000, runs);
    measureClosingWrite (10000, runs);
    measureClosingWrite (100000, runs);
    measurePresetBank (settings.folder, runs);
    return 0;
}
