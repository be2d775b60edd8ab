#pragma once

class QPaintDevice;
class QWidget;

// What the main window's Save, Refresh and Print do to the active child window.
// The record editors and record lists implement it; any other child is printed as
// its picture and has nothing to save or refresh.
class TRecordWindow
{
public:
    virtual ~TRecordWindow() = default;

    // Saves the record shown. False when there is nothing to save or the save
    // failed; a failure has been shown to the user and the window is unchanged.
    virtual bool saveRecord() = 0;
    // Shows the stored data again.
    virtual void refreshRecord() = 0;
    // Prints the window on the page; false when nothing could be printed.
    virtual bool printRecord(QPaintDevice *page) = 0;
};

// Prints the window's current picture on one page, as large as fits, proportions kept.
bool PrintWindowImage(QWidget *window, QPaintDevice *page);
