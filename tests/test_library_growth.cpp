// The library store against a plain model through long runs of adds, deletes, renames and
// category changes: every record, shown row, count and written byte must match the model while
// the store reuses freed room and gives memory back.
#include <gtest/gtest.h>
#include "core/DSI_Program.h"
#include "core/ProgramRecord.h"
#include "librarian/LibraryStore.h"
#include "platform/SettingsFolder.h"
#include "support/FileTestSupport.h"

namespace
{
// Drives a LibraryStore and a GrowthModel, which is a plain vector of record blocks, through the
// same seeded random operations and compares the two. GrowthModel works out by brute force what
// the store keeps step by step: the file image, the shown rows for a filter mode and category, and
// the first index of an equal record. Each step checks only the shown rows. expectSameAs checks
// every view at once: records, rows, per-category counts, the written file and the built image.
// The fixture deletes default library files from the settings folder before and after each test,
// so runs cannot see each other's files.
constexpr int growthRecordBytes = LibraryStore::recordSize;

// What ADD CURRENT stores for a program under a name.
juce::MemoryBlock growthNamed (const juce::MemoryBlock& program, const juce::String& name)
{
    // The program goes through DSI_Program so that the name is set by that class. Only the first
    // growthRecordBytes of its data are kept, the same length the checks later read back from
    // store.record.
    DSI_Program converter;
    converter.setDataBlock (program);
    converter.setName (name);
    return juce::MemoryBlock (converter.data.getRawDataPointer(), (size_t) growthRecordBytes);
}

struct GrowthModel
{
    std::vector<juce::MemoryBlock> records;

    // The expected library file is the first 13 bytes of headMarker, then every record in order,
    // then 13 bytes of tailMarker. With no records it is the two markers alone.
    juce::MemoryBlock image() const
    {
        juce::MemoryBlock out (LibraryStore::headMarker, 13);
        for (const auto& r : records)
            out.append (r.getData(), r.getSize());
        out.append (LibraryStore::tailMarker, 13);
        return out;
    }

    // Reads the category byte straight out of the stored block, so a category written into the
    // block is seen at once.
    int category (size_t i) const { return static_cast<const uint8_t*> (records[i].getData())[ProgramRecord::categoryOffset]; }

    // Mode 0 shows every index; any other mode shows only records whose category equals filter.
    // For categories 3, 1, 3 with mode 1 and filter 3, the rows are 0 and 2.
    std::vector<int> rows (int mode, int filter) const
    {
        std::vector<int> out;
        for (size_t i = 0; i < records.size(); ++i)
            if (mode == 0 || category (i) == filter)
                out.push_back ((int) i);
        return out;
    }

    // Linear search by whole-record equality. It gives the lowest index when duplicates exist and
    // -1 when nothing matches.
    int firstEqual (const juce::MemoryBlock& r) const
    {
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i] == r)
                return (int) i;
        return -1;
    }
};

class LibraryStoreGrowth : public ::testing::Test
{
protected:
    void SetUp() override    { removeDefaults(); }
    void TearDown() override { removeDefaults(); }

    // Searches the settings folder without recursion and deletes files and directories whose names
    // start with default_Lib, so a default library left by another run cannot be loaded here.
    static void removeDefaults()
    {
        for (const auto& f : getSettingsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "default_Lib*"))
            f.deleteRecursively();
    }

    void expectSameAs (const LibraryStore& store, const GrowthModel& model, const char* where)
    {
        // ASSERT rather than EXPECT, because the loop below indexes the store by the model's size.
        ASSERT_EQ (store.getNumRecords(), (int) model.records.size()) << where;
        for (size_t i = 0; i < model.records.size(); ++i)
            ASSERT_EQ (juce::MemoryBlock (store.record ((int) i), (size_t) growthRecordBytes), model.records[i]) << where << " record " << i;

        // The store's own filter mode and category are passed to the model, so this holds for
        // whatever filter the random steps left.
        EXPECT_EQ (store.getShownRows(), model.rows (store.getFilterMode(), store.getFilterCategory())) << where;
        // Counts are recomputed from the model for every category below categoryCount. A delete or
        // category change that the store's tallies missed shows up here.
        for (int c = 0; c < LibraryStore::categoryCount; ++c)
        {
            int n = 0;
            for (size_t i = 0; i < model.records.size(); ++i)
                n += model.category (i) == c ? 1 : 0;
            ASSERT_EQ (store.getCategoryCount (c), n) << where << " category " << c;
        }

        const auto file = dir.file ("written.take5_lib");
        ASSERT_TRUE (store.writeLibraryFile (file)) << where;
        juce::MemoryBlock written;
        file.loadFileAsData (written);
        // The file on disk and the in-memory image must both equal the model byte for byte.
        EXPECT_TRUE (written == model.image()) << where;
        EXPECT_TRUE (store.buildLibraryImage() == model.image()) << where;
    }

    filetest::TempFolder dir { "growth" };
};
}

TEST_F (LibraryStoreGrowth, LongRunsOfAddsAndDeletesMatchAPlainModel)
{
    // A default library with duplicates, which the default reader keeps.
    GrowthModel model;
    // Seeds repeat every 250, so records 250 to 299 equal records 0 to 49: 300 records, of which
    // 250 are distinct.
    for (int i = 0; i < 300; ++i)
        model.records.push_back (growthNamed (filetest::makeRecord (1 + i % 250, (i % 250) % 31), "Loaded " + juce::String (i % 250)));
    const auto defaultImage = model.image();
    ASSERT_TRUE (defaultLibraryPath().replaceWithData (defaultImage.getData(), defaultImage.getSize()));

    LibraryStore store;
    ASSERT_EQ (store.loadDefaultLibrary(), FileRefusal::none);
    expectSameAs (store, model, "loaded");

    // The first of two equal records is the one found and selected.
    EXPECT_EQ (store.findRecord (static_cast<const uint8_t*> (model.records[260].getData())), 10);
    // Record 260 has i % 250 = 10, so it equals record 10. Adding it appends nothing, returns 10
    // and selects 10, leaving 300 records.
    EXPECT_EQ (store.addProgram ("Loaded 10", model.records[260]), 10);
    EXPECT_EQ (store.selectedRecord, 10);
    EXPECT_EQ (store.getNumRecords(), 300);

    // The fixed seed makes every run take the same steps, so a failure's phase and step name point
    // to one reproducible state.
    juce::Random random (32);
    int nextSeed = 5000;

    // Phases: mostly adding, mostly deleting (down to a handful, which packs the store), adding again.
    const struct { const char* name; int steps, addPercent; } phases[] = {
        { "growing", 1500, 70 }, { "shrinking", 1500, 3 }, { "regrowing", 800, 80 } };

    // Each step rolls 0 to 99. Below addPercent it adds, up to 89 it deletes, 90 to 92 re-adds a
    // held record, 93 to 95 renames, 96 and 97 change a category, and 98 and 99 change the filter.
    // While shrinking, 3 of 100 rolls add and 87 delete.
    for (const auto& phase : phases)
    {
        for (int step = 0; step < phase.steps; ++step)
        {
            const int roll = random.nextInt (100);
            const int n = (int) model.records.size();

            // An empty model forces an add, because every other branch picks an index below n.
            if (roll < phase.addPercent || n == 0)
            {
                const auto name = "Added " + juce::String (nextSeed);
                auto added = growthNamed (filetest::makeRecord (nextSeed, random.nextInt (30)), name);
                store.addProgram (name, added);
                model.records.push_back (added);
                ++nextSeed;
                // The new record sits at index n. It is selected only when shown, under mode 0 or
                // a matching filter category; otherwise the selection is -1.
                ASSERT_EQ (store.selectedRecord, store.getFilterMode() == 0 || model.category ((size_t) n) == store.getFilterCategory() ? n : -1);
            }
            else if (roll < 90)
            {
                const int index = random.nextInt (n);
                // The index counts over the whole library, and the same index is erased from the
                // model.
                ASSERT_TRUE (store.removeSelectedRecord (index));
                model.records.erase (model.records.begin() + index);
            }
            else if (roll < 93)
            {
                // Held already: nothing appended, the first equal record selected when shown.
                const int index = random.nextInt (n);
                const auto held = model.records[(size_t) index];
                const int first = model.firstEqual (held);
                store.addProgram (libraryRecordName (static_cast<const uint8_t*> (held.getData())), held);
                // The count stays the same. Selection is checked only in mode 0, where the first
                // equal record is surely shown.
                ASSERT_EQ (store.getNumRecords(), n);
                if (store.getFilterMode() == 0)
                {
                    ASSERT_EQ (store.selectedRecord, first);
                }
            }
            else if (roll < 96)
            {
                const int index = random.nextInt (n);
                const auto name = "Renamed " + juce::String (step);
                store.setLibraryRecordName (index, name);
                setLibraryRecordName (static_cast<uint8_t*> (model.records[(size_t) index].getData()), name);
                // A rename can make a record equal to another one or stop it being equal. The
                // lookup must therefore agree with the model's first equal index after the change.
                EXPECT_EQ (store.findRecord (static_cast<const uint8_t*> (model.records[(size_t) index].getData())),
                           model.firstEqual (model.records[(size_t) index]));
            }
            else if (roll < 98)
            {
                const int index = random.nextInt (n), category = random.nextInt (31);
                store.setRecordCategory (index, category);
                // The model writes the category byte directly, the byte that category() and the
                // per-category counts read.
                static_cast<uint8_t*> (model.records[(size_t) index].getData())[ProgramRecord::categoryOffset] = (uint8_t) category;
                // The page rebuilds its rows after a category change; the counts follow at once.
                if (store.getFilterMode() == 1)
                    store.rebuildRows (1);
            }
            else
            {
                const int mode = random.nextInt (2);
                // Filter categories range over 0 to 25, and the mode is 0 or 1.
                store.setFilterCategory (random.nextInt (26));
                store.rebuildRows (mode);
            }

            // Shown rows are checked after every step; the full comparison runs once per phase.
            ASSERT_EQ (store.getShownRows(), model.rows (store.getFilterMode(), store.getFilterCategory())) << phase.name << " step " << step;
        }

        expectSameAs (store, model, phase.name);

        // Every record, duplicates included, must be found at its first equal index.
        for (const auto& r : model.records)
            ASSERT_EQ (store.findRecord (static_cast<const uint8_t*> (r.getData())), model.firstEqual (r)) << phase.name;
    }

    // nextSeed has not been used yet, so a record made from it is in neither library.
    EXPECT_FALSE (store.holdsRecord (static_cast<const uint8_t*> (filetest::makeRecord (nextSeed).getData())));

    // Saved as the default library and read back: the same bytes.
    ASSERT_TRUE (store.saveDefaultLibrary());
    juce::MemoryBlock saved;
    defaultLibraryPath().loadFileAsData (saved);
    // The saved default file must equal the model's image, the same bytes expectSameAs compared.
    EXPECT_TRUE (saved == model.image());
}
