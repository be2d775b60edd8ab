#pragma once

#include "common/ListFormats.h"

class TListView;

// The columns of the activity lists (the list window and the picker) and their
// display formats.
void SetActionListColumns(TListView *listView);
TDataTypes ActionListFormats();
