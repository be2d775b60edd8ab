#pragma once

#include <functional>

class QComboBox;
class QWidget;

// Fills the data-source combo: "我自己的商务数据" without data, then one entry per
// registered client with its share path as data. Returns the clients added.
int LoadClientDataSources(QComboBox *combo);

// The registration, the client manager, the contact import and the upgrade of the
// earlier generation's data as main commands, their windows made on first use with
// the owner as parent, and the import and export wizards' commands. reopenOwnData
// runs after the own Database folder was shared, so that its connections take the
// rollback journal.
void RegisterExchangeCommands(QWidget *owner, std::function<void()> reopenOwnData);
