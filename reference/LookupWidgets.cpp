/*
 * Small factories that make and set up the combos, read-only edits, labels and buttons of the
 * lookup forms. Each widget is created without a parent, so the layout or widget that receives it
 * takes it over.
 */
#include "reference/LookupWidgets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

QComboBox *NewLookupCombo(const QString &objectName)
{
    auto *combo = new QComboBox;
    combo->setObjectName(objectName);
    combo->setEditable(true);
    // NoInsert keeps typed text from becoming an item, so the list holds only loaded names.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumWidth(140);
    combo->setMaxVisibleItems(20);
    return combo;
}

QLineEdit *NewReadOnlyEdit(const QString &objectName)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    return edit;
}

void AddLabelled(QBoxLayout *layout, const QString &label, QWidget *field)
{
    auto *text = new QLabel(label);
    text->setBuddy(field);
    layout->addWidget(text);
    layout->addWidget(field);
}

void AddFormRow(QGridLayout *layout, int row, int pair, const QString &label, QWidget *field)
{
    auto *text = new QLabel(label);
    text->setBuddy(field);
    // Each pair spans two grid columns: pair 1 puts its label in column 2 and its field in column
    // 3.
    layout->addWidget(text, row, pair * 2);
    layout->addWidget(field, row, pair * 2 + 1);
}

QPushButton *NewButton(const QString &objectName, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    // The button is not auto-default, so giving it focus in a dialog does not make it take the
    // Enter key.
    button->setAutoDefault(false);
    return button;
}
