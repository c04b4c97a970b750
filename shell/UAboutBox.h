#pragma once

#include <QDialog>

class QBoxLayout;

/// The program's name, version, copyright notice and licence.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* owner);
};

/// The program's picture beside its name, version and copyright notice.
QBoxLayout* CreateProgramHeading();

/// The link to the product's web site, and at the far side an OK button that accepts `dialog`.
QBoxLayout* CreateSiteFooter(QDialog* dialog);
