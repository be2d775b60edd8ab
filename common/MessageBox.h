#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

// Every message box of the program goes through here, so that tests can answer
// boxes without showing them (see setNextAnswer and setHeadless).
namespace MessageBox {

enum class Icon { None, Information, Question, Warning, Critical };

struct Shown
{
    Icon icon = Icon::None;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// Shows a modal box over the active window and returns the button pressed
// (the escape button, or the only button, when the box is closed otherwise).
QMessageBox::StandardButton show(Icon icon, const QString &caption, const QString &text,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                 QWidget *parent = nullptr);

// Makes the box at least as wide as its caption and the title bar's buttons, so
// that a short message does not cut its caption (within the screen's width).
void widenToCaption(QMessageBox *box);
// Keeps the box within the screen's available height: a text too tall for it
// shows, with the same words, in a read-only field that scrolls.
void fitToScreen(QMessageBox *box);

// Test seam. The next box returns this answer without being shown.
void setNextAnswer(QMessageBox::StandardButton answer);
// Test seam. No box is ever shown: each returns the next answer if one is set,
// else its default button (OK, else Yes), and is kept in shown().
void setHeadless(bool headless);
const QList<Shown> &shown();
void clearShown();

} // namespace MessageBox

// Information box: application title as caption, information icon, OK.
void ShowInfo(const QString &text);
// Plain OK box with the application title as caption and no icon.
void ShowPlainMessage(const QString &text);
// The standard error box for an error that reached the user interface.
void ShowErrorMessage(const QString &text);
// Yes/No question; only Yes proceeds. The caption is the application title unless given.
bool AskYesNo(const QString &text, const QString &caption = {});
