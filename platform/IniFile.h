#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A Windows profile file as the system's own files are: GBK, CR LF, sections and
// keys kept in file order, names matched without letter case, backslashes literal.
class IniFile
{
public:
    using Entry = QPair<QString, QString>;

    bool load(const QString &path); // false when the file cannot be read
    bool save(const QString &path) const;

    QStringList sections() const;
    QList<Entry> entries(const QString &section) const;
    QString value(const QString &section, const QString &key, const QString &fallback = {}) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    void removeKey(const QString &section, const QString &key);
    void removeSection(const QString &section);

    void parse(const QString &text);
    QString toText() const;

private:
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };
    Section *find(const QString &section);
    const Section *find(const QString &section) const;

    QList<Section> m_sections;
};
