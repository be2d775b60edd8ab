/*
 * Builds the product search dialog in code: six criteria fields, a whole-word switch and a choice
 * between joining the criteria with AND or OR. Find gathers them into ProductSearchCriteria, and
 * BuildProductCondition turns them into a bound condition kept in m_condition. The dialog is
 * accepted only when that build succeeds; a refused price keeps it open on the price field. The
 * category combo is loaded from ProductType and starts with nothing chosen.
 */
#include "records/InfoProductSearch.h"

#include "records/ProductQueries.h"

#include "common/DialogKeys.h"
#include "common/MessageBox.h"
#include "common/ResourceWidgets.h"

#include "data/ResourceData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Parented to the dialog, which owns and frees the edit; the object name lets it be found by name.
QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

// The edits are built in the initializer list so that the form rows below can use them.
TfrmInfoProductSearch::TfrmInfoProductSearch(QWidget *parent)
    : QDialog(parent)
    , edtProductName(lineEdit(this, "edtProductName"))
    , edtProductModel(lineEdit(this, "edtProductModel"))
    , edtProductCode(lineEdit(this, "edtProductCode"))
    , edtProductUnit(lineEdit(this, "edtProductUnit"))
    , edtProductPrice(lineEdit(this, "edtProductPrice"))
    , cbxProductType(new QComboBox(this))
    , cbxWholeWord(new QCheckBox(QStringLiteral("全字匹配"), this))
{
    setObjectName(QStringLiteral("frmInfoProductSearch"));
    setWindowTitle(QStringLiteral("产品查询"));
    cbxProductType->setObjectName(QStringLiteral("cbxProductType"));
    // Keeps the combo wide enough for about 16 characters, even while its list is empty.
    cbxProductType->setMinimumContentsLength(16);
    cbxWholeWord->setObjectName(QStringLiteral("cbxWholeWord"));

    auto *joining = new QGroupBox(QStringLiteral("多个条件"), this);
    rbnAnd = new QRadioButton(QStringLiteral("同时满足"), joining);
    rbnAnd->setObjectName(QStringLiteral("rbnAnd"));
    // AND is the default; the two buttons share a group box, so checking one clears the other.
    rbnAnd->setChecked(true);
    rbnOr = new QRadioButton(QStringLiteral("满足其中之一"), joining);
    rbnOr->setObjectName(QStringLiteral("rbnOr"));
    auto *joiningLayout = new QHBoxLayout(joining);
    joiningLayout->addWidget(rbnAnd);
    joiningLayout->addWidget(rbnOr);

    auto *form = new QFormLayout;
    const auto addRow = [this, form](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        // The buddy makes each label's &-letter move focus to its field.
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow(QStringLiteral("产品名称(&N)： "), edtProductName);
    addRow(QStringLiteral("类    型(&T)："), cbxProductType);
    addRow(QStringLiteral("产品型号(&X)： "), edtProductModel);
    addRow(QStringLiteral("编    码(&B)： "), edtProductCode);
    addRow(QStringLiteral("单    位(&D)： "), edtProductUnit);
    addRow(QStringLiteral("价    格(&J)： "), edtProductPrice);
    form->addRow(cbxWholeWord);
    form->addRow(joining);

    auto *btnFind = new QPushButton(QStringLiteral("查找(&F)"), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    // Find is the default button and Close is not auto-default, so Enter runs the search.
    btnFind->setDefault(true);
    auto *btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    connect(btnFind, &QPushButton::clicked, this, &TfrmInfoProductSearch::btnFindClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnFind);
    buttons->addWidget(btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    DialogKeys::install(this, btnFind);

    // The categories, none chosen at first.
    if (DataModuleResourceData) {
        const auto fill = [this](const QList<ComboEntry> &entries) {
            for (const ComboEntry &entry : entries)
                cbxProductType->addItem(entry.text, entry.value.toInt());
        };
        ReportOutcome(ComboBoxLoadData(fill, &DataModuleResourceData->ADOConnection_Main, QString(),
                                       QStringLiteral("ProductType"), QStringLiteral("Name"),
                                       QStringLiteral("ID")));
    }
    // Cleared after loading, because adding items to an empty combo selects the first; -1 means no
    // category restriction.
    cbxProductType->setCurrentIndex(-1);
}

void TfrmInfoProductSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Called after the base show, so focus lands on the name field every time the dialog appears.
    edtProductName->setFocus();
}

void TfrmInfoProductSearch::btnFindClick()
{
    ProductSearchCriteria criteria;
    criteria.name = edtProductName->text();
    criteria.typeName =
        cbxProductType->currentIndex() < 0 ? QString() : cbxProductType->currentText();
    criteria.model = edtProductModel->text();
    criteria.code = edtProductCode->text();
    criteria.unit = edtProductUnit->text();
    criteria.price = edtProductPrice->text();
    criteria.wholeWord = cbxWholeWord->isChecked();
    // rbnAnd and rbnOr are exclusive, so an unchecked Or means every criterion must match.
    criteria.anyOf = rbnOr->isChecked();
    // A false result is treated as a price that could not be used; the dialog stays open so the
    // user can correct it.
    if (!BuildProductCondition(criteria, &m_condition)) {
        ShowInfo(ProductSearchPriceMessage);
        edtProductPrice->setFocus();
        return;
    }
    accept();
}
