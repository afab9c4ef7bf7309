/*
 * A self-drawn list for subclasses that supply the row count, the selection, the program of each
 * row and each program's name and category. paint renders each row from firstVisibleRow down as
 * its own image and adds a strip with a thumb when there are more rows than fit. Two positions are
 * kept: firstVisibleRow, which paint uses, and scrollPosition, which places the thumb;
 * setScrollPosition sets both, while setFirstVisibleRow moves only the view. Presses on the rows
 * go to pressOnRow as a clamped row index. Presses on the strip either grab the thumb or step one
 * row and repeat from a 200 ms timer until the button is released.
 */
#include "ProgramList.h"
#include "core/ValueTexts.h"
#include "panel/SkinArt.h"

ProgramList::ProgramList()
    : thumbImage (SkinArt::load ("list_thumb_png"))
{
    // Opaque because paint fills the whole background before drawing rows.
    setOpaque (true);
    setWantsKeyboardFocus (false);
}

ProgramList::~ProgramList()
{
    // Stops a running repeat step before the members go.
    stopTimer();
}

void ProgramList::setColumnWidths (const juce::Array<int>& widths)
{
    // lastRequestedPosition is kept, so a request for the same position as the last one is still
    // ignored; resetView clears it too.
    firstVisibleRow = 0;
    scrollPosition = 0;
    columnWidths = widths;
    columnCount = widths.size();
}

void ProgramList::setListBounds (int height)
{
    listWidth = 302;
    setBounds (20, 10, 334, height);
}

void ProgramList::requestRepaint()
{
    ++repaintRequests;
    repaint();
}

void ProgramList::setFirstVisibleRow (int row)
{
    // lastFirstRow depends on the current height, which is why resized clamps again.
    firstVisibleRow = juce::jlimit (0, lastFirstRow(), row);
}

void ProgramList::resetView()
{
    firstVisibleRow = 0;
    scrollPosition = 0;
    lastRequestedPosition = 0;
    requestRepaint();
}

void ProgramList::setScrollPosition (int a)
{
    // Requests are deduplicated by the value asked for, not the clamped one: with 128 rows and 10
    // visible, asking for 200 sets 118, and asking for 200 again returns here.
    if (a == lastRequestedPosition)
        return;

    lastRequestedPosition = a;
    const int rows = getRowCount();
    // With fewer rows than fit, rows - visible is negative and jmax makes it 0.
    a = juce::jmax (0, juce::jmin (a, rows - getVisibleRows()));
    scrollPosition = a;
    setFirstVisibleRow (juce::jmin (a, rows - 1));
    requestRepaint();
}

//==============================================================================
juce::Image ProgramList::renderRow (int row, bool selected) const
{
    // A row outside the list is described as program 0 but is still numbered row + 1.
    const int program = juce::isPositiveAndBelow (row, getRowCount()) ? programAtRow (row) : 0;
    juce::String name;
    int category = 0;
    describeProgram (program, name, category);

    // Both sides are kept at least 1 so the image is never zero-sized.
    const int width = juce::jmax (1, listWidth - 4), height = juce::jmax (1, rowHeight);
    juce::Image image (juce::Image::RGB, width, height, false);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (colours.background));

    // The box is inset 4 px top and bottom, which leaves an 8 px gap between neighbouring rows.
    const juce::Rectangle<float> box (0.0f, 4.0f, (float) width, (float) (rowHeight - 8));
    g.setColour (juce::Colour (selected ? colours.rowFillSelected : colours.rowFill));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colour (colours.rowOutline));
    g.drawRoundedRectangle (box, 4.0f, 2.0f);

    const int style = selected ? juce::Font::bold : juce::Font::plain;
    const int f1 = fontSizes[0];

    g.setFont (juce::Font ("Arial", (float) f1, style));
    g.setColour (juce::Colour (selected ? colours.numberSelected : colours.number));
    // Numbers are 1-based; the baseline is 4 px below the first font size.
    g.drawSingleLineText (juce::String (row + 1), 7, f1 + 4);

    g.setFont (juce::Font ("Arial", (float) fontSizes[1], style));
    g.setColour (juce::Colour (selected ? colours.nameSelected : colours.name));
    g.drawSingleLineText (name, 44, f1 + 8);

    g.setFont (juce::Font ("Arial", (float) fontSizes[2], style));
    g.setColour (juce::Colour (selected ? colours.categorySelected : colours.category));
    // The category is right-aligned, ending 20 px short of the list width.
    g.drawText (categoryName (category), 0, f1 - 8, listWidth - 20, 20, juce::Justification::centredRight, true);

    return image;
}

void ProgramList::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (colours.background));

    const int visible = getVisibleRows();
    const int rows = getRowCount();
    const int selected = getSelectedRow();

    // The break covers a last page with fewer rows than fit.
    for (int i = 0; i < juce::jmin (rows, visible); ++i)
    {
        const int row = firstVisibleRow + i;

        if (row >= rows)
            break;

        g.drawImageAt (renderRow (row, row == selected), 0, i * rowHeight);
    }

    if (canScroll())
        paintStrip (g);
}

void ProgramList::paintStrip (juce::Graphics& g)
{
    // With the default strip width of 36, the strip starts 2 px right of the rows.
    const int x0 = listWidth + stripWidth / 18;
    const juce::Rectangle<float> box ((float) (x0 + 1), 0.0f, (float) (stripWidth - 12), (float) getHeight());
    g.setColour (juce::Colour (colours.stripFill));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (juce::Colour (colours.stripOutline));
    g.drawRoundedRectangle (box, 3.0f, 2.1f);

    const int travel = getHeight() - thumbHeight;
    // Hidden rows per pixel of thumb travel. Example: height 340 and thumb 43 give travel 297; 128
    // rows with 10 visible give 118 / 297 ≈ 0.397, so scrollPosition 59 puts thumbTop at 148.
    rowsPerPixel = travel > 0 ? (float) (getRowCount() - getVisibleRows()) / (float) travel : 0.0f;
    // Kept on the strip: a position from a longer list must not put the thumb out of sight.
    thumbTop = rowsPerPixel > 0.0f ? juce::jlimit (0, juce::jmax (0, travel), (int) ((float) scrollPosition / rowsPerPixel)) : 0;

    // Opaque: images take the context's opacity, which the strip's colours just set.
    g.setOpacity (1.0f);

    if (thumbImage.isValid())
        g.drawImageAt (thumbImage, x0, thumbTop);
}

void ProgramList::resized()
{
    // The number of visible rows changes with height, so the first row is clamped again.
    setFirstVisibleRow (firstVisibleRow);
}

//==============================================================================
void ProgramList::mouseDown (const juce::MouseEvent& e)
{
    // Both drag modes are cleared so a drag only follows what this press started.
    rowDrag = false;
    thumbDrag = false;
    grabKeyboardFocus();

    const int x = e.getPosition().x, y = e.getPosition().y;
    pressPosition = { x, y };
    // Rows take presses only up to 30 px before the list width; anything right of that, including
    // the rows' last 30 px, is handled as the strip.
    const int stripEdge = listWidth - 30;

    if (x > 0 && x < stripEdge)
    {
        rowDrag = true;
        const int rows = getRowCount();

        if (rows > 0)
        {
            // Example: row height 34, y 100 and first row 10 give row 12.
            const int row = juce::jlimit (0, rows - 1, (rowHeight > 0 ? y / rowHeight : 0) + firstVisibleRow);
            pressOnRow (row, e);
        }

        requestRepaint();
        return;
    }

    if (x <= stripEdge || ! canScroll())
        return;

    // Only a press strictly inside the thumb grabs it; a press exactly on its top or bottom edge
    // does nothing.
    if (y > thumbTop && y < thumbTop + thumbHeight)
    {
        thumbDrag = true;
    }
    else if (y < thumbTop)
    {
        repeatDirection = 1;
        setScrollPosition (scrollPosition - 1);
        startTimer (200);
    }
    else if (y > thumbTop + thumbHeight)
    {
        repeatDirection = 0;
        setScrollPosition (scrollPosition + 1);
        startTimer (200);
    }
}

void ProgramList::timerCallback()
{
    // Each tick repeats the press's one-row step until mouseUp stops the timer.
    setScrollPosition (repeatDirection == 1 ? scrollPosition - 1 : scrollPosition + 1);
}

void ProgramList::mouseUp (const juce::MouseEvent&)
{
    stopTimer();
}

void ProgramList::dragBelowList()
{
    // The default moves only the view; scrollPosition and the thumb stay where they are.
    setFirstVisibleRow (juce::jmin (firstVisibleRow + 1, getRowCount() - 1));
}

void ProgramList::mouseDrag (const juce::MouseEvent& e)
{
    const int y = e.getPosition().y;

    if (thumbDrag)
    {
        const int travel = rowHeight * getVisibleRows() - thumbHeight;

        if (travel <= 0)
            return;

        rowsPerPixel = (float) (getRowCount() - getVisibleRows()) / (float) travel;
        // Example with travel 297 and 0.397 rows per pixel: y 321 gives t 298, past the travel,
        // which maps to about 118, the last page.
        int t = juce::jmax (0, y - thumbHeight + 20);

        if (t > travel)
            t = travel + 1;

        setScrollPosition ((int) ((float) t * rowsPerPixel));
        return;
    }

    if (! rowDrag)
        return;

    // Dragging rows beyond the bottom or top steps the view one row per drag event; a drag inside
    // the list returns without a repaint.
    if (y > getHeight())
        dragBelowList();
    else if (y < 0 && firstVisibleRow > 0)
        setFirstVisibleRow (firstVisibleRow - 1);
    else
        return;

    requestRepaint();
}

void ProgramList::mouseDoubleClick (const juce::MouseEvent&)
{
    doubleClicked();
}

void ProgramList::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! canScroll())
        return;

    // Each wheel event moves exactly one row, whatever its size; a negative deltaY moves down.
    if (wheel.deltaY < 0.0f)
        setScrollPosition (scrollPosition + 1);
    else if (wheel.deltaY > 0.0f)
        setScrollPosition (scrollPosition - 1);
}
