/*
 * Builds the sender page with a Chinese and an English block of PrintLetterReceiverCount fields
 * each, and moves their text to and from a settings row. One loop over the field index builds both
 * blocks, so m_chinese, m_english and the caption and name tables all share that index. The
 * English address is a multi-line edit kept apart, leaving m_english[sfAddress] null, which
 * showRow and fillRow test for.
 */
#include "app/SystemOptionSender.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Indices into the tables below and into the row's sender arrays; only sfAddress is used by name,
// to pick out the multi-line English address.
enum SenderField { sfPostalCode, sfAddress, sfCompany, sfDepartment, sfNameTitle };

const char *const ChineseCaptions[] = {"邮政编码(&P)：", "通信地址(&A)：", "单位名称(&N)：",
                                       "部门名称(&D)：", "姓名称谓(&C)："};
const char *const EnglishCaptions[] = {"邮政编码(&Q)：", "通信地址(&B)：", "单位名称(&O)：",
                                       "部门名称(&E)：", "姓名称谓(&F)："};
const char *const Stems[] = {"PostalCode", "Address", "Company", "Department", "NameTitle"};

} // namespace

TLetterSenderPage::TLetterSenderPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tshLetterSender"));
    auto *gbxChinese = new QGroupBox(QStringLiteral("中文信封"), this);
    gbxChinese->setObjectName(QStringLiteral("gbxChineseSender"));
    auto *chinese = new QFormLayout(gbxChinese);
    auto *gbxEnglish = new QGroupBox(QStringLiteral("英文信封"), this);
    gbxEnglish->setObjectName(QStringLiteral("gbxEnglishSender"));
    auto *english = new QFormLayout(gbxEnglish);
    for (int i = 0; i < PrintLetterReceiverCount; ++i) {
        m_chinese[i] = new QLineEdit(gbxChinese);
        m_chinese[i]->setObjectName(QStringLiteral("edtSender") + QLatin1String(Stems[i]));
        chinese->addRow(QString::fromUtf8(ChineseCaptions[i]), m_chinese[i]);
        if (i == sfAddress) {
            m_englishAddress = new QPlainTextEdit(gbxEnglish);
            m_englishAddress->setObjectName(QStringLiteral("edtESenderAddress"));
            // Three one-line heights make room for a short multi-line address.
            m_englishAddress->setFixedHeight(m_chinese[i]->sizeHint().height() * 3);
            english->addRow(QString::fromUtf8(EnglishCaptions[i]), m_englishAddress);
            continue;
        }
        m_english[i] = new QLineEdit(gbxEnglish);
        m_english[i]->setObjectName(QStringLiteral("edtESender") + QLatin1String(Stems[i]));
        english->addRow(QString::fromUtf8(EnglishCaptions[i]), m_english[i]);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbxChinese);
    layout->addWidget(gbxEnglish);
    layout->addStretch();
}

void TLetterSenderPage::showRow(const PrintLetterSettingsRow &row)
{
    for (int i = 0; i < PrintLetterReceiverCount; ++i) {
        // Text is trimmed when shown, but fillRow stores whatever is in the fields at save time.
        m_chinese[i]->setText(row.SenderTexts[i].trimmed());
        if (m_english[i])
            m_english[i]->setText(row.ESenderTexts[i].trimmed());
    }
    m_englishAddress->setPlainText(row.ESenderTexts[sfAddress].trimmed());
}

void TLetterSenderPage::fillRow(PrintLetterSettingsRow *row) const
{
    for (int i = 0; i < PrintLetterReceiverCount; ++i) {
        row->SenderTexts[i] = m_chinese[i]->text();
        // The address slot gets an empty string here and is then overwritten from the multi-line
        // edit after the loop.
        row->ESenderTexts[i] = m_english[i] ? m_english[i]->text() : QString();
    }
    row->ESenderTexts[sfAddress] = m_englishAddress->toPlainText();
}
