#pragma once

#include "print/PrintLetterStore.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

// Page 4 of the options dialog, "信封落款": the Chinese and English sender blocks
// of PrintLetterSettings.
class TLetterSenderPage : public QWidget
{
    Q_OBJECT
public:
    explicit TLetterSenderPage(QWidget *parent = nullptr);

    void showRow(const PrintLetterSettingsRow &row);
    void fillRow(PrintLetterSettingsRow *row) const;

private:
    std::array<QLineEdit *, PrintLetterReceiverCount> m_chinese{};
    // The English address is a memo; the other four are one-line fields.
    std::array<QLineEdit *, PrintLetterReceiverCount> m_english{};
    QPlainTextEdit *m_englishAddress = nullptr;
};
