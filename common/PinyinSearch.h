#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;

// The capital pinyin initial of a GB2312 level-1 character given as its code
// page 936 bytes (the first two are used); 0 for anything else.
char GetPinyinInitial(const QByteArray &char2);

// Indexes of the items whose two-byte units match the keys: key j against the
// item's bytes 2j-1 and 2j (single-byte characters are not skipped); "?" matches
// any unit, also one past the end; a letter key its pinyin initial.
QList<int> PinyinMatchIndexes(const QStringList &items, const QString &keys);
// The matching items in item order, joined by a carriage return.
QString FindPinyinMatches(const QStringList &items, const QString &keys);

// The key-press step of a combo's pinyin search. typed holds the keys typed so
// far; key is set to 0 when the combo must not see it (letters).
void IncrementalSearchKey(QComboBox *combo, QString &typed, QChar &key);

// Runs IncrementalSearchKey for the key presses of one combo (and of its open
// list) and keeps that combo's typed keys for the combo's lifetime.
class TPinyinComboSearch : public QObject
{
    Q_OBJECT
public:
    explicit TPinyinComboSearch(QComboBox *combo);
    QString typed() const { return m_typed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_combo;
    QString m_typed;
};
