/*
 * Writes the import benchmark's file: a tab-separated caption line, then one line per customer
 * with each of the 17 fields in double quotes. Lines end in CRLF, and the text is saved through
 * GbkText::writeFile.
 */
#include "ImportLines.h"

#include "platform/GbkText.h"

namespace {

QStringList customer(int i)
{
    // For i=7, the telephone is 010-60000007, the postal code 100007 and the account
    // 6222000000000007. The province uses i%100%30, so city 35 always falls in province 5.
    return {QStringLiteral("客户%1有限公司").arg(i),
            QStringLiteral("KH%1").arg(i),
            QStringLiteral("类型%1").arg(i % 50),
            QStringLiteral("行业%1").arg(i % 50),
            QStringLiteral("区域%1").arg(i % 50),
            QStringLiteral("第%1位客户，合作多年").arg(i),
            QStringLiteral("有效"),
            QStringLiteral("010-6%1").arg(i, 7, 10, QLatin1Char('0')),
            QStringLiteral("010-8%1").arg(i, 7, 10, QLatin1Char('0')),
            QStringLiteral("http://www.k%1.com.cn").arg(i),
            QStringLiteral("省份%1").arg(i % 100 % 30),
            QStringLiteral("城市%1").arg(i % 100),
            QStringLiteral("中关村大街%1号").arg(i),
            QStringLiteral("1000%1").arg(i % 100, 2, 10, QLatin1Char('0')),
            QStringLiteral("工商银行第%1支行").arg(i % 300),
            QStringLiteral("6222%1").arg(i, 12, 10, QLatin1Char('0')),
            QStringLiteral("TAX%1").arg(i, 10, 10, QLatin1Char('0'))};
}

} // namespace

QStringList ImportCaptions()
{
    return {"名称", "助记码", "类型", "行业", "区域",     "描述",     "状态", "电话", "传真",
            "网址", "省份",   "城市", "地址", "邮政编码", "开户银行", "帐号", "税号"};
}

bool WriteImportFile(const QString &path, int lines)
{
    QString text = ImportCaptions().join(u'\t') + QStringLiteral("\r\n");
    // Fields are joined with quote-tab-quote and wrapped in outer quotes, giving "a"<tab>"b". The
    // caption line stays unquoted, and customers are numbered from 1 to lines.
    for (int i = 1; i <= lines; ++i)
        text += u'"' + customer(i).join(QStringLiteral("\"\t\"")) + QStringLiteral("\"\r\n");
    return bool(GbkText::writeFile(path, text));
}
