#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Small documents and fax files made by the tests, and what a fax file holds.
namespace FaxFixtures {

struct PageTags
{
    int width = 0;
    int height = 0;
    int compression = 0;
    float xResolution = 0;
    float yResolution = 0;
};

QList<PageTags> pageTags(const QString &tiffPath);
QList<QImage> pageImages(const QString &tiffPath);

// Lines of Chinese text in GBK, one numbered line each.
void writeGbkText(const QString &path, int lines);
// A PDF whose pages each carry a large black block.
void writePdf(const QString &path, int pages);
void writePostScript(const QString &path, int pages);
void writeRtf(const QString &path, int pages);
// One of the above, chosen by the file's extension (txt, pdf, ps, rtf).
void writeDocument(const QString &path, int pages);
// Blank 204×196 dpi G3 pages.
void writeFaxFile(const QString &path, int pages);

// Black pixels of a page within a rectangle.
int blackPixels(const QImage &page, const QRect &area);

// Name, size and time of every entry of a folder.
QStringList folderState(const QString &folder);

} // namespace FaxFixtures
