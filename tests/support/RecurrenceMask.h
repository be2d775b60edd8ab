#pragma once

#include <QString>

#include <initializer_list>

// A recurrence mask of this length with "1" at the given 1-based positions.
inline QString maskOf(int length, std::initializer_list<int> positions)
{
    QString mask(length, QLatin1Char('0'));
    for (int position : positions)
        mask[position - 1] = QLatin1Char('1');
    return mask;
}
