/*
 * Builds the project search dialog on two pages and turns its fields into filters. The constructor
 * adds each edit and combo through the base class helpers, which keep the widgets in the private
 * fields. conditions() maps each field to one bound filter on a Project column, with the wildcard
 * the base class passes in, and returns them for the base class to use.
 */
#include "records/ProjectSearch.h"

#include "common/SearchFilters.h"

#include "data/QueryFunctions.h"

#include <QComboBox>
#include <QLineEdit>

TfrmProjectSearch *ProjectSearchWindow()
{
    return frmProjectSearch.getOrCreate();
}

TfrmProjectSearch::TfrmProjectSearch(QWidget *parent)
    : TSearchDialog(QStringLiteral("frmProjectSearch"), QStringLiteral("查找项目"),
                    QStringLiteral("Project"), parent)
{
    QWidget *general = addPage(QStringLiteral("常规"));
    edtSubject = addText(general, QStringLiteral("主    题(&N)： "), "edtSubject", OnShow::Keep);
    // Each combo is filled by the named fill function, so its entries carry the same IDs as the
    // project columns it filters.
    cbxType = addCombo(general, QStringLiteral("类    型(&T)："), "cbxType", FillProjectTypeItems);
    cbxProcess =
        addCombo(general, QStringLiteral("状    态(&M)："), "cbxProcess", FillProjectProcessItems);
    cbxProbability =
        addCombo(general, QStringLiteral("可 能 性(&D)："), "cbxProbability", FillProbabilityItems);
    addMatchingRows(general);

    QWidget *advanced = addPage(QStringLiteral("高级"));
    edtRemark = addText(advanced, QStringLiteral("描    述(&N)： "), "edtRemark", OnShow::Keep);
    edtCustomer = addText(advanced, QStringLiteral("客    户(&T)： "), "edtCustomer");
    edtCorrMan = addText(advanced, QStringLiteral("联 系 人(&R)： "), "edtCorrMan");
}

// The filters are listed in a fixed order: subject, remark, type, state, probability, customer and
// contact. This is not the order in which the fields appear on the pages.
QList<BoundQuery> TfrmProjectSearch::conditions(const QString &wildcard) const
{
    const auto text = [&wildcard](const QLineEdit *edit, const char *field) {
        return BoundLikeFilter(textOf(edit), wildcard, QLatin1String(field));
    };
    const auto combo = [](const QComboBox *box, const char *field) {
        return BoundComboFilter(box, QLatin1String(field));
    };
    // The project stores only its customer's or contact's ID, so the typed text is matched against
    // Name in that table, and the project column is filtered through a sub-select.
    const auto name = [&wildcard](const QLineEdit *edit, const char *field, const char *table) {
        return BoundSubSelectFilter(textOf(edit), wildcard, QLatin1String(field),
                                    QLatin1String(table), QStringLiteral("Name"));
    };
    return {
        text(edtSubject, "Project.Subject"),
        text(edtRemark, "Project.Remark"),
        combo(cbxType, "Project.Type"),
        combo(cbxProcess, "Project.Process"),
        combo(cbxProbability, "Project.Probability"),
        name(edtCustomer, "Project.Customer", "Customer"),
        name(edtCorrMan, "Project.CorrMan", "CorrMan"),
    };
}
