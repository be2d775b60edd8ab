/*
 * Puts a temporary folder of shell scripts ahead of PATH while the object lives, and restores the
 * saved PATH when it is destroyed.
 */
#include "FakePrograms.h"

#include <QFile>

FakePrograms::FakePrograms()
    : m_path(qgetenv("PATH"))
{
    // Prepending the folder means a script shadows any real program of the same name.
    qputenv("PATH", m_dir.path().toLocal8Bit() + ':' + m_path);
}

FakePrograms::~FakePrograms()
{
    qputenv("PATH", m_path);
}

void FakePrograms::add(const QString &name, const QByteArray &body)
{
    QFile file(m_dir.filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write("#!/bin/sh\n" + body + '\n');
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void FakePrograms::addStalled(const QString &name)
{
    add(name, "exec /bin/sleep 600");
}
