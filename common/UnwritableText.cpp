#include "common/UnwritableText.h"

#include "common/MessageBox.h"
#include "common/ProductInfo.h"
#include "platform/GbkText.h"

namespace {

// Whether a character shows as something of its own: format characters (U+200B),
// controls, lone surrogates, unassigned and private-use code points, marks that sit
// on another character, blanks and the Hangul fillers show as nothing.
bool showsItself(char32_t code)
{
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return code != 0x115F && code != 0x1160 && code != 0x3164 && code != 0xFFA0;
    }
}

// The character as the question names it: itself, or its code where it would name
// nothing the user can see.
QString characterName(const QString &character)
{
    const char32_t code = character.size() == 2
                              ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                              : character.at(0).unicode();
    if (showsItself(code))
        return character;
    return QStringLiteral("U+") + QString::number(code, 16).toUpper().rightJustified(4, u'0');
}

} // namespace

bool ConfirmUnwritableText(const QString &text, const QString &file, const QString &action,
                           QWidget *parent)
{
    const QStringList characters = GbkText::unencodable(text);
    if (characters.isEmpty())
        return true;
    QStringList names;
    for (const QString &character : characters)
        names.append(characterName(character));
    const QString question = QStringLiteral("以下字符无法保存在") + file +
                             QStringLiteral("中，将被替换为“?”：") + names.join(QLatin1Char(' ')) +
                             QStringLiteral("。是否继续") + action + QStringLiteral("？");
    return MessageBox::show(MessageBox::Icon::Question, ApplicationTitle(), question,
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                            parent) == QMessageBox::Yes;
}
