#include <gtest/gtest.h>
#include "librarian/LibraryStore.h"
#include "platform/AtomicFile.h"
#include "platform/SettingsFolder.h"
#include "support/FileTestSupport.h"
#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr int saveTestRecordSize = LibraryStore::recordSize;

juce::MemoryBlock saveTestImage (const std::vector<juce::MemoryBlock>& recs)
{
    juce::MemoryBlock image (LibraryStore::headMarker, 13);
    for (const auto& r : recs)
        image.append (r.getData(), r.getSize());
    image.append (LibraryStore::tailMarker, 13);
    return image;
}

void saveTestWrite (const juce::File& f, const juce::MemoryBlock& bytes)
{
    f.getParentDirectory().createDirectory();
    ASSERT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize()));
}

juce::File saveTestAside (int n)
{
    return getSettingsFolder().getChildFile ("default_Lib-" + juce::String (n) + ".take5_lib");
}

// The names of every record of a library file.
juce::StringArray saveTestNames (const juce::File& file)
{
    juce::StringArray names;
    LibraryStore reader;

    if (reader.importLibraryFile (file) == FileRefusal::none)
        for (int i = 0; i < reader.getNumImported(); ++i)
            names.add (libraryRecordName (reader.importedRecord (i)).trimEnd());

    return names;
}

juce::StringArray saveTestAsideNames()
{
    juce::StringArray names;
    for (const auto& f : getSettingsFolder().findChildFiles (juce::File::findFiles, false, "default_Lib-*.take5_lib"))
        names.add (f.getFileName());
    names.sort (true);
    return names;
}

// Temporaries with bytes in them (an empty one just made may be a live write's, and stays).
juce::StringArray saveTestTemporaries()
{
    juce::StringArray names;
    for (const auto& f : getSettingsFolder().findChildFiles (juce::File::findFiles, false, ".default_Lib.take5_lib.tmp-*"))
        if (f.getSize() > 0)
            names.add (f.getFileName());
    return names;
}

juce::MemoryBlock saveTestImageOf (const std::vector<int>& seeds)
{
    std::vector<juce::MemoryBlock> recs;
    for (int seed : seeds)
        recs.push_back (filetest::makeRecord (seed, 1, ("Base " + juce::String (seed)).toRawUTF8()));
    return saveTestImage (recs);
}

// Starts from a settings folder without library files, temporaries or aside copies.
class DefaultLibrarySaves : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const auto& f : getSettingsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*default_Lib*"))
            f.deleteRecursively();
    }
};
}

#ifdef MORVIK_LIBRARY_SAVER
//==============================================================================
// Two processes load the same default library, add a program each and save at the same moment:
// whichever saves second finds a file it did not load and sets it aside, so both additions stay.
TEST_F (DefaultLibrarySaves, TwoProcessesSavingAtOnceLoseNothing)
{
    const juce::File saver (MORVIK_LIBRARY_SAVER);
    ASSERT_TRUE (saver.existsAsFile());
    const auto file = defaultLibraryPath();
    filetest::TempFolder sync ("saver-sync");

    for (int round = 0; round < 12; ++round)
    {
        SetUp();
        saveTestWrite (file, saveTestImage ({ filetest::makeRecord (1, 1, "Base") }));
        sync.folder.deleteRecursively();
        sync.folder.createDirectory();

        juce::ChildProcess a, b;
        ASSERT_TRUE (a.start (juce::StringArray { saver.getFullPathName(), sync.folder.getFullPathName(), "Alpha", "7" }));
        ASSERT_TRUE (b.start (juce::StringArray { saver.getFullPathName(), sync.folder.getFullPathName(), "Beta", "8" }));

        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (! (sync.file ("ready-Alpha").exists() && sync.file ("ready-Beta").exists())
               && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        sync.file ("go").create();
        const auto outA = a.readAllProcessOutput().trim();
        const auto outB = b.readAllProcessOutput().trim();
        ASSERT_EQ (outA, "saved") << "round " << round;
        ASSERT_EQ (outB, "saved") << "round " << round;

        // The default file holds the second save; the first one's file was set aside whole.
        const auto current = saveTestNames (file);
        const auto setAside = saveTestNames (saveTestAside (1));
        ASSERT_EQ (current.size(), 2) << "round " << round;
        ASSERT_EQ (setAside.size(), 2) << "round " << round << ": nothing set aside, one addition lost";
        EXPECT_EQ (current[0], "Base");
        EXPECT_EQ (setAside[0], "Base");
        juce::StringArray both { current[1], setAside[1] };
        both.sort (false);
        EXPECT_EQ (both, (juce::StringArray { "Alpha", "Beta" })) << "round " << round;
        EXPECT_FALSE (saveTestAside (2).exists());
    }
}

// A process killed with SIGKILL at any moment of saves that each set the other library's file
// aside: the next load finds the default library whole, old or new, never missing or cut, and
// removes what the killed write left; every copy set aside is whole too.
TEST_F (DefaultLibrarySaves, KilledAnywhereInASaveTheNextLoadIsWhole)
{
    const juce::File saver (MORVIK_LIBRARY_SAVER);
    const auto file = defaultLibraryPath();
    filetest::TempFolder sync ("saver-kill");
    std::vector<int> base;
    for (int i = 0; i < 64; ++i)
        base.push_back (100 + i);
    juce::Random random (4242);

    for (int round = 0; round < 24; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        SetUp();
        saveTestWrite (file, saveTestImageOf (base));
        sync.folder.deleteRecursively();
        sync.folder.createDirectory();

        juce::ChildProcess churn;
        ASSERT_TRUE (churn.start (juce::StringArray { saver.getFullPathName(), "churn", sync.folder.getFullPathName() }));
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (! sync.file ("ready").exists() && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        ASSERT_TRUE (sync.file ("ready").exists());

        std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (40000)));
        ASSERT_TRUE (churn.kill());
        churn.waitForProcessToFinish (10000);

        ASSERT_TRUE (file.existsAsFile());
        LibraryStore check;
        ASSERT_EQ (check.loadDefaultLibrary(), FileRefusal::none);
        EXPECT_FALSE (check.wasDefaultDamaged());
        EXPECT_GE (check.getNumRecords(), (int) base.size());
        EXPECT_TRUE (saveTestTemporaries().isEmpty()) << saveTestTemporaries().joinIntoString (" ");

        for (const auto& name : saveTestAsideNames())
        {
            const auto aside = getSettingsFolder().getChildFile (name);
            EXPECT_EQ ((aside.getSize() - 26) % saveTestRecordSize, 0) << name;
            LibraryStore reader;
            EXPECT_EQ (reader.importLibraryFile (aside), FileRefusal::none) << name;
        }
    }
}

// Two and three processes loading, adding, deleting and saving at once: no load comes back
// empty; when every library written holds all the file held, nothing is set aside; when each
// keeps its additions, every addition is in the default file or a copy kept aside.
TEST_F (DefaultLibrarySaves, ProcessesLoadingAndSavingAtOnceLoseNothing)
{
    const juce::File saver (MORVIK_LIBRARY_SAVER);
    const auto file = defaultLibraryPath();
    const std::vector<int> base { 1, 2, 3, 4, 5, 6, 7, 8 };
    constexpr int rounds = 12;

    struct Case { int processes; bool keep; };
    for (const auto c : { Case { 2, false }, Case { 3, false }, Case { 3, true } })
    {
        SCOPED_TRACE (juce::String (c.processes) + (c.keep ? " processes keeping their additions" : " processes"));
        SetUp();
        saveTestWrite (file, saveTestImageOf (base));

        std::vector<std::unique_ptr<juce::ChildProcess>> children;
        for (int p = 0; p < c.processes; ++p)
        {
            children.push_back (std::make_unique<juce::ChildProcess>());
            ASSERT_TRUE (children.back()->start (juce::StringArray { saver.getFullPathName(), "cycle", juce::String (rounds),
                                                                     juce::String (p + 1), c.keep ? "1" : "0" }));
        }

        for (auto& child : children)
            EXPECT_EQ (child->readAllProcessOutput().trim(), "loads 12 empty 0 refused 0 unsaved 0");

        EXPECT_TRUE (saveTestTemporaries().isEmpty());
        const auto asides = saveTestAsideNames();

        if (! c.keep)
        {
            EXPECT_TRUE (asides.isEmpty()) << asides.joinIntoString (" ");
            juce::StringArray baseNames;
            for (int seed : base)
                baseNames.add ("Base " + juce::String (seed));
            EXPECT_EQ (saveTestNames (file), baseNames);
            continue;
        }

        auto all = saveTestNames (file);
        for (const auto& name : asides)
            all.addArray (saveTestNames (getSettingsFolder().getChildFile (name)));

        for (int p = 1; p <= c.processes; ++p)
            for (int r = 0; r < rounds; ++r)
                EXPECT_TRUE (all.contains ("P" + juce::String (p) + "-" + juce::String (r))) << p << "-" << r;

        EXPECT_LE (asides.size(), c.processes * rounds);
    }
}
#endif

//==============================================================================
// Another instance saved since this store loaded: its file is kept aside only when it holds a
// program this library lacks, and the next load names the copy, once.
TEST_F (DefaultLibrarySaves, ACopyIsKeptOnlyWhenItHoldsWhatTheLibraryLacks)
{
    const auto file = defaultLibraryPath();
    auto renamed = saveTestImageOf ({ 1, 2, 3 });
    static_cast<char*> (renamed.getData())[13 + 195] = 'Z';

    struct Case { const char* name; juce::MemoryBlock theirs; bool kept; };
    const Case cases[] = {
        { "they deleted one",         saveTestImageOf ({ 1, 3 }),       false },
        { "the same, in another order", saveTestImageOf ({ 3, 1, 2 }),  false },
        { "they emptied it",          saveTestImageOf ({}),             false },
        { "they added one",           saveTestImageOf ({ 1, 2, 3, 4 }), true },
        { "they renamed one",         renamed,                          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SetUp();
        saveTestWrite (file, saveTestImageOf ({ 1, 2, 3 }));
        LibraryStore store;
        ASSERT_EQ (store.loadDefaultLibrary(), FileRefusal::none);
        store.addProgram ("Mine", filetest::makeRecord (9));
        ASSERT_TRUE (replaceFileAtomically (file, c.theirs.getData(), c.theirs.getSize()));

        ASSERT_TRUE (store.saveDefaultLibrary());
        EXPECT_EQ (saveTestNames (file), (juce::StringArray { "Base 1", "Base 2", "Base 3", "Mine" }));
        juce::MemoryBlock setAside;
        EXPECT_EQ (saveTestAside (1).loadFileAsData (setAside), c.kept);
        if (c.kept)
            EXPECT_EQ (setAside, c.theirs);
        EXPECT_FALSE (saveTestAside (2).exists());

        LibraryStore next;
        ASSERT_EQ (next.loadDefaultLibrary(), FileRefusal::none);
        EXPECT_EQ (next.getKeptAside(), c.kept ? juce::StringArray { "default_Lib-1.take5_lib" } : juce::StringArray());
        LibraryStore again;
        again.loadDefaultLibrary();
        EXPECT_TRUE (again.getKeptAside().isEmpty());
    }
}

// CLEAR ALL or deleting every program, then a save, a close or the store's end: the next load
// finds the library empty; importing that file still says it holds no program.
TEST_F (DefaultLibrarySaves, AnEmptiedLibraryLoadsEmpty)
{
    const auto file = defaultLibraryPath();

    struct Case { const char* name; bool clearAll; int howSaved; }; // 0 save, 1 close, 2 end
    const Case cases[] = {
        { "clear all, save",         true,  0 },
        { "delete each, save",       false, 0 },
        { "clear all, close",        true,  1 },
        { "delete each, store ends", false, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SetUp();
        saveTestWrite (file, saveTestImageOf ({ 1, 2 }));
        {
            LibraryStore store;
            ASSERT_EQ (store.loadDefaultLibrary(), FileRefusal::none);
            ASSERT_EQ (store.getNumRecords(), 2);

            if (c.clearAll)
                store.clearLibrary();
            else
                while (store.getNumRecords() > 0)
                    store.removeSelectedRecord (0);

            if (c.howSaved == 0)
                EXPECT_TRUE (store.saveDefaultLibrary());
            else if (c.howSaved == 1)
                store.saveDefaultLibraryInBackground();
        }
        LibraryStore::waitForBackgroundSaves();

        LibraryStore check;
        ASSERT_EQ (check.loadDefaultLibrary(), FileRefusal::none);
        EXPECT_EQ (check.getNumRecords(), 0);
        EXPECT_FALSE (check.wasDefaultDamaged());
        EXPECT_EQ (file.getSize(), 26);
        EXPECT_FALSE (saveTestAside (1).exists());
        EXPECT_EQ (check.importLibraryFile (file), FileRefusal::noProgram);
    }
}

// A default library that is a symbolic link (to a synced copy, say) stays one: the file it leads
// to is replaced, and a conflicting file there is kept aside before it is.
TEST_F (DefaultLibrarySaves, ALinkedDefaultKeepsItsLink)
{
    const auto file = defaultLibraryPath();
    filetest::TempFolder synced ("synced");
    const auto target = synced.file ("library.take5_lib");

    for (const bool relative : { false, true })
    {
        SCOPED_TRACE (relative ? "relative link" : "absolute link");
        SetUp();
        saveTestWrite (target, saveTestImageOf ({ 1 }));
        const auto linkText = relative ? synced.folder.getFileName() + "/library.take5_lib" : target.getFullPathName();
        ASSERT_EQ (::symlink (linkText.toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);

        LibraryStore first, second;
        ASSERT_EQ (first.loadDefaultLibrary(), FileRefusal::none);
        ASSERT_EQ (second.loadDefaultLibrary(), FileRefusal::none);
        EXPECT_EQ (first.getNumRecords(), 1);
        first.addProgram ("First", filetest::makeRecord (21));
        second.addProgram ("Second", filetest::makeRecord (22));

        ASSERT_TRUE (first.saveDefaultLibrary());
        ASSERT_TRUE (second.saveDefaultLibrary()); // finds First's file: kept aside
        EXPECT_TRUE (file.isSymbolicLink());
        EXPECT_EQ (file.getNativeLinkedTarget(), linkText);
        EXPECT_EQ (saveTestNames (target), (juce::StringArray { "Base 1", "Second" }));
        EXPECT_EQ (saveTestNames (saveTestAside (1)), (juce::StringArray { "Base 1", "First" }));
        EXPECT_TRUE (synced.listNames() == juce::StringArray { "library.take5_lib" }) << synced.listNames().joinIntoString (" ");

        LibraryStore check;
        ASSERT_EQ (check.loadDefaultLibrary(), FileRefusal::none);
        EXPECT_EQ (check.getNumRecords(), 2);
        file.deleteFile();
    }
}

//==============================================================================
// A file of the same size as the one loaded, written after the load: a guard that compared only
// sizes (or sizes and times to the second) would write over it.
TEST_F (DefaultLibrarySaves, EqualSizeConflictingWriteIsSetAside)
{
    const auto file = defaultLibraryPath();
    saveTestWrite (file, saveTestImage ({ filetest::makeRecord (1, 1, "Mine A"), filetest::makeRecord (2, 1, "Mine B") }));
    const auto loadedTime = file.getLastModificationTime();

    LibraryStore store;
    ASSERT_EQ (store.loadDefaultLibrary(), FileRefusal::none);
    store.addProgram ("Added", filetest::makeRecord (3));

    // Another instance replaces the file with two other records: the same size, the same time.
    const auto theirs = saveTestImage ({ filetest::makeRecord (4, 1, "Theirs A"), filetest::makeRecord (5, 1, "Theirs B") });
    ASSERT_TRUE (replaceFileAtomically (file, theirs.getData(), theirs.getSize()));
    file.setLastModificationTime (loadedTime);
    ASSERT_EQ (file.getSize(), (juce::int64) theirs.getSize());

    ASSERT_TRUE (store.saveDefaultLibrary());
    juce::MemoryBlock setAside;
    ASSERT_TRUE (saveTestAside (1).loadFileAsData (setAside));
    EXPECT_EQ (setAside, theirs);
    EXPECT_EQ (saveTestNames (file), (juce::StringArray { "Mine A", "Mine B", "Added" }));
}

// A file cut short gives its whole records, says it was damaged, and is set aside unchanged
// before the first save writes the library; a whole file is neither.
TEST_F (DefaultLibrarySaves, DamagedFileIsCountedAndSetAsideBeforeTheFirstSave)
{
    const auto file = defaultLibraryPath();
    const auto whole = saveTestImage ({ filetest::makeRecord (1, 1, "One"), filetest::makeRecord (2, 1, "Two"),
                                        filetest::makeRecord (3, 1, "Three") });
    const auto cut = [&] (size_t size) { return juce::MemoryBlock (whole.getData(), size); };

    struct Case { const char* name; juce::MemoryBlock bytes; int read; bool damaged; };
    const Case cases[] = {
        { "whole",                whole,                                   3, false },
        { "cut inside record 3",  cut (13 + 2 * saveTestRecordSize + 100), 2, true },
        { "no tail",              cut (13 + 3 * saveTestRecordSize),       3, true },
        { "tail cut short",       cut (whole.getSize() - 4),               3, true },
        { "head and a part",      cut (13 + 10),                           0, true },
    };

    for (const auto& c : cases)
    {
        SetUp();
        saveTestWrite (file, c.bytes);
        {
            LibraryStore store;
            ASSERT_EQ (store.loadDefaultLibrary(), FileRefusal::none) << c.name;
            EXPECT_EQ (store.getNumRecords(), c.read) << c.name;
            EXPECT_EQ (store.getDefaultRecordsRead(), c.read) << c.name;
            EXPECT_EQ (store.wasDefaultDamaged(), c.damaged) << c.name;
            store.addProgram ("Added", filetest::makeRecord (9));
            ASSERT_TRUE (store.saveDefaultLibrary()) << c.name;
        }

        juce::MemoryBlock setAside;
        EXPECT_EQ (saveTestAside (1).loadFileAsData (setAside), c.damaged) << c.name;
        if (c.damaged)
            EXPECT_EQ (setAside, c.bytes) << c.name;
        EXPECT_EQ (saveTestNames (file).size(), c.read + 1) << c.name;

        // The rewritten file is whole again.
        LibraryStore again;
        again.loadDefaultLibrary();
        EXPECT_FALSE (again.wasDefaultDamaged()) << c.name;
    }
}

// Temporaries of a killed write go with the next load or save of that file; one whose write is
// still running (its lock held) stays, and so does an empty one just made.
TEST_F (DefaultLibrarySaves, KilledWritesLeaveNoTemporaries)
{
    const auto folder = getSettingsFolder();
    const auto file = defaultLibraryPath();
    saveTestWrite (file, saveTestImage ({ filetest::makeRecord (1) }));

    const auto temp = [&] (const juce::File& target, const char* suffix)
    {
        return folder.getChildFile ("." + target.getFileName() + ".tmp-" + suffix);
    };

    LibraryStore saver;
    ASSERT_EQ (saver.loadDefaultLibrary(), FileRefusal::none);

    struct Case { const char* name; juce::File target; std::function<void()> next; };
    const Case cases[] = {
        { "library load", file, [] { LibraryStore s; s.loadDefaultLibrary(); } },
        { "library save", file, [&] { saver.addProgram ("X", filetest::makeRecord (2)); ASSERT_TRUE (saver.saveDefaultLibrary()); } },
        { "another file's write", folder.getChildFile ("saveTestOther.dat"),
          [&] { ASSERT_TRUE (replaceFileAtomically (folder.getChildFile ("saveTestOther.dat"), "abc", 3)); } },
    };

    for (const auto& c : cases)
    {
        saveTestWrite (temp (c.target, "dead"), juce::MemoryBlock (5000, true));
        saveTestWrite (temp (c.target, "live"), juce::MemoryBlock (5000, true));
        ASSERT_TRUE (temp (c.target, "young").create());
        ASSERT_TRUE (temp (c.target, "oldempty").create());
        temp (c.target, "oldempty").setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5));
        const auto unrelated = folder.getChildFile (".someone.else.tmp-dead");
        saveTestWrite (unrelated, juce::MemoryBlock (10, true));

        {
            const FileLock liveWrite (temp (c.target, "live"));
            ASSERT_TRUE (liveWrite.isLocked());
            c.next();
            EXPECT_FALSE (temp (c.target, "dead").exists()) << c.name;
            EXPECT_FALSE (temp (c.target, "oldempty").exists()) << c.name;
            EXPECT_TRUE (temp (c.target, "live").exists()) << c.name;
            EXPECT_TRUE (temp (c.target, "young").exists()) << c.name;
            EXPECT_TRUE (unrelated.exists()) << c.name;
        }

        // Its write gone, the next one removes it.
        EXPECT_EQ (removeStaleTemporaries (c.target), 1) << c.name;
        EXPECT_FALSE (temp (c.target, "live").exists()) << c.name;
        temp (c.target, "young").deleteFile();
        unrelated.deleteFile();
    }

    folder.getChildFile ("saveTestOther.dat").deleteFile();
}

// A save that cannot write says which file, reports nothing as saved, and keeps the change: the
// next save writes it, also after the store has gone (its library returns with the next load).
TEST_F (DefaultLibrarySaves, FailedSaveNamesTheFileAndKeepsTheChange)
{
    const auto file = defaultLibraryPath();
    std::unique_ptr<filetest::ScopedReadOnlyFolder> readOnly;
    rlimit previousLimit {};
    auto previousHandler = SIG_DFL;

    struct Case { const char* name; std::function<bool()> block; std::function<void()> unblock; };
    const Case cases[] = {
        { "read-only folder",
          [&] { readOnly = std::make_unique<filetest::ScopedReadOnlyFolder> (getSettingsFolder()); return readOnly->blocks(); },
          [&] { readOnly.reset(); } },
        { "full disk", // no file of this process may grow past 8 KiB
          [&]
          {
              previousHandler = std::signal (SIGXFSZ, SIG_IGN);
              getrlimit (RLIMIT_FSIZE, &previousLimit);
              auto capped = previousLimit;
              capped.rlim_cur = 8192;
              return setrlimit (RLIMIT_FSIZE, &capped) == 0;
          },
          [&] { setrlimit (RLIMIT_FSIZE, &previousLimit); std::signal (SIGXFSZ, previousHandler); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SetUp();
        saveTestWrite (file, saveTestImage ({ filetest::makeRecord (1, 1, "Base") }));

        if (! c.block())
        {
            c.unblock();
            continue; // this machine cannot refuse the write
        }

        {
            LibraryStore store;
            store.loadDefaultLibrary();
            store.addProgram ("Kept", filetest::makeRecord (2));
            EXPECT_FALSE (store.saveDefaultLibrary());
            EXPECT_TRUE (store.getSaveFailure().contains ("Could not write " + file.getFullPathName())) << store.getSaveFailure();
            EXPECT_TRUE (store.hasChanged());
            store.addProgram ("Later", filetest::makeRecord (3));
        } // gone while the write is still refused: its change stays in this process
        c.unblock();
        EXPECT_EQ (saveTestNames (file), (juce::StringArray { "Base" }));
        EXPECT_TRUE (getSettingsFolder().findChildFiles (juce::File::findFiles, false, ".default_Lib.take5_lib.tmp-*").isEmpty());

        // The next load gives the kept library back, changed; its end writes it.
        {
            LibraryStore reopened;
            ASSERT_EQ (reopened.loadDefaultLibrary(), FileRefusal::none);
            EXPECT_TRUE (reopened.hasChanged());
            EXPECT_EQ (reopened.getNumRecords(), 3);
            EXPECT_TRUE (reopened.getSaveFailure().contains (file.getFullPathName()));
        }
        EXPECT_EQ (saveTestNames (file), (juce::StringArray { "Base", "Kept", "Later" }));
        EXPECT_FALSE (saveTestAside (1).exists());

        LibraryStore check;
        check.loadDefaultLibrary();
        EXPECT_FALSE (check.hasChanged());
        EXPECT_TRUE (check.getSaveFailure().isEmpty());
    }
}
