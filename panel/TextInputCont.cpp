/*
 * Lays out and paints an overlay with a message, a one-line editor, up to three LibBut buttons and
 * an optional category box. show() loads the texts, stores kind, tag and category, hides every
 * button whose caption is empty, and lays the overlay out again. libButClicked maps a button's id
 * to yesPressed, noPressed or cancelPressed on every textmsgListener, passing the stored kind and
 * tag. A press inside the category box opens showCategoryPopup, and a choice is stored through
 * setCategory, which repaints just the box.
 */
#include "TextInputCont.h"
#include "core/ValueTexts.h"
#include "devicelink/DeviceMenus.h"
#include "platform/Fonts.h"

//==============================================================================
TextInputCont::TextInputCont()
{
    okButton = std::make_unique<LibBut> ("OK", TextInputYes, 12.0f);
    cancelButton = std::make_unique<LibBut> ("Cancel", TextInputCancel, 12.0f);
    noButton = std::make_unique<LibBut> ("NO", TextInputNo, 12.0f);

    // All three buttons are added hidden and route their clicks here; at first only OK is shown.
    for (auto* button : { okButton.get(), cancelButton.get(), noButton.get() })
    {
        addChildComponent (*button);
        button->addListener (this);
    }

    okButton->setVisible (true);

    textEditor = std::make_unique<juce::TextEditor>();
    textEditor->setMultiLine (false, false);
    textEditor->setReturnKeyStartsNewLine (false);
    textEditor->setReadOnly (false);
    textEditor->setCaretVisible (true);
    textEditor->setScrollbarsShown (true);
    textEditor->setPopupMenuEnabled (true);
    textEditor->setFont (juce::Font (16.0f));
    addAndMakeVisible (*textEditor);

    messageLabel = std::make_unique<juce::Label>();
    messageLabel->setEditable (false, false, false);
    messageLabel->setFont (juce::Font (24.0f, juce::Font::plain));
    messageLabel->setJustificationType (juce::Justification::centred);
    messageLabel->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    addAndMakeVisible (*messageLabel);

    setSize (600, 400);
}

TextInputCont::~TextInputCont() = default;

void TextInputCont::show (const juce::String& message, const juce::String& text,
                          const juce::String& cancelCaption, const juce::String& okCaption, const juce::String& noCaption,
                          int newCategory, int newKind, int newTag)
{
    messageLabel->setText (message, juce::dontSendNotification);
    textEditor->setText (text, true);

    kind = newKind;
    tag = newTag;
    category = newCategory;

    if (newCategory < 0)
    {
        showCategory = false;
    }
    else
    {
        showCategory = true;
        categoryText = categoryName (newCategory).toUpperCase();
    }

    const auto apply = [] (LibBut& button, const juce::String& caption)
    {
        if (caption.isEmpty())
        {
            button.setVisible (false);
            return;
        }

        button.caption = caption;
        button.setVisible (true);
    };

    apply (*cancelButton, cancelCaption);
    apply (*okButton, okCaption);
    apply (*noButton, noCaption);

    // Called directly because the layout depends on which buttons are visible and on showCategory,
    // and show() leaves the size unchanged.
    resized();
}

void TextInputCont::libButClicked (LibBut*, int id)
{
    switch (id)
    {
        case TextInputYes:    listeners.call ([this] (textmsgListener& l) { l.yesPressed (kind, tag); }); break;
        case TextInputNo:     listeners.call ([this] (textmsgListener& l) { l.noPressed (kind, tag); }); break;
        case TextInputCancel: listeners.call ([this] (textmsgListener& l) { l.cancelPressed (kind, tag); }); break;
        default: break;
    }
}

void TextInputCont::centreCategoryBox()
{
    // Only x changes, so the box stays centred at whatever width the overlay has.
    categoryBox.x = (getWidth() - categoryBox.width) / 2;
}

void TextInputCont::resized()
{
    const int W = getWidth();
    textEditor->setBounds ((W - 280) / 2, 64, 280, 24);

    int rowY = 116;

    // The category box pushes the button row down 20 pixels. When it is hidden, the box keeps its
    // earlier width and y.
    if (showCategory)
    {
        rowY = 136;
        categoryBox.width = 280;
        categoryBox.y = 94;
    }

    // Also here, not only in paint: a press may come before the first paint.
    centreCategoryBox();

    messageLabel->setBounds (20, 24, W - 40, 30);

    // The three buttons sit 120 apart in a 340-pixel block. At width 600 that puts them at 130,
    // 250 and 370; the two-button row puts OK and Cancel at 190 and 310. A hidden NO button keeps
    // its old position.
    if (noButton->isVisible())
    {
        const int x = (W - 340) / 2;
        okButton->setPosition (x, rowY);
        noButton->setPosition (x + 120, rowY);
        cancelButton->setPosition (x + 240, rowY);
    }
    else
    {
        const int x = (W - 220) / 2;
        okButton->setPosition (x, rowY);
        cancelButton->setPosition (x + 120, rowY);
    }
}

void TextInputCont::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    if (! showCategory)
        return;

    centreCategoryBox();
    const juce::Rectangle<int> box (categoryBox.x, categoryBox.y, categoryBox.width, categoryBox.height);
    g.setColour (juce::Colour (0xff272527));
    g.fillRect (box);
    g.setColour (juce::Colour (0xfff2f0f0));
    g.setFont (MorvikFonts::arial (categoryFontSize));
    g.drawText (categoryText, box, juce::Justification::centred, true);
}

void TextInputCont::setCategory (int newCategory)
{
    category = newCategory;
    categoryText = categoryName (newCategory).toUpperCase();
    // Only the box is repainted, since nothing else depends on the category.
    repaint (categoryBox.x, categoryBox.y, categoryBox.width, categoryBox.height);
}

void TextInputCont::mouseDown (const juce::MouseEvent& e)
{
    if (! showCategory)
        return;

    const auto p = e.position;
    const auto& b = categoryBox;

    // Strictly inside: a press on the border opens nothing.
    if (! (p.x > (float) b.x && p.y > (float) b.y && p.x < (float) (b.x + b.width) && p.y < (float) (b.y + b.height)))
        return;

    // The popup is anchored to the editor. A SafePointer guards the callback in case the overlay
    // is gone when it runs. A chosen value of 0 or below is ignored, and a value n stores category
    // n - 1.
    showCategoryPopup (textEditor.get(), [self = juce::Component::SafePointer<TextInputCont> (this)] (int chosen)
    {
        if (self != nullptr && chosen > 0)
            self->setCategory (chosen - 1);
    });
}

//==============================================================================
SimpleLabel::SimpleLabel (float size, juce::uint32 background, int style, int justify)
    : backgroundColour (background), fontSize (size), fontStyle (style), justification (justify)
{
    setSize (100, 20);
}

// Delegates with the third argument dropped.
SimpleLabel::SimpleLabel (float size, juce::uint32 background, int, int style, int justify)
    : SimpleLabel (size, background, style, justify)
{
}

SimpleLabel::~SimpleLabel() = default;

void SimpleLabel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    if (text.isEmpty())
        return;

    g.setColour (textColour);
    g.setFont (MorvikFonts::arial (fontSize, fontStyle));
    // The text is drawn in the top 20 pixels, whatever the label's height.
    g.drawText (text, 0, 0, getWidth(), 20, juce::Justification (justification), true);
}
