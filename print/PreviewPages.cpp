/*
 * Lays a job's envelope pages out on one sheet widget inside the scroll area and keeps images only
 * for pages that meet the viewport. render() reloads the layout through the settings loader, sizes
 * the pages for the zoom and counts them. placeSheet() sizes the sheet to hold them, and
 * drawPagesInView() drops images that left the view and draws those that came in. Resizing and
 * scrolling call the same pair, and the sheet's paint only shows the images.
 */
#include "print/PreviewPages.h"

#include "print/PrintCommon.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

// The sheet the pages stand on: it paints the images drawn, white where a page
// has not been drawn yet.
class TPreviewPages::Sheet : public QWidget
{
public:
    explicit Sheet(TPreviewPages *pages)
        : QWidget(pages)
        , m_pages(pages)
    {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        // Every page is checked, but only those meeting the repainted area are painted.
        for (int page = 0; page < m_pages->m_pageCount; ++page) {
            const QRect rect = m_pages->pageRect(page);
            if (!rect.intersects(event->rect()))
                continue;
            const auto image = m_pages->m_images.constFind(page);
            if (image != m_pages->m_images.constEnd())
                painter.drawImage(rect.topLeft(), *image);
            else
                painter.fillRect(rect, Qt::white);
        }
    }

private:
    TPreviewPages *m_pages;
};

TPreviewPages::TPreviewPages(QWidget *parent)
    : QScrollArea(parent)
    , m_sheet(new Sheet(this))
    , m_error(new QLabel(this))
{
    setObjectName(QStringLiteral("sbxPreview"));
    setBackgroundRole(QPalette::Dark);
    setWidgetResizable(false);
    setWidget(m_sheet);
    m_error->setObjectName(QStringLiteral("lblPreviewError"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->hide();
}

QRect TPreviewPages::pageRect(int page) const
{
    // An out-of-range page, and any page when the count is zero, gives a null rect.
    if (page < 0 || page >= m_pageCount)
        return {};
    // Centred when narrower than the sheet, for example sheet 800 and page 600 give left 100;
    // otherwise flush left, so the view scrolls sideways.
    const int left =
        m_pageSize.width() < m_sheet->width() ? (m_sheet->width() - m_pageSize.width()) / 2 : 0;
    return QRect(QPoint(left, PreviewPageTop(m_pageSize.height(), page)), m_pageSize);
}

QString TPreviewPages::errorText() const
{
    return m_error->isVisible() ? m_error->text() : QString();
}

void TPreviewPages::render(const PrintLetterJob &job, int zoomPercent)
{
    m_job = job;
    m_images.clear();
    m_pageCount = 0;
    m_pageSize = {};
    // Without a loader the preview shows an error instead of pages.
    const Result loaded = m_loadSettings ? m_loadSettings(&m_layout)
                                         : Result::failure(QStringLiteral("无法读取信封设置。"));
    if (!loaded) {
        m_error->setText(loaded.error());
        m_error->setGeometry(viewport()->geometry());
        m_error->show();
    } else {
        m_error->hide();
        m_pageSize = PreviewPageSize(m_layout, logicalDpiY(), zoomPercent);
        // An empty page size leaves the count at zero, so nothing is drawn or laid out.
        if (!m_pageSize.isEmpty())
            m_pageCount = EnvelopePageCount(m_layout, int(m_job.size()));
    }
    placeSheet();
    drawPagesInView();
    m_sheet->update();
}

void TPreviewPages::placeSheet()
{
    // The top a page one past the last would have, less the spacing that would follow the last
    // page.
    const int height =
        m_pageCount > 0 ? PreviewPageTop(m_pageSize.height(), m_pageCount) - PreviewPageSpacing : 0;
    const int width = qMax(viewport()->width(), m_pageSize.width());
    // At least the viewport's size, so a short job still fills the view.
    m_sheet->resize(width, qMax(height, viewport()->height()));
}

void TPreviewPages::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    m_error->setGeometry(viewport()->geometry());
    placeSheet();
    drawPagesInView();
}

void TPreviewPages::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    drawPagesInView();
}

void TPreviewPages::drawPagesInView()
{
    // When scrolled, the sheet's position is negative, so negating it gives the view's rectangle
    // in sheet coordinates.
    const QRect inView(-m_sheet->pos(), viewport()->size());
    for (auto it = m_images.begin(); it != m_images.end();) {
        if (pageRect(it.key()).intersects(inView))
            ++it;
        else
            it = m_images.erase(it);
    }
    if (m_pageSize.isEmpty())
        return;
    // The pages that meet the view, found from its top without walking the job.
    const int step = m_pageSize.height() + PreviewPageSpacing;
    // With page height 500 and spacing 50 the step is 550, so a view top of 1200 gives page 2.
    // With no pages, last is -1 and the loop does not run.
    const int first = qMax(0, inView.top() / step);
    const int last = qMin(m_pageCount - 1, inView.bottom() / step);
    const int perPage = EnvelopesPerPage(m_layout);
    for (int page = first; page <= last; ++page) {
        if (m_images.contains(page) || !pageRect(page).intersects(inView))
            continue;
        QImage image(m_pageSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // page * perPage is the job index of the first envelope on this page.
        DrawEnvelopePage(&painter, m_layout, m_job, page * perPage, image.rect());
        painter.end();
        m_images.insert(page, image);
        // Repaints only this page's rectangle, not the whole sheet.
        m_sheet->update(pageRect(page));
    }
}
