#pragma once

// Where the reminder pop-ups stand: a grid of fixed-size places filled upwards from
// the bottom-right corner of the maximized-window area, column by column leftwards.

inline constexpr int ReminderWidth = 220;
inline constexpr int ReminderHeight = 200;
inline constexpr int ReminderMargin = 10;
inline constexpr int MaxReminders = 1024;
// Both timers of a pop-up.
inline constexpr int ReminderTimerInterval = 100;
// A pop-up grows to full height in 2 s and fades out in 1 s.
inline constexpr int ReminderGrowStep = ReminderHeight / (2000 / ReminderTimerInterval);
inline constexpr int ReminderFadeStep = 255 / (1000 / ReminderTimerInterval);
// Below this alpha a fading pop-up closes.
inline constexpr int ReminderFadeEnd = 10;

struct TReminderGrid
{
    int columns = 1;
    int rows = 1;
};

struct TReminderPlace
{
    int left = 0;
    int bottom = 0;
};

// At least one column and one row, so a screen smaller than a pop-up still has a
// place (the pop-ups there overlap).
TReminderGrid ReminderGrid(int maximizedWidth, int maximizedHeight);
// The place of a slot; slots beyond one screen's worth start again at the first.
TReminderPlace ReminderPlace(int slot, int maximizedWidth, int maximizedHeight);
// The next height while growing, the last step clamped to full height.
int ReminderGrownHeight(int height);
// The next alpha while fading.
int ReminderFadedAlpha(int alpha);
