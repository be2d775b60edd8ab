#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace Vastrel {

// The modeless find and replace dialogs of the editor; the window runs the search.
class TFindReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Find, Replace };
    TFindReplaceDialog(Mode mode, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    QString findText() const;
    QString replaceText() const;
    bool matchCase() const;
    bool wholeWord() const;
    bool directionDown() const; // always down for replace

signals:
    void findNext();
    void replace();
    void replaceAll();

private:
    Mode m_mode;
    QLineEdit *m_find;
    QLineEdit *m_replace = nullptr;
    QCheckBox *m_wholeWord;
    QCheckBox *m_matchCase;
    QRadioButton *m_down = nullptr;
};

} // namespace Vastrel
