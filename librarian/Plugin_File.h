#pragma once

#include "librarian/FileMan.h"
#include "librarian/ProgramList.h"
#include "panel/WidgetListeners.h"

class MorvikAudioProcessor;
class Bank_Program;

// Codes the preset list tells its page; the value is always 0.
enum PlugFileCode { PlugFileRowSelected = 65, PlugFileCategoryMenu = 88, PlugFileRowMenu = 90 };

class PlugFileListener
{
public:
    virtual ~PlugFileListener() = default;
    virtual void listChanged (int code, int value) = 0;
    virtual void rowDoubleClicked (int, int) = 0;
};

// The preset list: the processor's 128 presets (the Program Bank), row i = preset i once the
// owner has set the column widths.
class Plugin_File : public ProgramList
{
public:
    explicit Plugin_File (MorvikAudioProcessor* processor);
    ~Plugin_File() override;

    void addListener (PlugFileListener* listener) { listeners.add (listener); }

    // Also makes the rows the 128 presets.
    void setColumnWidths (const juce::Array<int>& widths) override;

    int getRowCount() const override      { return shownRows.size(); }
    int getSelectedRow() const override   { return selectedRow; }
    int programAtRow (int row) const override;

    // Selects and shows a row without telling the listeners; the row goes to the top unless it
    // lies on the last page.
    void showRow (int row);
    // Selects a row, scrolls it into view one row at a time and tells 65.
    void selectRow (int row);

    // The first `count` programs of a bank into presets 0 .. count - 1, one slot per lock.
    void copyBankToPresets (const Bank_Program& bank, int count);
    // Every program dump of a SysEx file, the first 128 into presets 0 .. n - 1.
    FileRefusal importSysexBankFrom (const juce::File& file);
    // The open chooser for program bank files, then importSysexBankFrom; done only when a file
    // was chosen. The chooser is the caller's and outlives this list.
    bool importSysexBankFile (FileMan& chooser, std::function<void (FileRefusal)> done);

    int selectedRow = -1;
    int selectedProgram = -1;
    juce::Array<int> shownRows;
    WidgetListeners<PlugFileListener> listeners;

protected:
    void pressOnRow (int row, const juce::MouseEvent&) override;
    void dragBelowList() override;
    void doubleClicked() override;
    void describeProgram (int program, juce::String& name, int& category) const override;

private:
    MorvikAudioProcessor* const processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_File)
};
