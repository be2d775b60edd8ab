#pragma once

#include <QByteArray>
#include <QDialog>

class QLineEdit;
class QPushButton;
class ResourceConnection;

// The password book's password dialog: OK only with the right password, which
// leaves the book's content key for the window to take.
class TfrmTestNoteBookPass : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTestNoteBookPass(ResourceConnection &connection, QWidget *parent = nullptr);
    ~TfrmTestNoteBookPass() override;

    void BitBtn1Click();
    void BitBtn3Click();
    // The content key of the accepted password; the dialog keeps none afterwards.
    QByteArray takeKey();

private:
    ResourceConnection &m_connection;
    QByteArray m_key;
    QLineEdit *Edit1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;
};

// Changing the book's password: the old one, the new one twice.
class TfrmChangeNoteBookPass : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmChangeNoteBookPass(ResourceConnection &connection, QWidget *parent = nullptr);

    void BitBtn1Click();

private:
    ResourceConnection &m_connection;
    QLineEdit *LabeledEdit1 = nullptr;
    QLineEdit *LabeledEdit2 = nullptr;
    QLineEdit *LabeledEdit3 = nullptr;
};
