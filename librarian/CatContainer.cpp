/*
 * Creates 27 category buttons, each with a count label beneath it. A button's change message
 * becomes a categoryChosen call carrying that button's index. Captions come from the category
 * names, except index 0 shows dashes and the last shows All. The constructor only sizes the
 * widgets; layoutButtons places them. The destructor detaches this listener from every button.
 */
#include "CatContainer.h"
#include "core/ValueTexts.h"
#include "panel/TextInputCont.h"
#include "panel/VyrBut.h"

CatContainer::CatContainer()
{
    for (int i = 0; i < buttonCount; ++i)
    {
        // Buttons and labels are added hidden, then made visible in the second loop.
        buttons[(size_t) i] = std::make_unique<WexBut> (juce::String(), i, WexBut::imageLook);
        addChildComponent (*buttons[(size_t) i]);
        countLabels[(size_t) i] = std::make_unique<SimpleLabel> (12.0f, backgroundColour, 0, juce::Font::plain,
                                                                  juce::Justification::centred);
        addChildComponent (*countLabels[(size_t) i]);
    }

    for (int i = 0; i < buttonCount; ++i)
    {
        auto& button = *buttons[(size_t) i];
        button.addChangeListener (this);
        button.caption = categoryName (i).toUpperCase();
        button.setup (0, 0, 100, 18);
        button.setVisible (true);
        countLabels[(size_t) i]->setSize (100, 18);
        countLabels[(size_t) i]->setVisible (true);
    }

    buttons[0]->caption = "-----";
    buttons[allButton]->caption = "All";
}

CatContainer::~CatContainer()
{
    for (auto& button : buttons)
        button->removeChangeListener (this);
}

void CatContainer::layoutButtons()
{
    for (int i = 0; i < buttonCount; ++i)
    {
        // "All" takes the last cell of the seventh row; the cell before it stays empty.
        const int x = i == allButton ? 330 : 110 * (i % 4);
        const int y = i == allButton ? 276 : 46 * (i / 4);
        buttons[(size_t) i]->setBounds (x, y, 100, 18);
        // Each count label sits 22 pixels below its button, as wide as button 3.
        countLabels[(size_t) i]->setBounds (x, y + 22, buttons[3]->getWidth(), 22);
    }
}

void CatContainer::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int i = 0; i < buttonCount; ++i)
    {
        if (source == buttons[(size_t) i].get())
        {
            // The first matching button ends the search, so a source is reported once.
            listeners.call ([i] (CatListener& l) { l.categoryChosen (i); });
            return;
        }
    }
}

void CatContainer::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}
