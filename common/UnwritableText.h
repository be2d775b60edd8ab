#pragma once

#include <QString>

class QWidget;

// GBK files are written with '?' for what they cannot hold: before the user's text
// goes into one, the question names those characters ("以下字符无法保存在" + file +
// "中...是否继续" + action; one that would show as nothing, such as U+200B, by
// its code) and the user may stop. True when the file holds the whole text, or the
// user answers Yes.
bool ConfirmUnwritableText(const QString &text, const QString &file, const QString &action,
                           QWidget *parent);
