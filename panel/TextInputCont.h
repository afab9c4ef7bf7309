#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "panel/VyrBut.h"
#include "panel/WidgetListeners.h"
#include <memory>

//==============================================================================
// The question and text-input overlay of the library window: a message, a one-line text field,
// optionally a program-category selector, and up to three buttons. A click is reported with
// the kind and tag given to show(); the listeners read the text and category, then hide it.
class TextInputCont : public juce::Component,
                      public LibButListener,
                      public juce::ChangeBroadcaster
{
public:
    struct Box { int x = 0, y = 0, width = 150, height = 30; };

    TextInputCont();
    ~TextInputCont() override;

    void addListener (textmsgListener* listener) { listeners.add (listener); }

    // An empty caption hides its button (which keeps its last caption). A negative category
    // hides the selector.
    void show (const juce::String& message, const juce::String& text,
               const juce::String& cancelCaption, const juce::String& okCaption, const juce::String& noCaption,
               int category, int kind, int tag);

    juce::String getText() const { return textEditor->getText(); }

    void libButClicked (LibBut* button, int id) override;
    void libButEntered (LibBut*, int) override {}
    void libButExited (LibBut*, int) override {}

    bool keyPressed (const juce::KeyPress&) override { return false; }
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}

    WidgetListeners<textmsgListener> listeners;
    std::unique_ptr<juce::TextEditor> textEditor;
    juce::Colour backgroundColour { 0xff191919 };
    Box categoryBox;
    bool showCategory = false;
    juce::String categoryText;
    int category = -1;
    float categoryFontSize = 15.0f;
    int kind = 0, tag = 0;
    std::unique_ptr<LibBut> okButton, cancelButton, noButton;
    std::unique_ptr<juce::Label> messageLabel;

private:
    void centreCategoryBox();
    void setCategory (int newCategory);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputCont)
};

//==============================================================================
// A plain label: its background and one line of text. Owners set the fields and repaint.
class SimpleLabel : public juce::Component
{
public:
    SimpleLabel (float fontSize, juce::uint32 backgroundColour, int fontStyle, int justification);
    // The library pages' form, with an unused third argument.
    SimpleLabel (float fontSize, juce::uint32 backgroundColour, int unused, int fontStyle, int justification);
    ~SimpleLabel() override;

    void paint (juce::Graphics&) override;

    juce::Colour backgroundColour;
    juce::Colour textColour { 0xffffffff };
    float fontSize = 12.0f;
    int fontStyle = juce::Font::plain;
    int justification = juce::Justification::centredLeft;
    juce::String text;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleLabel)
};
