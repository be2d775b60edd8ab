#pragma once

#include "data/QueryFunctions.h"

class QComboBox;

// Lets the data functions' fillers append to a combo box: text shown, ID as item data.
ItemAppender comboAppender(QComboBox *combo);
// The ID kept with the current item, or -1 when nothing is selected.
int comboCurrentID(const QComboBox *combo);
