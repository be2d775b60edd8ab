/*
 * Answers tooltip requests on a list's viewport with the related-data summary of the row under the
 * pointer. The filter object is parented to the list, so it is deleted along with the list.
 */
#include "common/RecordInfoTips.h"

#include "common/CardFont.h"
#include "data/RelatedDataText.h"

#include "common/ListView.h"

#include <QHelpEvent>
#include <QToolTip>

namespace {

class TRecordInfoTips : public QObject
{
public:
    TRecordInfoTips(TListView *list, TRelatedDataKind kind)
        : QObject(list)
        , m_list(list)
        , m_kind(kind)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QObject::eventFilter(watched, event);
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = m_list->indexAt(help->pos());
        // A view index at or past itemCount shows no tip, just like a position with no row.
        if (index.isValid() && index.row() < m_list->itemCount()) {
            // A row without an ID asks for the summary of ID 0.
            const int id = m_list->item(index.row()).id.value_or(0);
            QToolTip::showText(help->globalPos(), CardToolTip(GetRelatedDataPromptText(m_kind, id)),
                               m_list->viewport());
        } else {
            QToolTip::hideText();
        }
        // Every tooltip event is consumed, including the one that hides the tip, so the viewport's
        // default tooltip handling never runs.
        return true;
    }

private:
    TListView *m_list;
    TRelatedDataKind m_kind;
};

} // namespace

void InstallRecordInfoTips(TListView *list, TRelatedDataKind kind)
{
    list->viewport()->installEventFilter(new TRecordInfoTips(list, kind));
}
