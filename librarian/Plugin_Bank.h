#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "librarian/FileMan.h"
#include "librarian/LibrarianPage.h"
#include "librarian/Plugin_File.h"
#include "librarian/TextSetCurCont.h"
#include <functional>
#include <memory>

class MorvikAudioProcessor;

// Ids of the preset bank page's buttons.
enum PresetBankButton
{
    PresetBankDone = 1201,
    PresetBankRename = 1203,
    PresetBankSave = 1209,
    PresetBankLoad = 1211,
    PresetBankLibrary = 1217,
    PresetBankPresets = 1218,
    PresetBankSetCurrent = 1316
};

// Ids of the LOAD and SAVE popups and the rename input's kind.
enum PresetBankMenu
{
    PresetMenuLoadBank = 10, PresetMenuLoadPreset = 11, PresetMenuLoadSysex = 14,
    PresetMenuSaveBank = 20, PresetMenuSavePreset = 21,
    PresetMenuFirstDeviceBank = 100,
    PresetRenameKind = 1203,
    PresetReplaceFileKind = LibrarianPage::replaceFileKind
};

// The PRESET BANK tab: the plug-in's 128 presets. A click makes a preset current; the page
// renames presets, stores the edit buffer into one (SET CURRENT), saves the current preset or the
// bank as ".fxp"/".fxb" and loads presets from such files, a SysEx bank file or a device bank.
// Nothing here sends MIDI. Menus, choosers and questions answer later; an answer that arrives
// after the page has gone does nothing.
class Plugin_Bank : public LibrarianPage,
                    public PlugFileListener,
                    public juce::ChangeBroadcaster,
                    public textSetCurListener
{
public:
    explicit Plugin_Bank (MorvikAudioProcessor* processor);
    ~Plugin_Bank() override;

    void updateButtons();
    void showLoadMenu();
    void showSaveMenu();

    bool loadPresetFile();
    bool loadBankFile();
    bool savePresetFile();
    bool saveBankFile();
    bool importSysexBankFile();

    void renameSelected();
    void showRenameInput (const juce::String& message, const juce::String& name, int category,
                          const juce::String& cancelCaption, const juce::String& okCaption, int preset);
    void showSetCurrentDialog();

    LibBut& getButton (PresetBankButton id) const;
    bool isRenameShown() const;
    bool isSetCurrentShown() const;

    // LibButListener
    void libButClicked (LibBut* button, int id) override;

    // textmsgListener
    void yesPressed (int kind, int tag) override;
    void noPressed (int kind, int tag) override;
    void cancelPressed (int kind, int tag) override;

    // PlugFileListener
    void listChanged (int code, int value) override;
    void rowDoubleClicked (int, int) override;

    // textSetCurListener
    void setCurrentAccepted (int targetPreset) override;
    void setCurrentCancelled() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    MorvikAudioProcessor* const processor;
    std::unique_ptr<Plugin_File> list;
    std::unique_ptr<TextInputCont>& renameInput = overlay;   // renames; also asks about replacing a file
    std::unique_ptr<TextSetCurCont> setCurrent;
    FileMan fileMan;

private:
    int currentPresetIndex() const;
    bool loadStateFile (int kind, bool bank);
    bool saveStateFile (int kind, const juce::String& defaultName, bool bank);
    void listRepaint();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_Bank)
};
