#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "librarian/CatContainer.h"
#include "librarian/FileMan.h"
#include "librarian/LibrarianPage.h"
#include "librarian/VyrFile.h"
#include <functional>
#include <memory>

class MorvikAudioProcessor;
class SimpleLabel;
class Bank_Program;

// Ids of the library page's buttons.
enum LibButton
{
    LibButtonDone = 1201,
    LibButtonRename = 1203,
    LibButtonDelete = 1204,
    LibButtonClearAll = 1205,
    LibButtonAddCurrent = 1207,
    LibButtonSave = 1209,
    LibButtonLoad = 1319
};

// The kinds of the page's questions (the tag is 0 unless noted).
enum DialogKind
{
    DialogNotice = 0,          // the program is already in the library
    DialogImport = 256,        // tag 5 "Append Programs?", tag 6 "Save the Current Library?"
    DialogClearAll = 768,      // tag 6 "Save Current Library?"
    DialogDelete = 1024,
    DialogRename = 1280,
    DialogAddCurrent = 1536,
    DialogReplaceFile = LibrarianPage::replaceFileKind   // the save dialog's extension landed on an existing file
};

// The LIBRARY tab: the library list, the category grid and its caption, seven buttons, a status
// line and the question overlay. Everything it asks (menu, choosers, questions) answers later;
// an answer that arrives after the page has gone does nothing.
class LibClass : public LibrarianPage,
                 public VyrFileListener,
                 public CatListener
{
public:
    // recordLimit caps the library (tests use a small one).
    explicit LibClass (MorvikAudioProcessor* processor, int recordLimit = LibraryStore::maxRecords);
    ~LibClass() override;

    void loadDefaultLibrary();

    // LibButListener
    void libButClicked (LibBut* button, int id) override;

    // textmsgListener
    void yesPressed (int kind, int tag) override;
    void noPressed (int kind, int tag) override;
    void cancelPressed (int kind, int tag) override;

    // VyrFileListener
    void libraryChanged (int code, int value) override;
    void rowDoubleClicked (int, int) override;

    // CatListener
    void categoryChosen (int category) override;

    void updateButtons();
    void applySelected();
    void showLoadMenu();
    void importLibraryFile (std::function<void()> imported);
    void importPresetBank();
    void addCurrentProgram();
    void storeCurrentProgram (const juce::String& name, int category);
    void renameSelected();
    void applyRename();
    void deleteSelected();
    void clearAll();
    void saveLibrary();

    void askQuestion (const juce::String& message, const juce::String& cancelCaption, const juce::String& yesCaption,
                      const juce::String& noCaption, int kind, int tag);
    void askText (const juce::String& message, const juce::String& text, int category,
                  const juce::String& cancelCaption, const juce::String& yesCaption, int kind);

    static void setLabelCount (SimpleLabel& label, int count);
    static void setLabelText (SimpleLabel& label, const juce::String& text);

    LibBut& getButton (LibButton id) const;
    bool isOverlayShown() const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    MorvikAudioProcessor* const processor;
    juce::uint32 backgroundColour = 0xff373535;
    std::unique_ptr<VyrFile> list;
    std::unique_ptr<CatContainer> grid;
    std::unique_ptr<SimpleLabel> caption;
    FileMan fileMan;

private:
    void importDecision();
    void commitImport (bool append);
    // Saves through the chooser, then runs `then` only when the file was written.
    void saveThen (std::function<void()> then);
    void showRefusal (FileRefusal why);
    void importFromBank (Bank_Program& bank, int count);

    bool addingCurrent = false; // while ADD CURRENT selects the row it added

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibClass)
};

