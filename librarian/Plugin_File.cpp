/*
 * A preset list over the processor's Program Bank: row i maps through shownRows to a preset index,
 * and the rows only exist once setColumnWidths has filled shownRows with 0 .. numPrograms - 1.
 * Presses select and scroll a row and tell listeners with a PlugFileCode, and a right press also
 * asks for a row or category menu. Names and categories are read under the device lock. A SysEx
 * bank file goes through FileMan into a scratch bank, which is then copied into the presets one
 * slot per lock.
 */
#include "Plugin_File.h"
#include "core/Bank_Program.h"
#include "core/DSI_Program.h"
#include "core/PluginProcessor.h"

Plugin_File::Plugin_File (MorvikAudioProcessor* p) : processor (p) {}

Plugin_File::~Plugin_File() = default;

void Plugin_File::setColumnWidths (const juce::Array<int>& widths)
{
    ProgramList::setColumnWidths (widths);
    // Selection is cleared along with the rows being rebuilt, so a stale selected row can never
    // point past a changed row list.
    selectedRow = -1;
    selectedProgram = -1;
    shownRows.clearQuick();

    for (int i = 0; i < MorvikAudioProcessor::numPrograms; ++i)
        shownRows.add (i);
}

int Plugin_File::programAtRow (int row) const
{
    // juce::Array's operator[] gives 0 for an index outside the array, so a row outside the list
    // reads as preset 0.
    return shownRows[row];
}

void Plugin_File::describeProgram (int program, juce::String& name, int& category) const
{
    if (processor == nullptr)
        return;

    auto& device = processor->getDeviceLink();
    // The Program Bank is also stored into from the MIDI and host threads.
    const juce::ScopedLock sl (device.deviceLock);
    const auto& bank = device.getProgramBank();
    name = bank.getProgramName (program);
    category = bank.getCategory (program);
}

void Plugin_File::showRow (int i)
{
    const int rows = getRowCount();

    // Asking again for the selected row does nothing, not even a repaint.
    if (i < 0 || i >= rows || i == selectedRow)
        return;

    selectedRow = i;
    selectedProgram = shownRows[i];
    const int visible = getVisibleRows();
    // Example with 128 rows and 10 visible: row 5 gives first row 0, row 50 gives 50 (put at the
    // top), and row 125 gives 118, the start of the last page.
    setFirstVisibleRow (i < visible - 1 ? 0 : juce::jmin (i, rows - 1, rows - visible));
    requestRepaint();
}

void Plugin_File::selectRow (int i)
{
    const int rows = getRowCount();

    if (i < 0 || i >= rows)
        return;

    selectedRow = i;
    selectedProgram = shownRows[i];
    const int visible = getVisibleRows();

    // A row above the view follows the same rule as showRow.
    if (i < firstVisibleRow)
        setFirstVisibleRow (i < visible - 1 ? 0 : juce::jmin (i, rows - 1, rows - visible));
    else if (i > firstVisibleRow + visible - 1)
        setFirstVisibleRow (i < visible - 1 ? 0 : juce::jmin (firstVisibleRow + 1, rows - 1, rows - visible));

    // Listeners are told even when the row was already selected.
    listeners.call ([] (PlugFileListener& l) { l.listChanged (PlugFileRowSelected, 0); });
    requestRepaint();
}

void Plugin_File::pressOnRow (int row, const juce::MouseEvent& e)
{
    // Both buttons select first, so the menu codes arrive after the row-selected code.
    selectRow (row);

    if (! e.mods.isRightButtonDown())
        return;

    // Presses from x = the second column width on count as the category area.
    const int categoryX = columnWidths.size() > 1 ? columnWidths[1] : 180;
    // With widths {40, 200}, a right press at x 200 or more asks for the category menu; with fewer
    // than two widths the boundary is 180.
    const int code = e.getPosition().x >= categoryX ? PlugFileCategoryMenu : PlugFileRowMenu;
    listeners.call ([code] (PlugFileListener& l) { l.listChanged (code, 0); });
}

void Plugin_File::dragBelowList()
{
    // While the selection lies within the first page less one row, the view snaps to the top
    // instead of stepping down.
    if (selectedRow < getVisibleRows() - 1)
        setFirstVisibleRow (0);
    else
        ProgramList::dragBelowList();
}

void Plugin_File::doubleClicked()
{
    // No row is passed: listeners read the selected row or program themselves.
    listeners.call ([] (PlugFileListener& l) { l.rowDoubleClicked (0, 0); });
}

void Plugin_File::copyBankToPresets (const Bank_Program& bank, int count)
{
    if (processor == nullptr)
        return;

    auto& device = processor->getDeviceLink();
    auto& presets = device.getProgramBank();
    juce::MemoryBlock record ((size_t) Bank_Program::recordSize);
    // A negative count copies nothing; more than numPrograms copies numPrograms.
    count = juce::jlimit (0, (int) MorvikAudioProcessor::numPrograms, count);

    // One slot per lock: the audio thread reads the edit buffer meanwhile.
    for (int i = 0; i < count; ++i)
    {
        // The lock is taken per slot, so the MIDI and host threads can get in between slots
        // instead of waiting for the whole bank.
        const juce::ScopedLock sl (device.deviceLock);
        bank.copyProgramTo (i, static_cast<uint8_t*> (record.getData()));
        presets.setProgramFromBlock (i, record);
    }

    requestRepaint();
}

FileRefusal Plugin_File::importSysexBankFrom (const juce::File& file)
{
    DSI_Program dumps;
    FileRefusal why = FileRefusal::none;

    // A failed read that left no reason is reported as noProgram.
    if (! FileMan::readProgramBankSysex (file, dumps, why))
        return why == FileRefusal::none ? FileRefusal::noProgram : why;

    // A temporary bank holds every dump of the file; only the first 128 have a preset.
    Bank_Program scratch ("scratch", 16, false);
    // The count is read before the dump data is moved into the scratch bank.
    const int n = dumps.dumpCount;
    scratch.importSysEx (std::move (dumps.data));
    // 300 dumps fill all presets; 5 dumps fill presets 0 to 4 and leave the rest as they were.
    copyBankToPresets (scratch, juce::jmin (n, (int) MorvikAudioProcessor::numPrograms));
    return FileRefusal::none;
}

bool Plugin_File::importSysexBankFile (FileMan& chooser, std::function<void (FileRefusal)> done)
{
    return chooser.showChooser (FileMan::openMode, 3, {},
                                [self = juce::Component::SafePointer<Plugin_File> (this), &chooser, done = std::move (done)] (bool chosen)
    {
        // If the choice was cancelled or the list was deleted while the chooser was open, done is
        // never called.
        if (! chosen || self == nullptr)
            return;

        // The path is read through the captured chooser reference, which relies on the chooser
        // outliving the list.
        const auto why = self->importSysexBankFrom (juce::File (chooser.chosenPath));

        if (done)
            done (why);
    });
}
