#include "common/UnwritableText.h"

#include "common/MessageBox.h"
#include "common/ProductInfo.h"
#include "platform/GbkText.h"

bool ConfirmUnwritableText(const QString &text, const QString &file, const QString &action,
                           QWidget *parent)
{
    const QStringList characters = GbkText::unencodable(text);
    if (characters.isEmpty())
        return true;
    const QString question = QStringLiteral("以下字符无法保存在") + file +
                             QStringLiteral("中，将被替换为“?”：") +
                             characters.join(QLatin1Char(' ')) + QStringLiteral("。是否继续") +
                             action + QStringLiteral("？");
    return MessageBox::show(MessageBox::Icon::Question, ApplicationTitle(), question,
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                            parent) == QMessageBox::Yes;
}
