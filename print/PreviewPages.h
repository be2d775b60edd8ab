#pragma once

#include "print/PrintLetterStore.h"

#include <QHash>
#include <QImage>
#include <QScrollArea>

#include <functional>

class QLabel;

// The preview's pages of a job, one under another 50 pixels apart, each centred
// when narrower than the view. A page is drawn into an image when it comes into
// view and dropped when it leaves, so a long job costs only the pages seen;
// painting only shows the images.
class TPreviewPages : public QScrollArea
{
    Q_OBJECT
public:
    explicit TPreviewPages(QWidget *parent = nullptr);

    using SettingsLoader = std::function<Result(EnvelopeLayout *layout)>;
    void setSettingsLoader(SettingsLoader loader) { m_loadSettings = std::move(loader); }

    // Reads the settings again and lays the job's pages out at this zoom.
    void render(const PrintLetterJob &job, int zoomPercent);

    int pageCount() const { return m_pageCount; }
    QSize pageSize() const { return m_pageSize; }
    // Where page lies on the sheet of pages; drawn pages only, null otherwise.
    QRect pageRect(int page) const;
    QImage pageImage(int page) const { return m_images.value(page); }
    QList<int> drawnPages() const { return m_images.keys(); }
    // The settings' error when they could not be read; empty otherwise.
    QString errorText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class Sheet;
    void placeSheet();
    void drawPagesInView();

    SettingsLoader m_loadSettings;
    PrintLetterJob m_job;
    EnvelopeLayout m_layout;
    int m_pageCount = 0;
    QSize m_pageSize;
    QHash<int, QImage> m_images;
    Sheet *m_sheet;
    QLabel *m_error;
};
