#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QString>

// The one sound file of every reminder, Template/Remind.wav in the program folder.
QString ReminderSoundPath();
// Where the current sound is kept when a new one replaces it: Template/Remind, now
// as Delphi's date serial with its fraction (two changes in a day keep both), .wav.
QString ReminderSoundBackupPath(const QDateTime &now);

// Keeps the current sound under its backup name, then puts a copy of source in its
// place. Each copy is written to a temporary file and renamed into place, so a
// copy that fails leaves the old sound as it was; the error says what failed.
Result ReplaceReminderSound(const QString &source, const QDateTime &now);
