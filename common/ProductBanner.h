#pragma once

class QLabel;
class QWidget;

// The header of the password dialogs: our picture with the product name over it.
QLabel *CreateProductBanner(QWidget *parent);
