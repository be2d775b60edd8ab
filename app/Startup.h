#pragma once

#include <QString>

// Telmar's start-up: title and help file, the single running copy, the data
// modules, the login, the splash while the windows of the run are made, then
// the event loop. Needs a QApplication; returns the program's exit code.
int RunTelmar();

// The message a second copy shows before it ends.
inline const QString SecondCopyMessage =
    QStringLiteral("本计算机系统上已经启动本程序的一个副本，不允许同时启动本程序的两个副本。请首先"
                   "关闭这个副本才可以重新启动这个程序，"
                   "请单击“确定”或者“OK”按钮，退出本次启动的程序！");

// Registers every area's main commands, pickers and openers, and the program's
// own, on frmMain: once per run (tests call it to check the menus' commands).
// RegisteredHandlers::clearAll at tear-down removes them all.
void RegisterCommands();

// Called by the main window's first showing: advances the splash bar by the step,
// or, with a negative step, fills it and frees the splash window.
void FinishSplash(int step);
