/*
 * Sets up the table: every entry starts with a zero maximum and no control kind, and setEntry
 * writes all columns of one in-range entry.
 */
#include "ParameterTable.h"

ParameterTable::ParameterTable()
{
    // The atomic column gets no brace initialiser like the other columns, so each entry is stored
    // here.
    for (auto& m : maximum)
        m.store (0.0f, std::memory_order_relaxed);

    controlKind.fill (KindNone);
}

void ParameterTable::setEntry (int index, const juce::String& labelText, const juce::String& longName,
                               int sectionNumber, int groupNumber, int minimumValue, float maximumValue,
                               int left, int top, int w, int h, int kind, int display)
{
    // Indices outside 0 to 1199 are ignored, so nothing at all is written for them.
    if (! isPositiveAndBelow (index))
        return;

    const auto i = (size_t) index;
    label[i] = labelText;
    name[i] = longName;
    section[i] = sectionNumber;
    group[i] = groupNumber;
    minimum[i] = minimumValue;
    maximum[i].store (maximumValue, std::memory_order_relaxed);
    x[i] = left;
    y[i] = top;
    width[i] = w;
    height[i] = h;
    controlKind[i] = kind;
    displayType[i] = display;
}
