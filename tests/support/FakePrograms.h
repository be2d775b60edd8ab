#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Shell scripts that stand in for outside programs: their folder comes first on
// PATH while the object lives. A stalled one never answers, the way a program
// waiting on a silent peer behaves.
class FakePrograms
{
public:
    FakePrograms();
    ~FakePrograms();

    // The script's body after "#!/bin/sh".
    void add(const QString &name, const QByteArray &body);
    void addStalled(const QString &name);
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};
