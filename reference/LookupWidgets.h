#pragma once

#include <QPushButton>
#include <QString>

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;

// Small builders of the lookup windows' forms.

// An editable name combo: typed texts are resolved, never added as items.
QComboBox *NewLookupCombo(const QString &objectName);
QLineEdit *NewReadOnlyEdit(const QString &objectName);
// The label (its mnemonic bound to the field) and the field, side by side.
void AddLabelled(QBoxLayout *layout, const QString &label, QWidget *field);
// The label and the field in the grid's column pair.
void AddFormRow(QGridLayout *layout, int row, int pair, const QString &label, QWidget *field);

QPushButton *NewButton(const QString &objectName, const QString &text);
template <typename Receiver>
QPushButton *NewFindButton(const QString &objectName, Receiver *receiver,
                           void (Receiver::*clicked)())
{
    QPushButton *button = NewButton(objectName, QStringLiteral("查找"));
    QObject::connect(button, &QPushButton::clicked, receiver, clicked);
    return button;
}
