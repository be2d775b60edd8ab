#pragma once

#include <QString>
#include <QStringList>

// The record save functions. The list's names are the columns to write, its values
// their texts ("<NULL>" for an empty text); each value is converted to its column's
// kind, and a text the column cannot take fails the save. An ID below 0 asks for a
// new row: on success it holds the new ID, on failure -1. An update of a row that
// no longer exists fails. Each save runs in one transaction: all or nothing.

bool SaveCustomer(int &id, QStringList &list);
bool SaveCorrMan(int &id, QStringList &list);
bool SaveProject(int &id, QStringList &list);
bool SaveContract(int &id, QStringList &list);
bool SaveAttachment(int &id, QStringList &list);
bool SaveTemplate(int &id, QStringList &list);
bool SavePrintLetterStyle(int &id, QStringList &list);
bool SaveTableRecord(int &id, QStringList &list, const QString &table);
bool SaveTemplateClass(int &id, QStringList &list);
bool SaveTemplateRow(int &id, QStringList &list);
bool SaveActionMethod(int &id, QStringList &list);
bool SaveProduct(int &id, QStringList &list);
bool SaveContractProduct(QStringList &list);

bool DeleteTemplateClass(int id);
bool DeleteTemplateRow(int id);
