#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The hand-drawn scrolling program list shared by the library list (VyrFile) and the preset
// list (Plugin_File): rows of number, name and category, a selected row, and a strip with a
// draggable thumb at the right. What differs between the two lists is left to the subclasses.
// Message thread only.
class ProgramList : public juce::Component,
                    public juce::Timer
{
public:
    struct Colours
    {
        juce::uint32 background = 0xff373535;
        juce::uint32 rowFill = 0xff3b3b43, rowFillSelected = 0xff7b7f95;
        juce::uint32 rowOutline = 0xff000000;
        juce::uint32 number = 0xffaaaaaa, numberSelected = 0xffeeeeee;
        juce::uint32 name = 0xffcccccc, nameSelected = 0xffffffff;
        juce::uint32 category = 0xffbbbbbb, categorySelected = 0xffffffff;
        juce::uint32 stripFill = 0x50323030, stripOutline = 0x5a4b4f57;
    };

    ProgramList();
    ~ProgramList() override;

    // Selection cleared, first visible row and scroll position 0, the widths and their count.
    virtual void setColumnWidths (const juce::Array<int>& widths);

    // Moves the thumb (rows); asking for the position asked for last changes nothing.
    void setScrollPosition (int position);

    // The owners' placement: rows 302 px wide, bounds (20, 10, 334, height).
    void setListBounds (int height);

    // One row as an opaque image of (list width - 4) x row height.
    juce::Image renderRow (int row, bool selected) const;

    virtual int getRowCount() const = 0;
    virtual int getSelectedRow() const = 0;
    // The program index shown in a row (0 outside the rows).
    virtual int programAtRow (int row) const = 0;

    int getVisibleRows() const noexcept        { return rowHeight > 0 ? getHeight() / rowHeight : 0; }
    bool canScroll() const                     { return getVisibleRows() < getRowCount(); }
    // The largest first visible row: the last page starts there.
    int lastFirstRow() const                   { return juce::jmax (0, getRowCount() - getVisibleRows()); }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void timerCallback() override;

    // List state (the owners set the metrics, fonts and colours right after construction).
    int rowHeight = 34;
    int listWidth = 242;
    int stripWidth = 36;
    int thumbHeight = 43;
    int firstVisibleRow = 0;
    int scrollPosition = 0;
    int lastRequestedPosition = 0;
    int repeatDirection = 0;          // 1 one row up, 0 one row down
    bool rowDrag = false, thumbDrag = false;
    juce::Point<int> pressPosition;
    float rowsPerPixel = 0.0f;
    int thumbTop = 0;
    juce::Array<int> columnWidths;
    int columnCount = 0;
    int fontSizes[3] = { 14, 15, 12 };
    Colours colours;
    juce::Image thumbImage;

    // Counts the list's own repaint requests, so that "nothing changed" can be seen.
    int repaintRequests = 0;

protected:
    // A press on row `row` (already clamped to the rows), left or right button.
    virtual void pressOnRow (int row, const juce::MouseEvent& e) = 0;
    // A row drag below the list.
    virtual void dragBelowList();
    virtual void doubleClicked() = 0;
    // Name and category byte of a program index.
    virtual void describeProgram (int program, juce::String& name, int& category) const = 0;

    void requestRepaint();
    // The first visible row, kept inside 0 .. the last page's first row.
    void setFirstVisibleRow (int row);
    // Rows were rebuilt: back to the top, thumb included.
    void resetView();

private:
    void paintStrip (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramList)
};
