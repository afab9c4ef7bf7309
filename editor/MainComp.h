#pragma once

#include "devicelink/DeviceEventDrain.h"
#include "devicelink/MidiCntrState.h"
#include "editor/MIDI_Setup.h"
#include "editor/ProgramClipboard.h"
#include "librarian/FileMan.h"
#include "panel/DeferredDelete.h"
#include "panel/Timer_Class.h"
#include "panel/WidgetListeners.h"
#include "panel/WinMovCan.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <utility>

class MorvikAudioProcessor;
class EditorPanel;
class KeyBrd;
class AboutPanel;
class MsgCont;
class Lib_Manager_Win;
class SQP_win;
class ContainerClass;
class MIDI_Setup;
class BankComp;
class WriteSnd;
class ProgBar;

// The editing surface inside the editor shell: the editor panel with its menu bar, the keyboard
// strip below it, the about panel and notices over it, and the library and sequencer windows on
// the desktop. It keeps the window geometry in the settings record and ties the window height
// to the panel's zoom. What outlives one editor (keyboard shown, splash shown, background
// image) lives in the device link.
//
// Split by duty: MainComp.cpp (construction, teardown), MainCompFrame.cpp (start-up, layout,
// zoom, keyboard strip), MainCompOverlays.cpp (about panel, notices, tool windows, timers),
// MainCompRouting.cpp (commands, buttons, change messages, window codes), MainCompEvents.cpp
// (device events), MainCompKeys.cpp (the key table and the find box), MainCompMidiSetup.cpp
// (the MIDI settings page), MainCompBank.cpp (the bank view, the write dialog and the category
// menu), MainCompBankMenus.cpp (PRESETS, FILE and MIDI of the bank view, bank files),
// MainCompProgramMenus.cpp (the program-slot, EDIT, SEND and FILE menus, the clipboard, program
// files), MainCompTransfers.cpp (bank transfers and their progress overlay).
class MainComp : public juce::Component,
                 public juce::ChangeListener,
                 public juce::ChangeBroadcaster,
                 public DeviceEventDrain,
                 public KeyPlayListener,
                 public winToolListener,
                 public vyrbutListener,
                 public msgListener,
                 public Timer_Listener,
                 public MIDI_SetupListener,
                 public GridListener,
                 public juce::FocusChangeListener,
                 private juce::Timer
{
public:
    enum ZoomCode { zoomResizeOnly = 320, zoomRescale = 321, zoomRescaleAndRepaint = 322 };
    enum PanelId { panelNone = 0, panelSequencer = 102, panelBankView = 103, panelWriteDialog = 105,
                   panelMidiSetup = 107, panelAbout = 108, panelLibrary = 110 };
    enum TransferJob { jobNone = -1, jobReceiveBank = 0, jobReceiveAll = 7, jobTransmitBank = 100,
                       jobTransmitUser = 107, jobTransmitFactory = 109 };
    enum TimerClassId { timerDeleteSequencer = 303, timerSequencerAfterDeletion = 305 };

    static constexpr int hiddenKeyboardHeight = 20;
    static constexpr int keyboardStripHeight = 172;
    static constexpr int splashMs = 1000;
    static constexpr const char* versionText = "1.4.2";

    explicit MainComp (MorvikAudioProcessor& processor);
    ~MainComp() override;

    // Frame (MainCompFrame.cpp)
    void startUp();
    void createEditorPanel();
    void resized() override;
    void layoutPanels();
    void applyZoom (int code, int height);
    void setSizeAndNotify (int width, int height);
    void toggleKeyboard();
    void placeKeyboard();
    static void buildBackgroundImage (MidiCntrState& state, int width, int height);

    // The start-up size from the stored one: the display decides when either is below 100,
    // and the result lies within the shell's limits.
    static juce::Point<int> startSize (int storedWidth, int storedHeight, int displayWidth, int displayHeight) noexcept;
    static juce::Point<int> startSize (const MidiCntrState& state) noexcept;
    // The editor panel's start height: the stored one, 540 below 24.
    static int startPanelHeight (int stored) noexcept;

    // The UI scale for a requested panel height, and the panel height for it.
    static float scaleForHeight (int height) noexcept;
    static float panelHeightForScale (float scale) noexcept { return scale * 502.0f + 38.0f; }

    // Overlays and windows (MainCompOverlays.cpp)
    void closeOverlays();
    void toggleAboutPanel (int autoCloseMs);
    void closeAboutPanel();
    void showMessage (const juce::String& text);
    // A notice naming a settings file that could not be written.
    void showUnwritten (const juce::Array<juce::File>& files);
    void messageClosed (int tag, int buttonId) override;
    // A notice stays the front-most child whatever is raised after it.
    void childrenChanged() override;
    void openSequencerWindow();
    void closeSequencerWindow();
    void timerFired (Timer_Class* timer, int code) override;
    // After an overlay closes the keyboard strip's key player has the keys again.
    void returnKeyFocus();
    // After one of the editor's own windows closes the editor's window takes the keys, as on a
    // click: the window system would hand them to the host's window.
    void takeKeysBack();

    // The library window (MainCompLibrary.cpp)
    void showLibraryWindow();
    // The preset list follows the current program; a missing index becomes 0.
    void showCurrentPresetInLibrary();
    // Up/Down in the library window step its library list once that page exists.
    void stepLibraryList (int step);

    // Routing (MainCompRouting.cpp)
    void runCommand (int command);
    void buttonClicked (VyrBut* button, int id) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    bool keyCommand (int panelId, int keyCode, bool shift, bool alt, bool ctrl, bool ctrlAgain) override;
    void handleMouseDown (int, int) override {}
    void handleMouseUp (int, int) override {}
    void handleMouseDrag (int, int) override {}
    void windowToolCode (WinMovCan* sender, int code) override;

    // Device events (MainCompEvents.cpp)
    void refreshParameterControl (int code);
    void handleStatusEvent (int code);
    static const char* statusText (bool online) noexcept;

    // Keys and the find box (MainCompKeys.cpp; the key table is keyCommand)
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void globalFocusChanged (juce::Component* focused) override;
    void requestEditBuffer();
    void reloadEditBuffer();
    void showFindProgramBox();
    void closeFindProgramBox();
    ContainerClass* getFindBox() const noexcept { return findBox.get(); }

    // The MIDI settings page (MainCompMidiSetup.cpp)
    void toggleMidiSetup();
    void closeMidiSetup (juce::Array<juce::File> unwritten = {}); // files a save before it could not write
    void midiSetupChanged (int code, int value) override;
    bool handleMidiSetupChange (juce::ChangeBroadcaster* source);
    void showMidiSetupStatus (const juce::String& text);
    MIDI_Setup* getMidiSetup() const noexcept { return midiSetup.get(); }

    // The bank view and the write dialog (MainCompBank.cpp)
    void createBankView();
    void toggleBankView();
    void closeBankView();
    void toggleWriteDialog();
    void closeWriteDialog();
    void writeProgram();
    void showCategoryMenu (int code, int bank, int slot);
    void showProgramSlotMenu (int bank, int slot);
    void gridAction (VyrGrid* grid) override;
    bool placeBankPanels();
    bool bankPanelKey (int panelId, int key);
    bool handleBankPanelButton (VyrBut* button);
    bool handleBankPanelChange (juce::ChangeBroadcaster* source);
    void refreshBankGrids();
    BankComp* getBankView() const noexcept { return bankView.get(); }
    WriteSnd* getWriteDialog() const noexcept { return writeDialog.get(); }

    // Program menus, the clipboard and program files (MainCompProgramMenus.cpp)
    void copyCurrentProgram();
    void pasteProgram (bool toBank, int bank, int slot);
    void showEditMenu();
    void showSendMenu();
    void showFileMenu();
    void showBankProgramSelectMenu();
    void sendEditBuffer();
    void loadProgramFile (bool toBank, int bank, int slot);
    void saveProgramFile (const juce::MemoryBlock& record, const juce::String& name);
    void saveThroughChooser (int kind, const juce::String& name, std::function<bool (const juce::File&)> write);
    void askQuestion (const juce::String& text, std::function<void (bool ok)> answer);
    void showRefusal();
    juce::String pasteItemText() const;
    juce::Component* menuBarButton (int command) const;
    const ProgramClipboard& getClipboard() const noexcept { return clipboard; }
    FileMan& getFileMan() noexcept { return fileMan; }

    // The bank view's menus and bank files (MainCompBankMenus.cpp)
    void showFactoryPresetMenu();
    void showBankFileMenu();
    void showTransferMenu();
    // Opens the chooser; the bank changes when a file with program dumps was chosen.
    bool loadBankFileIntoBank (int bank);
    void saveBankFile (int bank);
    // (job, bank) of a MIDI menu id; job -1 for none.
    static std::pair<int, int> transferJobFor (int menuId) noexcept;

    // Bank transfers (MainCompTransfers.cpp)
    void startTransfer (int job, int bank);
    void startTransferTimer (int job, int bank, int delayMs);
    void timerCallback() override;
    void endTransfer();
    void finishReceive();
    // Queues one program dump; the ticket tells when it has left (nullptr: nothing queued).
    SysExTicketPtr transmitProgram (int sourceBank, int targetBank, int program);
    void handleTransferEvent (int code);
    bool handleTransferButton (VyrBut* button);
    void abandonTransfer() noexcept;
    // Timer steps of a running transfer: the replies of a receive, and whether its ports are
    // still in the system's device list (read at most every portCheckMs).
    static constexpr int receiveWatchMs = 500, portCheckMs = 250;
    void watchReceive();
    bool transferPortsPresent();
    juce::String gonePortText (bool needsInput) const;
    juce::String stoppedTransferText() const;
    // False, with a notice, when the road a send (or a request's answer) needs is not open.
    bool checkMidiOpen (bool needsInput);
    ProgBar* getProgressBar() const noexcept { return progressBar.get(); }
    juce::Timer& getTransferTimer() noexcept { return *this; }

    void setPanelId (int id);
    int getPanelId() const;
    bool isTransferRunning() const noexcept;

    EditorPanel* getEditorPanel() const noexcept { return editorPanel.get(); }
    KeyBrd* getKeyboard() const noexcept { return keyboard.get(); }
    AboutPanel* getAboutPanel() const noexcept { return aboutPanel.get(); }
    MsgCont* getMessageBox() const noexcept { return messageBox.get(); }
    Lib_Manager_Win* getLibraryWindow() const noexcept { return libraryWindow.get(); }
    SQP_win* getSequencerWindow() const noexcept { return sequencerWindow.get(); }
    Timer_Class* findRunningTimer (int code) const noexcept { return timers.findRunning (code); }

    MorvikAudioProcessor* processor = nullptr;
    MidiCntrState& device;
    int shellHeight = 0; // written and read by the editor shell only

    // Open flags.
    bool bankViewOpen = false, writeDialogOpen = false, midiSetupOpen = false;
    bool aboutOpen = false, sequencerOpen = false, findBoxOpen = false;
    int savedHeight = 0;

private:
    void dispatchDeviceEvent (int code) override;
    bool ownsCommandButton (const VyrBut* button) const;

    std::unique_ptr<EditorPanel> editorPanel;
    std::unique_ptr<KeyBrd> keyboard;
    std::unique_ptr<AboutPanel> aboutPanel;
    std::unique_ptr<MsgCont> messageBox;
    std::unique_ptr<Lib_Manager_Win> libraryWindow;
    std::unique_ptr<SQP_win> sequencerWindow;
    std::unique_ptr<ContainerClass> findBox;
    std::unique_ptr<MIDI_Setup> midiSetup;
    std::unique_ptr<BankComp> bankView;
    std::unique_ptr<WriteSnd> writeDialog;
    bool sequencerDeletionPending = false, sequencerReopenPending = false;
    int transmitSource = 0; // the bank a one-bank transmit reads, fixed at its start
    SysExTicketPtr transmitTicket; // the transmit's dump on its way to the wire, if any
    double transmitQueuedMs = 0;   // when it was queued
    void afterTransmittedDump();
    void stopTransmit (int bank, int program, const juce::String& what); // ends it with a notice
    void dropTransmitDump() noexcept;
    juce::uint32 lastPortCheckMs = 0;
    std::unique_ptr<ProgBar> progressBar;

    ProgramClipboard clipboard;
    DSI_Program loadedProgram, loadedBank;   // filled by fileMan's readers, so declared before it
    FileMan fileMan;
    std::function<void (bool)> pendingAnswer;
    static constexpr int questionTag = 77;

    // Declared last: gone first, so no timer or deferred deletion outlives what it refers to.
    DeferredDelete retired;
    OneShotTimers timers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComp)
};
