/*
 * Matches items by the pinyin initials of their GB2312 characters. GetPinyinInitial maps a
 * two-byte code to a letter through the ordered range table. PinyinMatchIndexes compares each
 * typed key with an item's code page 936 bytes, two at a time. IncrementalSearchKey applies this
 * to a combo on each key press, moving the matches to the top and selecting one.
 * TPinyinComboSearch feeds the key presses of the combo, its line edit and its list into
 * IncrementalSearchKey and swallows the letters it uses.
 */
#include "common/PinyinSearch.h"

#include "platform/GbkText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>

namespace {

struct InitialRange
{
    quint16 to;
    char letter;
};

// Upper bounds of the level-1 ranges, which GB2312 orders by pinyin; the first
// range starts at B0A1. There are no I, U and V.
constexpr quint16 FirstLevelStart = 0xB0A1;
constexpr InitialRange Ranges[] = {
    {0xB0C4, 'A'}, {0xB2C0, 'B'}, {0xB4ED, 'C'}, {0xB6E9, 'D'}, {0xB7A1, 'E'}, {0xB8C0, 'F'},
    {0xB9FD, 'G'}, {0xBBF6, 'H'}, {0xBFA5, 'J'}, {0xC0AB, 'K'}, {0xC2E7, 'L'}, {0xC4C2, 'M'},
    {0xC5B5, 'N'}, {0xC5BD, 'O'}, {0xC6D9, 'P'}, {0xC8BA, 'Q'}, {0xC8F5, 'R'}, {0xCBF9, 'S'},
    {0xCDD9, 'T'}, {0xCEF3, 'W'}, {0xD1B8, 'X'}, {0xD4D0, 'Y'}, {0xD7F9, 'Z'},
};

} // namespace

char GetPinyinInitial(const QByteArray &char2)
{
    if (char2.size() < 2)
        return 0;
    // The first byte is the high byte: bytes 0xB0 and 0xA1 make the code 0xB0A1.
    const quint16 code = quint16(quint8(char2.at(0)) << 8 | quint8(char2.at(1)));
    if (code < FirstLevelStart)
        return 0;
    // The ranges are ascending, so the first upper bound at or above the code gives the letter; a
    // code past the last bound gets 0.
    for (const InitialRange &range : Ranges) {
        if (code <= range.to)
            return range.letter;
    }
    return 0;
}

QList<int> PinyinMatchIndexes(const QStringList &items, const QString &keys)
{
    QList<int> matches;
    for (int i = 0; i < items.size(); ++i) {
        const QByteArray bytes = GbkText::encode(items.at(i));
        bool all = true;
        // With no keys, all stays true, so every item matches.
        for (int j = 0; j < keys.size() && all; ++j) {
            const QChar key = keys.at(j);
            if (key == QLatin1Char('?'))
                continue;
            // A unit past the end reads as no character, so it matches no letter.
            const char initial = GetPinyinInitial(bytes.mid(qsizetype(j) * 2, 2));
            // Letters match in either case; any other key, a digit say, never equals an initial
            // and rules the item out.
            all = initial != 0 && key.toUpper() == QLatin1Char(initial);
        }
        if (all)
            matches.append(i);
    }
    return matches;
}

QString FindPinyinMatches(const QStringList &items, const QString &keys)
{
    QStringList result;
    for (int index : PinyinMatchIndexes(items, keys))
        result.append(items.at(index));
    return result.join(QLatin1Char('\r'));
}

namespace {

// Moves an entry with everything kept with it.
void moveEntry(QComboBox *combo, int from, int to)
{
    if (from == to)
        return;
    // A standard model moves the whole row with all its roles; other models carry over only the
    // text, data and icon.
    if (auto *model = qobject_cast<QStandardItemModel *>(combo->model())) {
        const QList<QStandardItem *> row = model->takeRow(from);
        model->insertRow(to, row);
        return;
    }
    const QString text = combo->itemText(from);
    const QVariant data = combo->itemData(from);
    const QIcon icon = combo->itemIcon(from);
    combo->removeItem(from);
    combo->insertItem(to, icon, text, data);
}

} // namespace

void IncrementalSearchKey(QComboBox *combo, QString &typed, QChar &key)
{
    if (!combo)
        return;
    // Backspace, Return and digits leave typed alone and are left for the combo to handle.
    if (key == QChar(8) || key == QChar(13) || (key >= QLatin1Char('0') && key <= QLatin1Char('9')))
        return;
    // Opens the list of a visible combo so the matches show as they are reordered.
    if (!combo->view()->isVisible() && combo->isVisible())
        combo->showPopup();

    typed.append(key);
    QStringList items;
    items.reserve(combo->count());
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    const QList<int> matches = PinyinMatchIndexes(items, typed);

    // Cleared first, so when nothing matches no entry is selected and typed is reset below.
    combo->setCurrentIndex(-1);
    if (matches.size() == 1) {
        combo->setCurrentIndex(matches.first());
    } else if (matches.size() > 1) {
        // Matches are in ascending order: moving one up leaves the later ones in place.
        for (int place = 0; place < matches.size(); ++place)
            moveEntry(combo, matches.at(place), place);
        // E.g. matches 2 and 5: row 2 moves to 0, shifting only rows 0 and 1 down; row 5 is
        // untouched and moves to 1; row 0 is then selected.
        combo->setCurrentIndex(0);
    }
    // With no match, typed is cleared, so the next key starts a new search.
    if (combo->currentIndex() < 0)
        typed.clear();
    else if (combo->view()->isVisible())
        combo->view()->setCurrentIndex(combo->model()->index(combo->currentIndex(), 0));

    // Only ASCII letters are swallowed; "?" and other printable keys are typed and still reach the
    // combo.
    if ((key >= QLatin1Char('A') && key <= QLatin1Char('Z')) ||
        (key >= QLatin1Char('a') && key <= QLatin1Char('z')))
        key = QChar(0);
}

TPinyinComboSearch::TPinyinComboSearch(QComboBox *combo)
    : QObject(combo)
    , m_combo(combo)
{
    // Filters the combo, its line edit when it is editable, and its list view, so keys reach the
    // search whether or not the list is open.
    combo->installEventFilter(this);
    if (combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
    combo->view()->installEventFilter(this);
}

bool TPinyinComboSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        const QString text = keyEvent->text();
        QChar key;
        // Backspace and Return become the codes that IncrementalSearchKey ignores; a key without
        // exactly one printable character is not passed on.
        if (keyEvent->key() == Qt::Key_Backspace)
            key = QChar(8);
        else if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)
            key = QChar(13);
        else if (text.size() == 1 && text.at(0).isPrint())
            key = text.at(0);
        if (!key.isNull()) {
            IncrementalSearchKey(m_combo, m_typed, key);
            // A nulled key is a letter the search used; returning true keeps the combo from acting
            // on it as well.
            if (key.isNull())
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
