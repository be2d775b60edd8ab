#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

// The "确定(&O)" and "取消(&C)" buttons at the bottom right of a dialog. OK is the
// default button and is left to the caller to connect; Cancel rejects.
struct OkCancelButtons
{
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QHBoxLayout *row = nullptr; // to be added to the dialog's layout
};
OkCancelButtons createOkCancelButtons(QDialog *dialog);
