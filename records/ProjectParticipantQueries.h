#pragma once

#include "data/BoundQuery.h"

#include <QList>
#include <QString>

// The records a project links to on the participant tabs of the project editor,
// one link table each. A link is the pair (project, linked record); deleting
// either side leaves it in place.
enum class TParticipantTab { ImportantCustomer, ImportantCorrMan, Rival, Product };

// The IDs of the records linked to the project.
BoundQuery ParticipantIDQuery(TParticipantTab tab, int projectID);
// One row of the tab by the parameter :ID (the linked record's ID), its columns in
// the tab's order; the first three end with the link's influence description. The
// row comes from the link, so a linked record that is gone shows empty texts.
QString ParticipantRowSQL(TParticipantTab tab, int projectID);

// Links the record to the project. Fails when the pair is already linked.
bool AddParticipant(TParticipantTab tab, int projectID, int linkedID);
// Removes the project's links to exactly these records, in one statement.
bool DeleteParticipants(TParticipantTab tab, int projectID, const QList<int> &linkedIDs);
// Sets the influence description of one link (not for products).
bool SetParticipantRemark(TParticipantTab tab, int projectID, int linkedID, const QString &remark);

QString ParticipantDeleteQuestion(TParticipantTab tab, int count);
// The message for a picked record that the tab lists already.
QString ParticipantExistsMessage(TParticipantTab tab, const QString &name);
