#pragma once

#include "data/SharedTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>

// Placeholders ("<%" key "%>") in message texts, the placeholder table of
// Template.ini, and the template folders and rows of the database.

enum TTemplateFieldKind : std::uint8_t { tfkCustomer = 0, tfkCorrMan = 1, tfkDateTime = 2 };

// One entry of the section Definition of Template.ini.
struct TTemplateFieldDef
{
    TTemplateFieldKind Kind = tfkDateTime;
    QString Name;       // the key; for a date/time format its quoted form
    QString Definition; // the select-list expression of a customer or contact field
    QString Value;      // the text for the current recipient
};

// One template folder (a row of ActionTClass).
struct TTemplateClass
{
    int ID = -1;
    QString Name;
    std::uint8_t Type = mcEmail; // TMessageChannel
    QDateTime CreatedTime;
    QDateTime UpdatedTime;
};

// One template (a row of Vastrel).
struct TVastrel
{
    int ID = -1;
    QString Name;
    int ClassID = -1;
    QString Path;
    QString Remark;
    QDateTime CreatedTime;
    QDateTime UpdatedTime;
};

using TTemplateFieldDefs = QList<TTemplateFieldDef>;

// The definition list is the calling thread's own: it lives from
// LoadTemplateFieldDefs to FreeTemplateFieldDefs.
void LoadTemplateFieldDefs();
void FreeTemplateFieldDefs();
// Sets Value of every definition for the recipient; nullptr when no list is loaded.
TTemplateFieldDefs *ResolveTemplateFields(TRecipientKind kind, int id);
// The text with every placeholder of Template.ini filled for the recipient, the
// definitions in their order on the running text; Template.ini as it is at the call.
QString FillTemplate(TRecipientKind kind, int id, const QString &text);
// The format with every run of literal characters enclosed in double quotes.
QString QuoteDateFormatLiterals(const QString &format);

// A definition goes into a statement only when it is one scalar expression: no
// ';', no comment, balanced parentheses, closed quotes, and no SELECT or VALUES
// (no sub-select can reach other tables). Template.ini is configuration, not code.
bool IsSelectListExpression(const QString &definition);

// Append the folders (by type, then name) and the templates (by folder, then name).
bool LoadTemplateClasses(QList<TTemplateClass> &list);
bool LoadTemplateRows(QList<TVastrel> &list);
