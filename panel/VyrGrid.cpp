/*
 * Shows a scrolling list of stored programs from the MidiCntrState banks. fillItems builds two
 * parallel arrays, itemSlots and itemBanks, with one entry per list position. They come from one
 * bank's sixteen slots or from every user-bank program whose category byte matches; programByte
 * reads a record byte for a list position and gives 0 for anything missing. Painting copies names
 * and flag bytes under the device lock, draws rows from firstVisible, then draws the scroll bar.
 * Presses select and notify GridListener through gridAction with code set first; bar drags and the
 * wheel go through setScrollPosition, which drops a repeated request.
 */
#include "panel/VyrGrid.h"
#include "panel/SkinArt.h"
#include "core/Bank_Program.h"
#include "core/ValueTexts.h"
#include "devicelink/MidiCntrState.h"

#include <vector>

namespace
{
// Record offset of a program's category, used both to filter the list and to show the category.
constexpr int categoryByte = 215;
constexpr int userBanks = 16;
constexpr int slotsPerBank = 16;
}

VyrGrid::VyrGrid (MidiCntrState* state) : midiState (state)
{
    setWantsKeyboardFocus (true);
    rowImage = SkinArt::load ("grid_row_png");
    thumbImage = SkinArt::load ("grid_thumb_png");

    // The arrays start as bank 0's sixteen slots; itemCount is set separately by setStandardLayout
    // or fillItems.
    for (int i = 0; i < slotsPerBank; ++i)
    {
        itemSlots.add (i);
        itemBanks.add (0);
    }
}

VyrGrid::~VyrGrid()
{
    // Deletes every child component added to the grid, so owners must not delete those themselves.
    deleteAllChildren();
}

void VyrGrid::setColumnWidths (juce::Array<int>& widths)
{
    // Takes the caller's widths by swap and leaves the caller's array empty; selection and
    // scrolling start over.
    columnWidths.swapWith (widths);
    widths.clear();
    columnCount = columnWidths.size();
    scrollRequested = false;
    selectedItem = -1;
    firstVisible = 0;
    scrollPosition = 0;
}

void VyrGrid::setStandardLayout()
{
    itemCount = 16;
    rowHeight = 46;
    fontSize = 14;
    // Column widths are not touched; columnAt looks only at the first columnCount of them.
    columnCount = 2;
}

void VyrGrid::setStandardColours()
{
    // A zero row colour means no background fill, because paint skips fills whose colour is 0.
    rowColour = 0x00000000;
    selectedRowColour = 0x22038fbe;
    labelColour = nameColour = 0xffd6d6d6;
    selectedLabelColour = selectedNameColour = 0xffffffff;
    selectedCategoryColour = 0xff76d8f8;
}

int VyrGrid::programByte (int index, int offset) const
{
    if (midiState == nullptr)
        return 0;

    auto* bank = midiState->getBank (bankOf (index));

    if (bank == nullptr)
        return 0;

    // The offset is inside the slot's record, so slot 3 reads 3 * recordSize + offset. A failed
    // bound check gives 0, as does a missing state or bank.
    const int at = slotOf (index) * Bank_Program::recordSize + offset;

    if (offset < 0 || offset >= Bank_Program::recordSize || at < 0 || at >= bank->data.size())
        return 0;

    return (int) (uint8_t) bank->data.getUnchecked (at);
}

void VyrGrid::fillItems (int mode, int arg)
{
    fillMode = mode;
    fillArg = arg;
    // A new list starts afresh: the previous list's last request must not swallow the next one.
    scrollRequested = false;
    selectedItem = -1;
    firstVisible = 0;
    scrollPosition = 0;
    itemSlots.clearQuick();
    itemBanks.clearQuick();

    // Any mode other than these two leaves the list empty.
    if (mode == fillBank)
    {
        // Only a real bank gives items: a bank index from a stale owner must not read outside.
        if (arg >= 0 && arg < 32)
            for (int s = 0; s < slotsPerBank; ++s)
            {
                itemSlots.add (s);
                itemBanks.add (arg);
            }
    }
    else if (mode == fillCategory)
    {
        // Scans all 256 user-bank programs, appending each one and removing it again when its
        // category differs. With arg 0, programs of a missing bank also stay, since programByte
        // gives 0 for them.
        for (int b = 0; b < userBanks; ++b)
            for (int s = 0; s < slotsPerBank; ++s)
            {
                itemSlots.add (s);
                itemBanks.add (b);

                if (programByte (itemSlots.size() - 1, categoryByte) != arg)
                {
                    itemSlots.removeLast();
                    itemBanks.removeLast();
                }
            }
    }

    // selectedSlot and selectedBank keep the previous list's values until the next selection.
    itemCount = itemSlots.size();
    repaint();
}

int VyrGrid::wholeRows() const noexcept
{
    // Partial rows do not count: height 200 with rowHeight 46 gives 4, and a zero rowHeight gives
    // 0.
    return rowHeight > 0 ? height / rowHeight : 0;
}

int VyrGrid::clampFirst (int value) const noexcept
{
    const int n = itemCount;
    // Gives the highest first row that still fills the view, never past the last item: 20 items
    // and 4 rows allow 0-16, and 3 items with 4 rows give 0.
    return juce::jmax (0, juce::jmin (value, n - 1, n - wholeRows()));
}

// Listeners read code from the grid, so callers set it before calling this.
void VyrGrid::tellListeners()
{
    listeners.call ([this] (GridListener& l) { l.gridAction (this); });
}

void VyrGrid::selectItem (int index)
{
    // An out-of-range index is ignored without notice.
    if (index < 0 || index >= itemCount)
        return;

    selectedItem = index;
    selectedSlot = slotOf (index);
    selectedBank = bankOf (index);
    code = GridItemSelected;
    tellListeners();
    repaint();
}

void VyrGrid::setSelectedItem (int index)
{
    // Selects without notifying or repainting; a negative index clears the selection and keeps the
    // scroll.
    selectedItem = index;

    if (index >= 0)
        firstVisible = clampFirst (index);
}

void VyrGrid::setScrollPosition (int value)
{
    // Compares the raw request, not the clamped position. At the bottom of 20 items with 4 rows
    // the position is 16 and each further wheel-down asks for 17; from the second such request on
    // it returns here without repainting.
    if (scrollRequested && value == lastScrollRequest)
        return;

    scrollRequested = true;
    lastScrollRequest = value;
    // scrollPosition stays within 0..itemCount - rows, and firstVisible follows it.
    scrollPosition = juce::jmax (0, juce::jmin (value, itemCount - wholeRows()));
    firstVisible = clampFirst (scrollPosition);
    repaint();
}

juce::String VyrGrid::itemLabel (int index) const
{
    // Bank short name and one-based two-digit slot: slot index 4 shows as "05".
    return formatBankShortName (bankOf (index)) + ": " + juce::String (slotOf (index) + 1).paddedLeft ('0', 2);
}

int VyrGrid::columnAt (int x) const noexcept
{
    int left = 0;

    for (int i = 0; i < columnCount; ++i)
    {
        const int w = columnWidths[i];

        // Ends are excluded: with widths 100 and 80, x 50 is column 0 and x 150 is column 1, while
        // x 0, 100 and 180 give columnCount, meaning none.
        if (x > left && x < left + w)
            return i;

        left += w;
    }

    return columnCount;
}

float VyrGrid::computeItemsPerPixel() const noexcept
{
    // A grid no taller than the thumb has no travel: it scrolls by the wheel only.
    const int travel = height - thumbHeight;
    // With 180 pixels of travel, 40 items and 4 rows, 36 / 180 gives 0.2 items per pixel.
    return travel > 0 ? (float) (itemCount - wholeRows()) / (float) travel : 0.0f;
}

void VyrGrid::resized()
{
    // Cached for the paint and mouse code, which read these rather than the component's size.
    width = getWidth();
    height = getHeight();
}

void VyrGrid::paint (juce::Graphics& g)
{
    const int rows = wholeRows();
    const int listWidth = width - scrollBarWidth - 15;

    if (rowImage.isValid() && listWidth > 0)
    {
        // The colour's alpha sets how opaque the row image draws, here about a quarter.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));

        // Every whole row gets a background, including rows below the last item.
        for (int i = 0; i < rows; ++i)
            g.drawImage (rowImage, 0, i * rowHeight, listWidth, rowHeight, 0, 0, rowImage.getWidth(), rowImage.getHeight());
    }

    paintItems (g);
    paintScrollBar (g);
}

void VyrGrid::paintItems (juce::Graphics& g)
{
    const int rows = juce::jmin (itemCount, wholeRows());
    const int listWidth = width - scrollBarWidth - 15;
    // A juce::Array gives 0 for an index past its end, so missing widths count as 0. This width
    // bounds the fill of unselected rows.
    const int fixedWidth = columnWidths[0] + columnWidths[1] + columnWidths[2] + 4;

    auto text = [&g] (const juce::String& s, int x, int baseline, bool bold, float size, juce::uint32 colour)
    {
        g.setColour (juce::Colour (colour));
        g.setFont (juce::Font ("Arial", size, bold ? juce::Font::bold : juce::Font::plain));
        g.drawSingleLineText (s, x, baseline, juce::Justification::left);
    };

    // What the rows show, read under the device lock: the MIDI thread stores received
    // programs into the same banks. Drawn outside it.
    struct Row
    {
        juce::String name;
        int category = 0;
        bool arp = false, uni = false, fx = false, rev = false;
    };

    // One entry per shown row, so drawing can happen after the lock is released.
    std::vector<Row> shown ((size_t) juce::jmax (0, rows));

    if (midiState != nullptr && rows > 0)
    {
        const juce::ScopedLock sl (midiState->deviceLock);

        for (int i = 0; i < rows; ++i)
        {
            const int f = firstVisible + i;
            auto& row = shown[(size_t) i];

            if (auto* bank = midiState->getBank (bankOf (f)))
                row.name = bank->getProgramName (slotOf (f));

            // Flags are nonzero record bytes at offsets 218, 35, 45 and 54; the category byte is
            // shown by name.
            row.category = programByte (f, categoryByte);
            row.arp = programByte (f, 218) != 0;
            row.uni = programByte (f, 35) != 0;
            row.fx = programByte (f, 45) != 0;
            row.rev = programByte (f, 54) != 0;
        }
    }

    for (int i = 0; i < rows; ++i)
    {
        const int f = firstVisible + i;
        const int y = i * rowHeight;
        // Row 2 with rowHeight 46 and fontSize 14 has y 92, the label baseline at 110 and the name
        // at 128.
        const int b = y + fontSize + 4;
        const float size = (float) fontSize;
        const auto& row = shown[(size_t) i];
        const auto& name = row.name;
        const auto category = categoryName (row.category);

        if (f == selectedItem)
        {
            if (selectedRowColour != 0)
            {
                g.setColour (juce::Colour (selectedRowColour));
                // The selected row's fill spans the list width plus 3 pixels below; an unselected
                // row's fill covers only the first three columns.
                g.fillRect (0, y, listWidth, rowHeight + 3);
            }

            text (itemLabel (f), 7, b, true, size, selectedLabelColour);
            text (name, 7, b + 18, true, size + 2.0f, selectedNameColour);
            text (category, 200, b + 18, false, size, selectedCategoryColour);
        }
        else
        {
            if (rowColour != 0)
            {
                g.setColour (juce::Colour (rowColour));
                g.fillRect (0, y, fixedWidth, rowHeight - 1);
            }

            text (itemLabel (f), 7, b, false, size, labelColour);
            text (name, 7, b + 18, true, size + 2.0f, nameColour);
            text (category, 200, b + 18, false, size, 0xff94befe);
        }

        const float flagSize = size - 2.0f;
        // A flag that is off draws an empty string, so the other flags keep their positions.
        text (row.arp ? "Arp" : "", 190, b, false, flagSize, 0xffe18324);
        text (row.uni ? "Uni" : "", 210, b, false, flagSize, 0xff9b41ed);
        text (row.fx ? "Fx" : "", 230, b, false, flagSize, 0xffd7c068);
        text (row.rev ? "Rev" : "", 250, b, false, flagSize, 0xff6f9ad0);
    }
}

void VyrGrid::paintScrollBar (juce::Graphics& g)
{
    const int rows = wholeRows();
    const int s = scrollBarWidth;
    // Stored for later use; scrollFromPointer recomputes it anyway.
    itemsPerPixel = computeItemsPerPixel();

    if (rowColour != 0)
    {
        g.setColour (juce::Colour (rowColour));
        g.fillRect (width - s, 0, s - 2, rows * rowHeight);
    }

    // When every item fits there is nothing to scroll, so the track and thumb are left out.
    if (itemCount * rowHeight <= rows * rowHeight)
        return;

    const juce::Rectangle<float> track ((float) (width - s), 0.0f, (float) (s - 2), (float) (rows * rowHeight));
    g.setColour (juce::Colour (0xff1f2224));
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (juce::Colour (0x55808040));
    g.drawRoundedRectangle (track, 2.0f, 1.0f);

    // Without travel (a grid no taller than the thumb) the thumb stays at the top.
    const int thumbY = itemsPerPixel > 0.0f ? (int) ((float) scrollPosition / itemsPerPixel) : 0;

    // At 0.2 items per pixel a scroll position of 10 puts the thumb at y 50; the alpha 0xcc draws
    // it at about 80 percent opacity.
    if (thumbImage.isValid())
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
        g.drawImage (thumbImage, width - s + s / 18, thumbY, s, thumbHeight,
                     0, 0, juce::jmin (18, thumbImage.getWidth()), juce::jmin (31, thumbImage.getHeight()));
    }
}

void VyrGrid::mouseDown (const juce::MouseEvent& e)
{
    const int x = e.x, y = e.y;

    // Focus lets the owner see the arrow keys; a grid not on screen has none to take.
    if (isShowing())
        grabKeyboardFocus();

    // Both drag modes reset on each press, and whichever one is set decides what mouseDrag does.
    listDragging = false;
    barDragging = false;

    if (x > 0 && x < width - scrollBarWidth)
    {
        listDragging = true;

        if (itemCount > 0 && rowHeight > 0)
        {
            // The row comes from y plus the first visible item: y 100, rowHeight 46 and
            // firstVisible 3 give item 5. A press below the last item selects the last one.
            const int item = juce::jlimit (0, itemCount - 1, y / rowHeight + firstVisible);
            selectedItem = item;
            selectedSlot = slotOf (item);
            selectedBank = bankOf (item);
            code = GridItemSelected;
            tellListeners();
            repaint();
        }

        repaint();

        // A right press notifies twice, first for the selection and then for the menu request;
        // over column 2 it asks for the category menu.
        if (e.mods.isRightButtonDown())
        {
            code = columnAt (x) == 2 ? GridCategoryMenu : GridItemMenu;
            tellListeners();
        }
    }
    else if (x > width - scrollBarWidth)
    {
        // Pressing the bar only starts a drag; the scroll moves on the first drag event.
        barDragging = true;
    }
}

void VyrGrid::scrollFromPointer (int y)
{
    itemsPerPixel = computeItemsPerPixel();

    // The pointer stands for the thumb's bottom edge: a y less than thumbHeight gives 0, and a y
    // past the travel gives travel + 1.
    int p = juce::jmax (0, y - thumbHeight);

    if (p > height - thumbHeight)
        p = height - thumbHeight + 1;

    // Truncated here, then setScrollPosition clamps it to the list.
    setScrollPosition ((int) ((float) p * itemsPerPixel));
}

void VyrGrid::mouseDrag (const juce::MouseEvent& e)
{
    if (barDragging)
        scrollFromPointer (e.y);

    if (listDragging)
    {
        // A list drag past the bottom edge moves the first row on by one per drag event, and past
        // the top back by one; scrollPosition is left as it is.
        if (e.y > height)
            firstVisible = clampFirst (firstVisible + 1);
        else if (e.y < 0 && firstVisible > 0)
            firstVisible = clampFirst (firstVisible - 1);
    }
}

void VyrGrid::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Wheel up scrolls toward the top, one item per event; a zero delta asks for the current
    // position again.
    const int step = wheel.deltaY > 0.0f ? -1 : (wheel.deltaY < 0.0f ? 1 : 0);

    // Events above the grid are ignored.
    if (e.y >= 0)
        setScrollPosition (scrollPosition + step);
}
