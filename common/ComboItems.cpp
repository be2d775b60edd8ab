#include "ComboItems.h"

#include <QComboBox>

ItemAppender comboAppender(QComboBox *combo)
{
    return [combo](const QString &text, int id) { combo->addItem(text, id); };
}

int comboCurrentID(const QComboBox *combo)
{
    const QVariant data = combo->currentData();
    return data.isValid() ? data.toInt() : -1;
}
