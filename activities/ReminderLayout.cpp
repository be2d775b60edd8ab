/*
 * Pure arithmetic behind the reminder pop-ups: the size of their grid, the corner of a slot, and
 * one step of growing or fading, all from the header's constants.
 */
#include "activities/ReminderLayout.h"

#include <algorithm>

TReminderGrid ReminderGrid(int maximizedWidth, int maximizedHeight)
{
    return {std::max(1, maximizedWidth / ReminderWidth),
            std::max(1, maximizedHeight / ReminderHeight)};
}

TReminderPlace ReminderPlace(int slot, int maximizedWidth, int maximizedHeight)
{
    const TReminderGrid grid = ReminderGrid(maximizedWidth, maximizedHeight);
    const int place = std::max(0, slot) % (grid.columns * grid.rows);
    // The column is place / rows and the row is place % rows. On 1024×768 that gives 4×3 places,
    // and slot 4 gets left 574 and bottom 558.
    return {maximizedWidth - (place / grid.rows + 1) * ReminderWidth - ReminderMargin,
            maximizedHeight - (place % grid.rows) * ReminderHeight - ReminderMargin};
}

int ReminderGrownHeight(int height)
{
    return std::min(ReminderHeight, height + std::max(1, ReminderGrowStep));
}

int ReminderFadedAlpha(int alpha)
{
    return alpha - ReminderFadeStep;
}
