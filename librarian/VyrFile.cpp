/*
 * Connects the library list's drawing and mouse handling to its LibraryStore. The shown rows come
 * from the store's shown-row table, and the selection lives in the store's selectedRow and
 * selectedRecord fields. Every store operation here that changes the rows ends in rowsRebuilt,
 * which resets the view and tells listeners code 202 with value 100; selections tell 201 with the
 * record index. The file choosers run asynchronously through FileMan, and each callback holds a
 * SafePointer and checks it before touching the list.
 */
#include "VyrFile.h"
#include "librarian/FileMan.h"

VyrFile::VyrFile (int recordLimit) : store (recordLimit) {}

VyrFile::~VyrFile()
{
    // Closing the editor must not wait for a write of hundreds of megabytes.
    store.saveDefaultLibraryInBackground();
}

void VyrFile::setColumnWidths (const juce::Array<int>& widths)
{
    // Both indices go to -1 together, so hasSelectedRecord reads false until a row is selected
    // again.
    ProgramList::setColumnWidths (widths);
    store.selectedRow = -1;
    store.selectedRecord = -1;
}

int VyrFile::programAtRow (int row) const
{
    const auto& rows = store.getShownRows();
    // Rows out of range, including -1, map to program 0 rather than failing; with 5 shown rows,
    // row 5 gives 0.
    return juce::isPositiveAndBelow (row, (int) rows.size()) ? rows[(size_t) row] : 0;
}

bool VyrFile::hasSelectedRecord() const noexcept
{
    // Needs a non-empty shown list and an index inside the store's records; -1, the cleared value,
    // fails the second test.
    return getRowCount() > 0 && juce::isPositiveAndBelow (store.selectedRecord, store.getNumRecords());
}

void VyrFile::describeProgram (int program, juce::String& name, int& category) const
{
    name = store.libraryRecordName (program);
    // A negative category from the store is drawn as category 0.
    category = juce::jmax (0, store.getRecordCategory (program));
}

void VyrFile::tell (int code, int value)
{
    listeners.call ([code, value] (VyrFileListener& l) { l.libraryChanged (code, value); });
}

void VyrFile::doubleClicked()
{
    // The row is not passed: listeners always get (0, 0).
    listeners.call ([] (VyrFileListener& l) { l.rowDoubleClicked (0, 0); });
}

//==============================================================================
void VyrFile::selectRow (int row)
{
    // Rejects -1 and rows past the end, keeping the previous selection and sending nothing.
    if (! juce::isPositiveAndBelow (row, getRowCount()))
        return;

    store.selectedRow = row;
    store.selectedRecord = programAtRow (row);
    requestRepaint();
    tell (VyrFileRowSelected, store.selectedRecord);
}

void VyrFile::selectRecord (int row)
{
    const int shown = getRowCount();

    if (! juce::isPositiveAndBelow (row, shown))
        return;

    store.selectedRow = row;
    store.selectedRecord = programAtRow (row);

    const int visible = getVisibleRows();
    int first = firstVisibleRow;

    // Moving above the view: a row inside the first visible - 1 rows jumps the view to the top,
    // otherwise the row becomes the first shown, capped so the last page stays full. With 10
    // visible and 50 shown, row 3 gives first 0, and row 20 with first 25 gives first 20.
    if (row < first)
        first = row < visible - 1 ? 0 : juce::jmin (row, shown - visible);

    // Moving below the view steps it down by a single row, capped at shown - visible; with first 0
    // and 10 visible, row 10 gives first 1.
    if (row > first + visible - 1)
        first = juce::jmin (first + 1, shown - visible);

    setFirstVisibleRow (first);
    tell (VyrFileRowSelected, store.selectedRecord);
    requestRepaint();
}

//==============================================================================
void VyrFile::rowsRebuilt()
{
    // resetView returns the list to the top; the 100 is a fixed value, not a count.
    resetView();
    tell (VyrFileRecounted, 100);
}

FileRefusal VyrFile::commitImport (bool append)
{
    // With nothing imported, none is reported and neither the rows nor the listeners are touched.
    if (store.getNumImported() == 0)
        return FileRefusal::none;

    const auto why = store.commitImport (append);

    // A refused commit leaves the rows as they were and sends no 202.
    if (why == FileRefusal::none)
        rowsRebuilt();

    return why;
}

int VyrFile::addProgram (const juce::String& name, const juce::MemoryBlock& program)
{
    // A negative row means the program was not added; the rebuild is still told, but no selection
    // follows.
    const int row = store.addProgram (name, program);

    // The rebuild is told first with no selection, then the selection as its own notice.
    store.selectedRow = -1;
    store.selectedRecord = -1;
    rowsRebuilt();

    if (row >= 0)
        selectRow (row);

    return row;
}

void VyrFile::removeSelectedRecord()
{
    // The store is only asked to remove when a record is selected; a removal that fails sends no
    // rebuild notice.
    if (hasSelectedRecord() && store.removeSelectedRecord (store.selectedRecord))
        rowsRebuilt();
}

void VyrFile::clearLibrary()
{
    store.clearLibrary();
    rowsRebuilt();
}

void VyrFile::rebuildRows (int filterMode)
{
    store.rebuildRows (filterMode);
    rowsRebuilt();
}

FileRefusal VyrFile::loadDefaultLibrary()
{
    const auto why = store.loadDefaultLibrary();

    // A refused file leaves the library as it was; the rows are rebuilt all the same.
    if (why != FileRefusal::none)
        store.rebuildRows (0);

    rowsRebuilt();
    return why;
}

//==============================================================================
bool VyrFile::importBankFile (FileMan& chooser, std::function<void (FileRefusal)> done)
{
    // Open mode, kind 3, no default name. The chooser is captured by reference, so it has to
    // outlive the dialog; the callback reads chosenPath from it.
    return chooser.showChooser (FileMan::openMode, 3, {},
                                [self = juce::Component::SafePointer<VyrFile> (this), &chooser, done = std::move (done)] (bool chosen)
    {
        if (! chosen || self == nullptr)
            return;

        // No rowsRebuilt here: the import block only changes the rows once commitImport succeeds.
        const auto why = self->store.importBankFile (juce::File (chooser.chosenPath));

        if (done)
            done (why);
    });
}

bool VyrFile::saveLibraryAs (FileMan& chooser, ReplaceQuestion askReplace, std::function<void (SaveResult)> done)
{
    using Self = juce::Component::SafePointer<VyrFile>;

    return chooser.showChooser (FileMan::saveMode, 104, "Untitled",
                                [self = Self (this), &chooser, askReplace = std::move (askReplace), done = std::move (done)] (bool chosen)
    {
        // With the owner gone, not even the cancellation is reported.
        if (self == nullptr)
            return;

        // Wraps done so an empty function is skipped.
        const auto report = [done] (SaveResult r) { if (done) done (r); };

        if (! chosen)
        {
            report (SaveResult::cancelled);
            return;
        }

        const juce::File file (chooser.chosenPath);
        // The continuation is called with true at once, or later by askReplace with the answer; it
        // checks self again because that answer can arrive after the list is destroyed.
        auto write = [self, file, report] (bool replace)
        {
            if (self == nullptr)
                return;

            if (! replace)
                report (SaveResult::cancelled);
            else
                report (self->store.writeLibraryFile (file) ? SaveResult::saved : SaveResult::failed);
        };

        // The question is asked only when the chooser set appendedOverExisting and askReplace was
        // given; without askReplace the file is written over.
        if (chooser.appendedOverExisting && askReplace)
            askReplace (file, std::move (write));
        else
            write (true);
    });
}
