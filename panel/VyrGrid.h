#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "panel/WidgetListeners.h"

class MidiCntrState;

// The scrollable list of program slots of the bank view and the write dialog: either the 16
// programs of one bank or every user-bank program of one category. Reads the device banks in
// place and never changes them.
class VyrGrid : public juce::Component,
                public juce::ChangeListener
{
public:
    enum FillMode { fillBank = 0, fillCategory = 1 };

    explicit VyrGrid (MidiCntrState* state);
    ~VyrGrid() override;

    void addListener (GridListener* listener) { listeners.add (listener); }

    void setColumnWidths (juce::Array<int>& widths);
    void setStandardLayout();
    void setStandardColours();
    void fillItems (int mode, int arg);
    void selectItem (int index);
    void setSelectedItem (int index);
    void setScrollPosition (int value);

    // An item's slot and bank; outside the lists slot 0 of bank 0.
    int slotOf (int index) const   { return itemSlots[index]; }
    int bankOf (int index) const   { return itemBanks[index]; }
    // A program byte of an item; 0 outside the bank's data.
    int programByte (int index, int offset) const;
    juce::String itemLabel (int index) const;

    int wholeRows() const noexcept;
    int clampFirst (int value) const noexcept;
    int columnAt (int x) const noexcept;

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    MidiCntrState* midiState = nullptr;
    WidgetListeners<GridListener> listeners;
    int width = 0, height = 0;
    int selectedItem = -1;
    int itemCount = 0;
    int columnCount = 0;
    int selectedSlot = 0, selectedBank = 0;
    int code = 0;
    juce::Array<int> itemSlots, itemBanks;
    int fillMode = 0, fillArg = 0;
    int thumbHeight = 31;
    int scrollBarWidth = 18;
    juce::Image rowImage, thumbImage;
    juce::uint32 rowColour = 0, selectedRowColour = 0, labelColour = 0, nameColour = 0,
                 selectedLabelColour = 0, selectedNameColour = 0, selectedCategoryColour = 0;
    int firstVisible = 0;
    int rowHeight = 0;
    float itemsPerPixel = 0.0f;
    int lastScrollRequest = 0;
    bool scrollRequested = false;
    int scrollPosition = 0;
    int fontSize = 0;
    juce::Array<int> columnWidths;
    bool listDragging = false, barDragging = false;

private:
    void tellListeners();
    void paintItems (juce::Graphics&);
    void paintScrollBar (juce::Graphics&);
    void scrollFromPointer (int y);
    float computeItemsPerPixel() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VyrGrid)
};
