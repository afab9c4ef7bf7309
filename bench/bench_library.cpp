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
// Fills a record with the pattern (j * 31 + seed * 7) & 0xFF. It then writes the seed's bytes at
// the start, the name "Bench <seed>" and category seed % 26. For seed 5, byte 10 is 89 before
// those writes and the category is 5.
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
    // The lambda returns the result of the tail marker write. The file holds 13 marker bytes, then
    // count records seeded from firstSeed upward, then 13 more: the 26 bytes counted in the scale
    // report.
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
        // Dump i goes to bank (i / 16) % 32, program i % 16, so 128 dumps fill banks 0 to 7.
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

// Sorts a copy so the row keeps its own order. extra goes at the end of the line, as the save rate
// does.
void print (const Row& row, const char* extra = "")
{
    auto ms = row.ms;
    std::sort (ms.begin(), ms.end());
    std::printf ("  %-52s min %9.2f ms   median %9.2f ms%s\n", row.name, ms.front(), ms[ms.size() / 2], extra);
}

// Times the store's operations over a default library of count records. It returns the median
// 512-program import time, which main compares across the two sizes.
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
        // The previous run's cleared store left an emptied default library, so each later run
        // rebuilds it from seed 0.
        if (run > 0)
            writeLibrary (defaultFile, count, 0);

        // Seeds start at 10,000,000 plus 1000 per run, and 512 dumps use fewer than 1000 of them.
        // No run's import therefore reuses another run's seeds or the library's seeds 0 to count -
        // 1.
        writeBankFile (bankFile, 512, 10000000 + run * 1000);

        LibraryStore store;
        auto t = now();
        store.loadDefaultLibrary();
        open.ms.push_back (now() - t);

        // A short load stops the whole program with status 1 before any figure from it is printed.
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
        // Import and commit are timed together as one row.
        store.commitImport (true);
        import512.ms.push_back (now() - t);

        t = now();
        // Reads the default library file itself, which holds count records.
        store.importLibraryFile (defaultFile);
        importLib.ms.push_back (now() - t);

        juce::MemoryBlock current (DSI_Program::recordSize);
        // Seeds from 20,000,000 up keep the added record's seed apart from those of the library
        // and the imports.
        makeRecord (static_cast<uint8_t*> (current.getData()), 20000000 + run);
        t = now();
        store.addProgram ("Current", current);
        add.ms.push_back (now() - t);

        t = now();
        // Deletes at the middle index of whatever the store holds at this point.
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
        // Any change of stamp counts the whole new size. The printed total stays 0 only if no
        // run's unchanged store rewrote the file.
        writtenOnUnchanged += before == after ? 0 : after.size;

        // The changed store writes the default library as it goes (emptied, so quickly): the
        // next run starts from the whole file again.
        store.clearLibrary();
    }

    print (open);
    print (rows);
    print (import512);
    print (importLib);
    print (add);
    print (remove);
    char rate[64];
    // Saved file bytes / 10^6 over the median save time in seconds. For example, 41 MB saved in a
    // median of 200 ms prints 205 MB/s.
    std::snprintf (rate, sizeof (rate), "   (%.0f MB/s)", (double) saved.getSize() / 1.0e6 / (median (save.ms) / 1000.0));
    print (save, rate);
    std::printf ("  %-52s %lld bytes written\n", "destruction with an unchanged library", (long long) writtenOnUnchanged);

    saved.deleteFile();
    defaultFile.deleteFile();
    // Only the import median goes back to main for the 20 % comparison.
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
    // Drawing targets the size of the page and of the list. They are made once and reused by every
    // run.
    juce::Image pageImage (juce::Image::ARGB, 1000, 528, true);
    juce::Image listImage (juce::Image::ARGB, 334, 510, true);

    for (int run = 0; run < runs; ++run)
    {
        // A fresh page per run, so each first paint is that page's first.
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
        // The category (run * 7 + 3) % 26 varies by run: 3, 10, 17, 24, then 5.
        page.categoryChosen ((run * 7 + 3) % 26);
        {
            juce::Graphics g (listImage);
            list.paintEntireComponent (g, true);
        }
        category.ms.push_back (now() - t);

        // Set before the row click, outside the timing.
        page.categoryChosen (26);
        std::vector<int> events;
        // An untimed take comes first, so the timed take follows the row click alone.
        processor.getDeviceLink().takeEvents (events);
        t = now();
        // Row run + 1 moves the click along from run to run.
        list.selectRow (run + 1);
        processor.getDeviceLink().takeEvents (events);
        rowClick.ms.push_back (now() - t);

        if (events.empty())
        {
            std::printf ("  no event after a row click\n");
            std::exit (1);
        }

        t = now();
        // Scrolls one step from the current position, then repaints the list inside the timing.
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
        // Adding one record changes the library, so closing the page has a write to hand off.
        auto page = std::make_unique<LibClass> (&processor);
        page->loadDefaultLibrary();
        juce::MemoryBlock current (DSI_Program::recordSize);
        makeRecord (static_cast<uint8_t*> (current.getData()), 30000000 + run);
        page->list->addProgram ("Changed", current);

        auto t = now();
        page.reset();
        close.ms.push_back (now() - t);

        // Timed from the same start as the close, so this row covers the close plus the reopen.
        LibraryStore reopened;
        reopened.loadDefaultLibrary();
        reopen.ms.push_back (now() - t);

        // The default file is not rewritten between runs, so the writes accumulate. Run 0 expects
        // count + 1 and run 2 expects count + 3. Fewer records end the program with status 1.
        if (reopened.getNumRecords() != count + 1 + run)
        {
            std::printf ("  lost a write: %d records\n", reopened.getNumRecords());
            std::exit (1);
        }
    }

    print (close);
    print (reopen);
    // Judged on the slowest close, not the median.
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
    // Written once and imported every run.
    writeBankFile (syx, 128, 30000000);

    for (int run = 0; run < runs; ++run)
    {
        auto t = now();
        {
            // The window lives in this scope, so each run's opening includes constructing it. Its
            // destruction falls after the run's last timing.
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
            // A failed load ends the program with status 1.
            if (! processor.loadBankStateFile (fxb.getFullPathName()))
            {
                std::printf ("  the saved .fxb did not load\n");
                std::exit (1);
            }
            loadBank.ms.push_back (now() - t);

            t = now();
            // Cycles through the 32 device banks, one per run.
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

// Resident memory of this process in MB (0 where /proc is missing).
double scaleResidentMB()
{
    // VmRSS is in kB, so dividing by 1024 gives MB: 512,000 kB prints 500. Where the file is
    // missing the string is empty and the result is 0.
    const auto status = juce::File ("/proc/self/status").loadFileAsString();

    for (const auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith ("VmRSS:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue() / 1024.0;

    return 0.0;
}

struct ScaleFigures
{
    // Each figure is a median over the runs, except residentMB, which is the largest reading after
    // opening.
    double open = 0, save = 0, storeAdd = 0, storeDelete = 0, pageAdd = 0, pageDelete = 0, residentMB = 0;
};

// ADD CURRENT and delete as the user does them (the page from OK to the repainted list) and in
// the store alone, each many times over one library of `count` records, plus opening and saving
// it and the memory it takes.
ScaleFigures measureScale (const juce::File& folder, int count, int runs)
{
    const auto defaultFile = defaultLibraryPath();
    writeLibrary (defaultFile, count, 0);
    ScaleFigures f;
    std::vector<double> open, save, storeAdd, storeDelete, pageAdd, pageDelete;
    // Sixty adds and sixty deletes per run on both the store and the page, so the record count
    // ends where it began.
    const int steps = 60;

    MorvikAudioProcessor processor;
    auto& bank = processor.getDeviceLink().getProgramBank();
    juce::Image listImage (juce::Image::ARGB, 334, 510, true);
    // One seed counter runs across the store series, the page series and all runs, so no added
    // record reuses a seed.
    int seed = 40000000;

    for (int run = 0; run < runs; ++run)
    {
        // The last run's page wrote its emptied library on closing.
        LibraryStore::waitForBackgroundSaves();
        if (run > 0)
            writeLibrary (defaultFile, count, 0);

        {
            LibraryStore store;
            auto t = now();
            store.loadDefaultLibrary();
            open.push_back (now() - t);
            // Read right after opening, while the store holds the full library. The largest
            // reading over the runs is kept.
            f.residentMB = std::max (f.residentMB, scaleResidentMB());

            // Too quick to time one by one: the mean of each run's whole series.
            std::vector<juce::MemoryBlock> programs ((size_t) steps, juce::MemoryBlock (DSI_Program::recordSize));
            for (auto& p : programs)
                makeRecord (static_cast<uint8_t*> (p.getData()), seed++);

            t = now();
            for (const auto& p : programs)
                store.addProgram ("Current", p);
            storeAdd.push_back ((now() - t) / steps);

            t = now();
            for (int i = 0; i < steps; ++i)
                store.removeSelectedRecord ((int) ((juce::int64) store.getNumRecords() * (i + 1) / (steps + 2)));
            storeDelete.push_back ((now() - t) / steps);

            t = now();
            store.writeLibraryFile (folder.getChildFile ("scale.take5_lib"));
            save.push_back (now() - t);

            // Emptied, so its end writes the default library quickly; the page starts from the
            // whole file again.
            store.clearLibrary();
        }

        // The store's end wrote the emptied library, so the full file is written again for the
        // page.
        writeLibrary (defaultFile, count, 0);

        LibClass page (&processor);
        page.setSize (1000, 528);
        page.loadDefaultLibrary();
        auto& list = *page.list;
        juce::MemoryBlock program (DSI_Program::recordSize);

        for (int i = 0; i < steps; ++i)
        {
            makeRecord (static_cast<uint8_t*> (program.getData()), seed++);
            // Puts the new record in the edit buffer before ADD CURRENT is pressed.
            bank.setEditBufferBytes (program.getData(), DSI_Program::recordSize);
            auto t = now();
            page.addCurrentProgram();
            // Answers the dialog with OK. The timing runs from the press through the repaint.
            page.yesPressed (DialogAddCurrent, 0);
            {
                juce::Graphics g (listImage);
                list.paintEntireComponent (g, true);
            }
            pageAdd.push_back (now() - t);
        }

        for (int i = 0; i < steps; ++i)
        {
            // Rows are picked the same way as the store's deletes, outside the timing.
            list.selectRow ((int) ((juce::int64) list.getRowCount() * (i + 1) / (steps + 2)));
            auto t = now();
            page.deleteSelected();
            page.yesPressed (DialogDelete, 0);
            {
                juce::Graphics g (listImage);
                list.paintEntireComponent (g, true);
            }
            pageDelete.push_back (now() - t);
        }

        // Equal numbers of adds and deletes must leave the original count. Anything else ends the
        // program with status 1.
        if (list.store.getNumRecords() != count)
        {
            std::printf ("  scale: %d records after as many adds as deletes, not %d\n", list.store.getNumRecords(), count);
            std::exit (1);
        }

        // Emptied, so the page's closing write is small when the next run's waitForBackgroundSaves
        // waits on it.
        list.clearLibrary();
    }

    f.open = median (open);
    f.save = median (save);
    f.storeAdd = median (storeAdd);
    f.storeDelete = median (storeDelete);
    f.pageAdd = median (pageAdd);
    f.pageDelete = median (pageDelete);
    folder.getChildFile ("scale.take5_lib").deleteFile();
    defaultFile.deleteFile();
    return f;
}

void printScale (const juce::File& folder, int runs)
{
    const auto small = measureScale (folder, 10000, runs);
    const auto large = measureScale (folder, 100000, runs);
    // A zero small-library figure gives a ratio of 0 instead of a division by zero.
    const auto ratio = [] (double a, double b) { return b > 0 ? a / b : 0.0; };

    std::printf ("scale, medians of %d runs (60 adds and 60 deletes per run; the store's as the mean of each run)\n", runs);
    std::printf ("  %-44s %10s %10s %7s\n", "", "10,000", "100,000", "ratio");
    const auto line = [&] (const char* name, double a, double b, const char* unit)
    {
        // The ratio is large over small. Ten times the records at more than twice the time is
        // flagged: 1.2 ms against 3 ms shows 2.50x and "(over 2x)".
        std::printf ("  %-44s %7.3f %s %7.3f %s %6.2fx%s\n", name, a, unit, b, unit, ratio (b, a), ratio (b, a) <= 2.0 ? "" : "  (over 2x)");
    };
    line ("ADD CURRENT, page: OK to repainted list", small.pageAdd, large.pageAdd, "ms");
    line ("delete, page: OK to repainted list", small.pageDelete, large.pageDelete, "ms");
    // The store's figures are per-call means in ms, shown here in us.
    line ("ADD CURRENT, store alone", small.storeAdd * 1000.0, large.storeAdd * 1000.0, "us");
    line ("delete, store alone", small.storeDelete * 1000.0, large.storeDelete * 1000.0, "us");
    std::printf ("  %-44s %7.1f ms %7.1f ms   (target under 2000 ms at 100,000)\n", "open the default library", small.open, large.open);
    std::printf ("  %-44s %7.1f ms %7.1f ms\n", "save (atomic write, synced)", small.save, large.save);
    std::printf ("  %-44s %7.0f MB %7.0f MB   (library file %.0f MB at 100,000)\n", "resident memory after opening", small.residentMB,
                 large.residentMB, (26.0 + 100000.0 * DSI_Program::recordSize) / 1.0e6);
}
}

int main (int argc, char** argv)
{
    const int runs = bench::runsFromArgs (argc, argv, 5);
    juce::ScopedJuceInitialiser_GUI juce;
    const BenchSettingsFolder settings;

    const double small = measureSize (settings.folder, 10000, runs);
    const double large = measureSize (settings.folder, 100000, runs);
    // Within 20 % means large <= small * 1.2. For example, 50 ms and 58 ms give 1.16 and "yes".
    std::printf ("512-program import at 100,000 / at 10,000: %.2f (within 20 %%: %s)\n", large / small,
                 large <= small * 1.2 ? "yes" : "no");

    // Ports and fonts are set up only here, after the store-only measures and before those that
    // build the page and the window.
    setDefaultMidiPortSystem (std::make_shared<InMemoryMidiPorts>());
    const ScopedDefaultFonts fonts;
    measurePage (10000, runs);
    measurePage (100000, runs);
    measureClosingWrite (10000, runs);
    measureClosingWrite (100000, runs);
    measurePresetBank (settings.folder, runs);
    printScale (settings.folder, runs);
    return 0;
}
