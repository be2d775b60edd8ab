#pragma once

#include <QStringList>

#include <functional>

class QWidget;

// Opens the envelope list for the record lists below the print area, which
// cannot know its window. The print area registers the opener at start-up;
// without one nothing opens.
namespace PrintLetterOpener {
// Runs the envelope list modally with these contacts (decimal IDs) as its first rows.
using Opener = std::function<void(const QStringList &corrManIDs, QWidget *parent)>;

void setOpener(Opener opener);
bool open(const QStringList &corrManIDs, QWidget *parent);
} // namespace PrintLetterOpener
