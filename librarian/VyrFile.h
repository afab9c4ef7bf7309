#pragma once

#include "librarian/LibraryStore.h"
#include "librarian/ProgramList.h"
#include "panel/WidgetListeners.h"
#include <functional>

class FileMan;
class VyrFile;

// What the library list tells its page.
class VyrFileListener
{
public:
    virtual ~VyrFileListener() = default;
    // 201: a row was selected, value = its library index; 202: the counts were recounted (100).
    virtual void libraryChanged (int code, int value) = 0;
    virtual void rowDoubleClicked (int, int) = 0;
};

enum VyrFileCode { VyrFileRowSelected = 201, VyrFileRecounted = 202 };

// The library list: the landed store's shown rows drawn as a program list. Every store
// operation that rebuilds the rows goes through here, so the list returns to the top and the
// page hears 202; selections are told as 201.
class VyrFile : public ProgramList
{
public:
    explicit VyrFile (int recordLimit = LibraryStore::maxRecords);
    ~VyrFile() override;

    void addListener (VyrFileListener* listener) { listeners.add (listener); }

    // Also clears the selection.
    void setColumnWidths (const juce::Array<int>& widths) override;

    int getRowCount() const override           { return (int) store.getShownRows().size(); }
    int getSelectedRow() const override        { return store.selectedRow; }
    int programAtRow (int row) const override;
    int getSelectedRecord() const noexcept     { return store.selectedRecord; }
    // A shown row holds a library record that is selected.
    bool hasSelectedRecord() const noexcept;

    // Selects a shown row without scrolling; selectRecord also scrolls it into view one row at
    // a time (the main window's up and down keys). Both tell 201; rows outside are ignored.
    void selectRow (int row);
    void selectRecord (int row);

    // Store operations that rebuild the rows.
    FileRefusal commitImport (bool append);
    int addProgram (const juce::String& name, const juce::MemoryBlock& program);
    void removeSelectedRecord();
    void clearLibrary();
    void rebuildRows (int filterMode);
    FileRefusal loadDefaultLibrary();

    // The chooser ends: `done` runs only when a file was chosen (and this list still exists).
    // importBankFile reads a SysEx bank file (kind 3) into the import block.
    bool importBankFile (FileMan& chooser, std::function<void (FileRefusal)> done);
    // The save dialog of kind 104 ("Untitled"), then the write. When the extension rule lands
    // on a file that exists, askReplace is asked first and the write waits for its answer.
    // done gets the outcome (not after a cancelled chooser's owner has gone).
    enum class SaveResult { saved, cancelled, failed };
    using ReplaceQuestion = std::function<void (const juce::File&, std::function<void (bool replace)>)>;
    bool saveLibraryAs (FileMan& chooser, ReplaceQuestion askReplace, std::function<void (SaveResult)> done);

    LibraryStore store;
    WidgetListeners<VyrFileListener> listeners;

protected:
    void pressOnRow (int row, const juce::MouseEvent&) override { selectRow (row); }
    void doubleClicked() override;
    void describeProgram (int program, juce::String& name, int& category) const override;

private:
    void rowsRebuilt();
    void tell (int code, int value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VyrFile)
};
