#pragma once

#include "platform/Result.h"
#include "print/PrintLetterStore.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPainter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TLetterSenderPage;

// Page 3 of the options dialog, "信封打印": the style in use and its fields,
// envelopes or label sheets, lettering and paper; and the styles themselves
// (new, edit, rename, delete) with a scaled preview of the chosen one.
class TLetterPrintPage : public QWidget
{
    Q_OBJECT
public:
    // The sender page gives the sender columns of an immediate save.
    explicit TLetterPrintPage(TLetterSenderPage *senderPage, QWidget *parent = nullptr);

    // Reads the styles; the row is the loaded settings row.
    Result load(const QSqlDatabase &db, const PrintLetterSettingsRow &row);
    void fillRow(PrintLetterSettingsRow *row) const;

    void btnDeleteStyleClick();
    void btnNewStyleClick();
    void btnEditStyleClick();
    void btnRenameStyleClick();

    // Test seam: runs the style editor on the style; true when it saved.
    using StyleEditorRunner = std::function<bool(TPrintLetterItemRect *style)>;
    void setStyleEditorRunner(StyleEditorRunner runner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int destination() const;
    const TPrintLetterItemRect *selectedStyle() const;
    void applyStyleSelection();
    void refreshPreview();
    void paintPreview(QPainter *painter);
    void destinationChosen();
    void pageTypeChosen();
    void sizeChanged();
    void orientationChosen(bool landscape);
    void fillPageTypes();
    int contentFlags() const;

    TLetterSenderPage *m_senderPage;
    QList<TPrintLetterItemRect> m_styles; // parallel to cbxStyle's entries
    int m_storedStyleID = -1;
    std::array<bool, PrintLetterFieldCount> m_storedFlags{};
    EnvelopeLayout m_storedLayout;
    bool m_storedLayoutLoaded = false;
    StyleEditorRunner m_runEditor;

    QRadioButton *rbnEnvelope;
    QRadioButton *rbnLabel;
    QSpinBox *edtXCountPerPage;
    QSpinBox *edtYCountPerPage;
    QComboBox *cbxStyle;
    QPushButton *btnDeleteStyle;
    QPushButton *btnNewStyle;
    QPushButton *btnRenameStyle;
    QPushButton *btnEditStyle;
    QWidget *pnlPreviewBox;
    QWidget *pnlPreview;
    std::array<QCheckBox *, PrintLetterFieldCount> m_content{}; // field order
    QRadioButton *rbnChinese;
    QRadioButton *rbnEnglish;
    QComboBox *cbxPageStyle;
    QLineEdit *edtPageWidth;
    QLineEdit *edtPageHeight;
    QRadioButton *rbnPortrait;
    QRadioButton *rbnLandscape;
};
