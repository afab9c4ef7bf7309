#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class MorvikAudioProcessor;
class MidiCntrState;

// The find-program box: an overlay over the whole editor that finds one of the 512 programs of
// the 32 device banks by the start of its name. Alt + keys type, the arrows step through the
// matches, Right auditions, Return selects and closes. It never deletes itself: a close request
// is its change message, and the owner hides and deletes it. Message thread only.
class ContainerClass : public juce::Component,
                       public juce::ChangeBroadcaster
{
public:
    static constexpr int programCount = 512;

    explicit ContainerClass (MorvikAudioProcessor* processor);
    ~ContainerClass() override;

    void showOver (int width, int height);
    void startNameSearch();

    void buildProgramList();
    void searchByName (const juce::String& text);
    void moveSelection (int step);
    void selectProgramNumber (int programNumber);
    void requestClose();

    // "U-1: 1" for 0 ... "F-G: 16" for 511.
    static juce::String formatSlotLabel (int programNumber);
    // The character a key types with or without Shift; empty when it types nothing.
    static juce::String keyCodeToText (int keyCode, bool shift);
    // The name part and the program number of a program-list entry.
    static juce::String nameOfEntry (const juce::String& entry);
    static int numberOfEntry (const juce::String& entry);

    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    juce::Rectangle<int> listArea() const;

    MorvikAudioProcessor* processor = nullptr;
    int selectedRow = 0;
    juce::String searchText;
    juce::StringArray programList, resultList;
    juce::Colour backgroundColour { 0xcc000000 };
    std::unique_ptr<juce::TextEditor> numberField, searchField;

private:
    MidiCntrState& device() const;
    void showSearchText();
    void showChoice (const juce::String& entry);
    void paintResultList (juce::Graphics&);
    bool selectShownProgram();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContainerClass)
};
