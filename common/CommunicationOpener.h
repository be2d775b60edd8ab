#pragma once

#include <QStringList>

#include <functional>

class QWidget;

// Opens the communication centre for the record lists below the communication
// area, which cannot know its window. The communication area registers the
// opener at start-up; without one nothing opens.
namespace CommunicationOpener {
// Runs the centre modally on a channel page (0 e-mail, 1 short message, 2 fax)
// with these customers and contacts (decimal IDs) as its first recipients.
using Opener = std::function<void(const QStringList &customerIDs, const QStringList &corrManIDs,
                                  int channel, QWidget *parent)>;

void setOpener(Opener opener);
bool open(const QStringList &customerIDs, const QStringList &corrManIDs, int channel,
          QWidget *parent);
} // namespace CommunicationOpener
