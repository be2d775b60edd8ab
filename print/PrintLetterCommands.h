#pragma once

class QWidget;

// The commands that the envelope list and the preview share.
// The options dialog on its envelope page.
void OpenEnvelopeSettings();
void ShowPrintLetterHelp(QWidget *owner);
// A new message to the support address in the user's mail program.
void OpenPrintLetterSupport();
void ShowPrintLetterAbout();
