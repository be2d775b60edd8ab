#pragma once

#include <QUrl>
#include <QWidget>

class QAction;
class QTextBrowser;

// The help window: the program's HTML help pages in a browser, with back, forward
// and a way home to the page it was opened at.
class THelpViewer : public QWidget
{
    Q_OBJECT
public:
    explicit THelpViewer(QWidget *parent = nullptr);

    // Shows owner's help window, made on first use, at the page of file.
    static THelpViewer *showPage(const QString &file, QWidget *owner);

    void openPage(const QString &file);
    QTextBrowser *browser() const { return m_browser; }

private:
    void updateTitle();

    QTextBrowser *m_browser;
    QAction *m_back;
    QAction *m_forward;
    QAction *m_home;
};

// Shows the help's first page in owner's help window, or says that the help file is missing.
void ShowHelpContents(QWidget *owner);
