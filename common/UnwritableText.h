#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// GBK files are written with '?' for what they cannot hold: before the user's text
// goes into one, the user is told which characters those are and may stop.
QString UnwritableQuestion(const QStringList &characters, const QString &file,
                           const QString &action);
// True when the file holds the whole text, or the user answers Yes to the question.
bool ConfirmUnwritableText(const QString &text, const QString &file = QStringLiteral("模板文件"),
                           const QString &action = QStringLiteral("保存"),
                           QWidget *parent = nullptr);
