/*
 * Builds the header label of the password dialogs. It shows the login picture from the program
 * folder, with the product line drawn over its top-left corner in white, bold and at 1.6 times the
 * font size.
 */
#include "common/ProductBanner.h"

#include "common/ProductInfo.h"

#include "platform/ProgramFolder.h"

#include <QLabel>
#include <QPixmap>

QLabel *CreateProductBanner(QWidget *parent)
{
    auto *header = new QLabel(parent);
    header->setObjectName(QStringLiteral("imgHeader"));
    const QPixmap picture(ProgramFolder::file(QStringLiteral("Pictures/Login.jpg")));
    header->setPixmap(picture);
    // A missing picture gives a null pixmap, so the label keeps a height of 72 instead of
    // collapsing to zero.
    header->setFixedHeight(picture.isNull() ? 72 : picture.height());
    auto *productName = new QLabel(ProductLine(), header);
    productName->setObjectName(QStringLiteral("lblProductName"));
    QFont titleFont = productName->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    productName->setFont(titleFont);
    productName->setStyleSheet(QStringLiteral("color: white;"));
    productName->move(18, 18);
    // The name label is placed by hand without a layout, so adjustSize is what fits it to its
    // enlarged font.
    productName->adjustSize();
    return header;
}
